/*
 * Script native that ends its empty parameter list, then passes the object to rebindConListItems.
 */
#include "core/Frame.h"
#include "natives/GameNatives.h"
#include "world/MissionConversations.h"

namespace hv::natives {

void nativeRebindConListItems(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    rebindConListItems(self);
}

} // namespace hv::natives
