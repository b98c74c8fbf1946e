// How the program gives memory it has freed back to the system.
#pragma once

namespace zk {

// Gives the free pages in the middle of the allocator's heap back to the system. Start-up
// decodes every skin picture and frees the intermediate images; their pages stay resident in
// the heap until something returns them, for the whole run. Call once the start-up work is
// done. Does nothing where the allocator has no such call.
void ReturnFreedMemoryToTheSystem();

}  // namespace zk
