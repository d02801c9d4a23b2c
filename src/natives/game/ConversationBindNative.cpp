/*
 * Ends the empty parameter list, then hands the calling object to rebindConListItems.
 */
#include "core/Frame.h"
#include "natives/game/GameNatives.h"
#include "world/load/MissionConversations.h"

namespace hv::natives {

void nativeRebindConListItems(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    rebindConListItems(self);
}

} // namespace hv::natives
