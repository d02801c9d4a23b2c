#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hv {

class Canvas2D;
class UObject;

// What the program that renders the game view lends the canvas natives: the canvas they draw on and the
// four things only it can do. Everything is empty until that host fills it, and the natives test each
// entry before use; nothing in the runtime or the editor sets them.
struct CanvasHost {
    Canvas2D* canvas = nullptr;
    std::function<void(UObject* actor, bool flag)> drawActor;
    std::function<void(int32_t x, int32_t y, int32_t width, int32_t height, UObject* actor, const Vector& location,
                       const Rotator& rotation, float fieldOfView, bool flag)>
        drawView;
    std::function<void(const std::string& text)> copyToClipboard;
    std::function<std::string()> pasteFromClipboard;
};

// The process's one record, made empty on first use and kept until exit.
CanvasHost& canvasHost();

} // namespace hv
