/*
 * Keeps the one host record that the canvas natives share.
 */
#include "natives/canvas/CanvasHost.h"

namespace hv {

CanvasHost& canvasHost() {
    static CanvasHost host;
    return host;
}

} // namespace hv
