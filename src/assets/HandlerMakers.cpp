// The handlers' records. A handler whose commands are not built yet has every slot empty: it takes no
// line, exports nothing and writes no native data.
#include "assets/HandlerMakers.h"

namespace hv::compiler {

AssetHandler makeTextureAssetHandler() {
    return {};
}

AssetHandler makeSoundAssetHandler() {
    return {};
}

AssetHandler makeMeshAssetHandler() {
    return {};
}

AssetHandler makeConversationAssetHandler() {
    return {};
}

AssetHandler makeTextAssetHandler() {
    return {};
}

} // namespace hv::compiler
