#include "extension/widgets/ContainerWindowNatives.h"

namespace hv::extension {

void registerContainerWindowNatives() {
    registerBorderWindowNatives();
    registerTileWindowNatives();
    registerClipWindowNatives();
    registerViewportWindowNatives();
}

} // namespace hv::extension
