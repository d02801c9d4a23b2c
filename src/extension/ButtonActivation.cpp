/*
 * Offers a button's activation to a window and its ancestors by way of bubbleUp.
 */
#include "extension/ButtonActivation.h"

#include "extension/WindowBubble.h"

namespace hv::extension {

bool bubbleButtonActivated(UWindow* window, UObject* button) {
    return bubbleUp(window, [button](UWindow& w) { return w.buttonActivated(button); });
}

} // namespace hv::extension
