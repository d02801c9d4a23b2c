#include "extension/ButtonActivation.h"

#include "extension/UWindow.h"

namespace hv::extension {

bool bubbleButtonActivated(UWindow* window, UObject* button) {
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (window->buttonActivated(button))
            return true;
    return false;
}

} // namespace hv::extension
