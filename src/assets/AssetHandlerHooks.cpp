/*
 * Keeps the one hooks record of the process, built on the first call so that layers can fill it
 * during static initialisation.
 */
#include "assets/AssetHandlerHooks.h"

namespace hv::compiler {

AssetHandlerHooks& assetHandlerHooks() {
    static AssetHandlerHooks hooks;
    return hooks;
}

} // namespace hv::compiler
