#pragma once

namespace hv {
class UObject;
}

namespace hv::extension {

class UWindow;

// "ButtonActivated"(button) to the window, then to each ancestor until one answers true; that answer.
bool bubbleButtonActivated(UWindow* window, UObject* button);

} // namespace hv::extension
