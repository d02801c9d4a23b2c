#pragma once

#include "extension/UWindow.h"

namespace hv::extension {

// Offers an event to the window, then to each ancestor in turn until one answers true; whether one did.
// `offer` is called with each window and gives its answer.
template <class Offer> bool bubbleUp(UWindow* window, Offer offer) {
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (offer(*window))
            return true;
    return false;
}

} // namespace hv::extension
