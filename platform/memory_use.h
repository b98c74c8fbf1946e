// How the program's memory allocator gives memory back to the system.
#pragma once

namespace zk {

// Large blocks (decoded pictures, back buffers) get their own mappings, which go back to the
// system when they are freed, so that the decoding done at start-up does not leave its freed
// blocks resident in the allocator's heap for the rest of the run. Call once, first thing in
// main. Does nothing where the allocator has no such setting.
void ReturnLargeBlocksToTheSystem();

}  // namespace zk
