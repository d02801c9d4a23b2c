#pragma once

// The walk over the level's pawn list (LevelInfo.PawnList, then each pawn's nextPawn).
#include "ai/SenseProperties.h"

#include <unordered_set>

namespace hv {

// Visits each listed pawn once: the walk stops at an entry that is no pawn and at a pawn met before, so a
// broken or circular list ends.
template <class Visit> void forEachListedPawn(UObject& levelInfo, Visit&& visit) {
    std::unordered_set<const UObject*> seen;
    for (UObject* q = senses::ref(levelInfo, offsets::LevelInfo::PawnList); q != nullptr && senses::isPawn(*q);
         q = senses::ref(*q, offsets::Pawn::nextPawn)) {
        if (!seen.insert(q).second)
            return;
        visit(*q);
    }
}

} // namespace hv
