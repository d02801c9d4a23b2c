// The natives of the level's pawn list, the two sight tests, the two aim pickers and the hearing of sounds.
#include "ai/PawnListNatives.h"

#include "ai/ClientHearSound.h"
#include "ai/PawnList.h"
#include "ai/PawnSenses.h"

#include "core/Frame.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <cmath>

namespace hv {

namespace {

using vm::readInPlace;
using vm::readOptionalParameter;
using vm::readParameter;
using vm::storeResult;

namespace P = offsets::Pawn;
namespace L = offsets::LevelInfo;

// Targets this far away or farther are out of aim.
constexpr float aimRangeSquared = 2000.0f * 2000.0f;

UObject* levelInfoOf(const Frame& frame) {
    const World* world = worldOf(frame);
    return world != nullptr ? world->levelInfo : nullptr;
}

// The visitor cannot stop the walk, so a hit has to stick: once `listed` is true, later pawns
// leave it true.
bool isListed(UObject& info, const UObject* pawn) {
    bool listed = false;
    forEachListedPawn(info, [&](UObject& q) { listed = listed || &q == pawn; });
    return listed;
}

// 529. Pushing a listed pawn again would close the list into a loop, so a listed pawn stays where it is.
void nativeAddToPawnList(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    UObject* info = levelInfoOf(frame);
    if (info == nullptr || isListed(*info, self))
        return;
    // The old head must be stored in self before self becomes the head; the other way round self
    // would point at itself. With the list A, B, adding C gives C, A, B.
    setScriptValueAt<UObject*>(*self, P::nextPawn, actor::ref(*info, L::PawnList));
    setScriptValueAt<UObject*>(*info, L::PawnList, self);
}

// 530
void nativeRemoveFromPawnList(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    UObject* info = levelInfoOf(frame);
    if (info == nullptr)
        return;
    // Ends up as the pawn just before self, or null when self is the head.
    UObject* previous = nullptr;
    bool found = false;
    forEachListedPawn(*info, [&](UObject& q) {
        // The walk goes on after the hit, so this return keeps `previous` from moving on to pawns
        // behind self.
        if (found)
            return;
        if (&q == self)
            found = true;
        else
            previous = &q;
    });
    // A pawn that is not in the list changes nothing, neither the head nor a nextPawn.
    if (!found)
        return;
    UObject* next = actor::ref(*self, P::nextPawn);
    // In the list A, B, C, removing B sets A's nextPawn to C. Removing A finds no previous pawn,
    // so the list head becomes B.
    if (previous != nullptr)
        setScriptValueAt<UObject*>(*previous, P::nextPawn, next);
    else
        setScriptValueAt<UObject*>(*info, L::PawnList, next);
}

// 533
void nativeCanSeeActor(UObject* self, Frame& frame, void* result) {
    UObject* other = readParameter<UObject*>(frame);
    frame.endParameters();
    // Without a world the sight test is not run and the result is false, yet a result is still
    // stored.
    storeResult(result, worldOf(frame) != nullptr && pawnCanSee(self, other, true, false));
}

// 514
void nativeHasLineOfSight(UObject* self, Frame& frame, void* result) {
    UObject* other = readParameter<UObject*>(frame);
    const bool ignoreDistance = readOptionalParameter(frame, false);
    frame.endParameters();
    storeResult(result, worldOf(frame) != nullptr && pawnCanSee(self, other, false, ignoreDistance));
}

// The parameters shared by both aim pickers. The two pointers refer to values the pickers read as
// the mark to beat and write back when done.
struct AimQuery {
    float* bestAim;
    float* bestDistance;
    Vector direction;
    Vector start;
};

// Each read takes the next parameter from the frame, so the order of these lines is the order of
// the script's arguments and must not change.
AimQuery readAimQuery(Frame& frame) {
    AimQuery query{};
    query.bestAim = readInPlace<float>(frame);
    query.bestDistance = readInPlace<float>(frame);
    query.direction = readParameter<Vector>(frame);
    query.start = readParameter<Vector>(frame);
    frame.endParameters();
    return query;
}

// A pawn without PlayerReplicationInfo belongs to no team here, so two such pawns do not count as
// team mates.
bool sameTeam(UObject& pawn, UObject& other) {
    UObject* mine = actor::ref(pawn, P::PlayerReplicationInfo);
    UObject* theirs = actor::ref(other, P::PlayerReplicationInfo);
    return mine != nullptr && theirs != nullptr &&
           scriptValueAt<uint8_t>(*mine, offsets::PlayerReplicationInfo::Team) ==
               scriptValueAt<uint8_t>(*theirs, offsets::PlayerReplicationInfo::Team);
}

// 531
void nativePickPawnTarget(UObject* self, Frame& frame, void* result) {
    const AimQuery query = readAimQuery(frame);
    UObject* info = levelInfoOf(frame);
    UObject* game = info != nullptr ? actor::ref(*info, L::Game) : nullptr;
    UObject* best = nullptr;
    // Without a game object the walk is skipped: the result is None and the caller's aim and
    // distance keep their values.
    if (game != nullptr) {
        const bool teamGame = actor::flag(*game, offsets::GameInfo::bTeamGame);
        // The search works on local copies, which go back to the caller's variables after the
        // walk. If no candidate wins, the same values are written back.
        float aim = *query.bestAim;
        float distance = *query.bestDistance;
        forEachListedPawn(*info, [&](UObject& q) {
            // Self, dead pawns and pawns that are no projectile target drop out; team mates drop
            // out only in a team game.
            if (&q == self || scriptValueAt<int32_t>(q, P::Health) <= 0 ||
                !actor::flag(q, offsets::Actor::bProjTarget) || (teamGame && sameTeam(*self, q)))
                return;
            // Each win raises `aim`, so a later pawn has to beat the best so far. On a tie the
            // earlier pawn stays.
            if (testAimCandidate(self, &q, aim, distance, query.direction, query.start))
                best = &q;
        });
        *query.bestAim = aim;
        *query.bestDistance = distance;
    }
    storeResult(result, best);
}

// 534
void nativePickOtherTarget(UObject* self, Frame& frame, void* result) {
    const AimQuery query = readAimQuery(frame);
    UObject* best = nullptr;
    if (World* world = worldOf(frame)) {
        float aim = *query.bestAim;
        float distance = *query.bestDistance;
        // The snapshot is held in a local for the whole loop, and each entry is tested for being
        // live when its turn comes.
        const auto snapshot = world->liveActors();
        for (UObject* a : *snapshot) {
            if (!actor::live(a) || !actor::flag(*a, offsets::Actor::bProjTarget) || actor::isPawn(*a))
                continue;
            if (testAimCandidate(self, a, aim, distance, query.direction, query.start))
                best = a;
        }
        *query.bestAim = aim;
        *query.bestDistance = distance;
    }
    storeResult(result, best);
}

// "Pawn.ClientHearSound": what was played is not the script's business.
void nativeClientHearSound(UObject* self, Frame& frame, void*) {
    UObject* source = readParameter<UObject*>(frame);
    const auto soundId = readParameter<int32_t>(frame);
    UObject* sound = readParameter<UObject*>(frame);
    const Vector location = readParameter<Vector>(frame);
    const Vector packed = readParameter<Vector>(frame);
    frame.endParameters();
    clientHearSound(self, source, soundId, sound, location, packed);
}

} // namespace

// Tests direction and range first and sight last, so the line of sight is checked only for a
// candidate that would win. Both bests change together, and only on success.
bool testAimCandidate(UObject* pawn, UObject* candidate, float& bestAim, float& bestDistance,
                      const Vector& direction, const Vector& start) {
    const Vector delta = actor::location(*candidate) - start;
    const float along = dot(direction, delta);
    // Besides candidates behind or beside `start`, this rejects one exactly at `start`, so the
    // division by distance below cannot be by zero.
    if (along <= 0.0f)
        return false;
    const float distanceSquared = sizeSquared(delta);
    // Comparing squares saves the root for rejected candidates; one exactly 2000 units away is
    // already out.
    if (distanceSquared >= aimRangeSquared)
        return false;
    const float distance = std::sqrt(distanceSquared);
    // With a unit direction this is the cosine of the angle to the candidate. For direction
    // (1,0,0) and delta (300,400,0), `along` is 300 and the distance 500, so the aim is 0.6;
    // straight ahead gives 1.
    const float aim = along / distance;
    if (aim <= bestAim || !pawnCanSee(pawn, candidate, false, false))
        return false;
    bestAim = aim;
    // The distance is only reported back. It plays no part in choosing, so a far candidate nearer
    // the direction beats a close one.
    bestDistance = distance;
    return true;
}

// The numbers are how script code refers to these natives, so each must stay paired with its
// handler; ClientHearSound is bound by class and function name instead.
void registerPawnListNatives() {
    registerNative(514, &nativeHasLineOfSight);
    registerNative(529, &nativeAddToPawnList);
    registerNative(530, &nativeRemoveFromPawnList);
    registerNative(531, &nativePickPawnTarget);
    registerNative(533, &nativeCanSeeActor);
    registerNative(534, &nativePickOtherTarget);
    registerNativeByName("Pawn", "ClientHearSound", &nativeClientHearSound);
}

} // namespace hv
