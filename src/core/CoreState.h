#pragma once

namespace hv {

// The core layer's process-wide state that a reset puts back: the configuration store emptied, class
// configuration loading on again and no stop asked for (one left behind would stop every later build). The
// name table is kept (names stay valid), and so are the hooks the layers above install. The runtime reset
// runs it last, once the objects are gone.
void resetCoreState();

} // namespace hv
