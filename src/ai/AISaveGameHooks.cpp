// The AI event manager's stored data and references, handed to the save games below this layer at static
// initialisation (the runtime links the layer whole).
#include "ai/AIEventSaveHooks.h"

#include "world/saves/SaveGameHooks.h"

namespace hv {

namespace {

const bool saveHooksInstalled = [] {
    saveGameHooks().collectAIEventReferences = &collectAIEventReferences;
    saveGameHooks().serializeAIEvents = &serializeAIEvents;
    return true;
}();

} // namespace

} // namespace hv
