/*
 * Keeps one shared hook table, its entries null until they are set.
 */
#include "vm/RuntimeStartHooks.h"

namespace hv {

RuntimeStartHooks& runtimeStartHooks() {
    static RuntimeStartHooks hooks;
    return hooks;
}

} // namespace hv
