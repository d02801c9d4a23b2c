#pragma once

#include "assets/AssetHandler.h"

namespace hv::compiler {

// One record per handler, filled with its operations.
AssetHandler makeTextureAssetHandler();
AssetHandler makeSoundAssetHandler();
AssetHandler makeMeshAssetHandler();
AssetHandler makeConversationAssetHandler();
AssetHandler makeTextAssetHandler();

} // namespace hv::compiler
