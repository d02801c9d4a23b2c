#pragma once

#include "assets/AssetHandler.h"

namespace hv::compiler {

// Handlers whose code lives in layers above the asset registry. Each such layer fills its record while the
// program is initialised, before main; the registry copies the records when it is first used, so a record
// filled later is never seen. A layer that is not linked leaves its record empty: its commands are then
// unknown lines and its objects are stored without native data.
struct AssetHandlerHooks {
    AssetHandler conversation; // the fourth handler
};

AssetHandlerHooks& assetHandlerHooks();

} // namespace hv::compiler
