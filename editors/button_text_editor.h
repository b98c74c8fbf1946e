// The assignment menu's "Launch Program" and "Assign a string" items: the button's program path
// or text is edited in the editor window; on OK with a text the text goes into the button's
// buffer and the button gets the item's function, its first event carrying the button's index
// (the mouse reports it back when the button is pressed).
#pragma once

#include "device/assignment_slot.h"
#include "device/profile_image.h"

namespace zk {

class EditorWindow;

// `item` indexes AssignmentMenuItems (one of the two editor items); `button` is 0..15. True when
// the slot and the buffer changed; false when the item is no editor item, slot or buffer is
// missing, the editor was cancelled or the text is empty (then nothing changes).
bool EditButtonText(EditorWindow& editor, int item, int button, AssignmentSlot* slot,
                    ProfileImage::TextField* buffer);

}  // namespace zk
