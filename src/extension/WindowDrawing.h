#pragma once

namespace hv {
class Canvas2D;
}

namespace hv::extension {

// Lays out the current root and draws the whole GUI, cursor included, on the canvas. Nothing without a live
// root or a root GC. Nests: the drawing canvas in use before is back on return.
void renderRootWindow(Canvas2D& canvas);

} // namespace hv::extension
