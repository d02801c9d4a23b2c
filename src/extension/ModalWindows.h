#pragma once

#include <vector>

namespace hv::extension {

class UWindow;
class URootWindow;

// The root's last child that is a modal window with its own bIsVisible set; the root itself when none is.
UWindow* topModalWindow(URootWindow* root);
// A modal child of the root is shown: the GUI takes input.
bool hasVisibleModal(URootWindow* root);
// The window is the top modal window of the root at the top of its tree.
bool isTopModal(const UWindow* window);
// The GUI is active and the root wants its cursor drawn and mouse moves.
bool guiShowsCursor(URootWindow* root);
// The window of the accelerator key (an upper-case byte) in w's subtree: selectable, shown and sensitive
// with all its ancestors; modal windows and insensitive subtrees are not searched. Null when none has it.
UWindow* findAcceleratorWindow(UWindow* window, int key);
// The window is selectable, shown and sensitive with all its ancestors and, with the modal check, inside
// the root's top modal window.
bool canAcceptFocus(URootWindow* root, UWindow* window, bool modalCheck);
// The group (when selectable) and its members, sorted stably by position: y then x row-major, else x then y.
std::vector<UWindow*> tabOrder(UWindow* group, bool rowMajor);

} // namespace hv::extension
