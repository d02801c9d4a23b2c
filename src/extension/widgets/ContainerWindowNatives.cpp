/*
 * Registers the natives of the container windows by running one registrar per window family.
 */
#include "extension/widgets/ContainerWindowNatives.h"

namespace hv::extension {

void registerContainerWindowNatives() {
    registerBorderWindowNatives();
    registerTileWindowNatives();
    registerClipWindowNatives();
    registerViewportWindowNatives();
    registerScrollAreaWindowNatives();
}

} // namespace hv::extension
