#pragma once

namespace hv::extension {

class UWindow;
class URootWindow;

// The root's last child that is a modal window with its own bIsVisible set; the root itself when none is.
UWindow* topModalWindow(URootWindow* root);
// The window of the accelerator key (an upper-case byte) in w's subtree: selectable, shown and sensitive
// with all its ancestors; modal windows and insensitive subtrees are not searched. Null when none has it.
UWindow* findAcceleratorWindow(UWindow* window, int key);

} // namespace hv::extension
