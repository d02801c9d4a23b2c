/*
 * Holds the process's one hook table, both entries empty at first.
 */
#include "world/saves/SaveGameHooks.h"

namespace hv {

SaveGameHooks& saveGameHooks() {
    static SaveGameHooks hooks;
    return hooks;
}

} // namespace hv
