// MakeNoise: a noise made by an actor on behalf of its instigator, remembered in the instigator's two
// noise slots and heard by the listed pawns that are near enough, alert enough and not walled off.
#include "natives/actors/TraceNatives.h"

#include "ai/PawnList.h"
#include "core/UClass.h"
#include "vm/calls/ScriptCall.h"
#include "vm/states/Probes.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <algorithm>

namespace hv::natives {

namespace {

using namespace offsets::Pawn;

// A noise within this time and distance of a remembered one, and not clearly louder, is the same noise.
constexpr double suppressionSeconds = 0.2;
constexpr float sameSpotSquared = 2500.0f;
// A remembered noise older than this may be replaced.
constexpr double staleSeconds = 0.18;

// The bound offsets of one noise slot, read when used: a runtime reset binds them anew.
struct NoiseSlot {
    uint64_t spot;
    uint64_t time;
    uint64_t loudness;
};

NoiseSlot slot1() {
    return {noise1spot, noise1time, noise1loudness};
}
NoiseSlot slot2() {
    return {noise2spot, noise2time, noise2loudness};
}

float squaredDistance(const Vector& a, const Vector& b) {
    const Vector d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float floatAt(const UObject& pawn, uint64_t offset) {
    return scriptValueAt<float>(pawn, offset);
}

bool nearSpot(const UObject& pawn, const NoiseSlot& slot, const Vector& at) {
    return squaredDistance(scriptValueAt<Vector>(pawn, slot.spot), at) < sameSpotSquared;
}

bool suppressedBy(const UObject& pawn, const NoiseSlot& slot, const Vector& at, double now, float loudness) {
    return static_cast<double>(floatAt(pawn, slot.time)) > now - suppressionSeconds &&
           nearSpot(pawn, slot, at) && !(loudness * 0.9f > floatAt(pawn, slot.loudness));
}

bool staleAt(const UObject& pawn, const NoiseSlot& slot, double now) {
    return static_cast<double>(floatAt(pawn, slot.time)) < now - staleSeconds;
}

void remember(UObject& pawn, const NoiseSlot& slot, const Vector& at, float now, float loudness) {
    setScriptValueAt(pawn, slot.spot, at);
    setScriptValueAt(pawn, slot.time, now);
    setScriptValueAt(pawn, slot.loudness, loudness);
}

void record(UObject& pawn, const Vector& at, float now, float loudness) {
    const double time = now;
    if (staleAt(pawn, slot1(), time))
        remember(pawn, slot1(), at, now, loudness);
    else if (staleAt(pawn, slot2(), time))
        remember(pawn, slot2(), at, now, loudness);
    else if (nearSpot(pawn, slot1(), at) && floatAt(pawn, slot1().loudness) <= loudness)
        remember(pawn, slot1(), at, now, loudness);
    // A noise at least as loud as the second one takes the first slot's place.
    else if (floatAt(pawn, slot2().loudness) <= loudness)
        remember(pawn, slot1(), at, now, loudness);
}

bool isPlayer(const UObject* pawn) {
    return pawn != nullptr && actor::flag(*pawn, bIsPlayer);
}

// The hearer's stimulus from the noise at squared distance d; false when it stays below the hearer's
// threshold.
bool loudEnough(UObject& hearer, float d, float loudness) {
    float j = 1200000.0f / d;
    float k = 0.5f;
    if (j > 2.0f)
        j = 2.0f;
    else
        k = std::min(j, 0.5f);
    const float stimulus = k * floatAt(hearer, Alertness) + j * loudness;
    setScriptValueAt(hearer, Stimulus, stimulus);
    return !(floatAt(hearer, HearingThreshold) > stimulus);
}

void hearNoise(UObject& hearer, float loudness, UObject* maker) {
    vm::ScriptCall call;
    call.prepareEvent(&hearer, Name("HearNoise"));
    call.pushFloat(loudness);
    call.pushObject(maker);
    call.invoke();
}

} // namespace

void nativeMakeNoise(UObject* self, Frame& frame, void*) {
    const float loudness = vm::readParameter<float>(frame);
    frame.endParameters();
    World* world = worldOf(frame);
    UObject* instigator = actor::ref(*self, offsets::Actor::Instigator);
    if (world == nullptr || instigator == nullptr)
        return;
    const float now = world->timeSeconds;
    const Vector at = actor::location(*self);
    if (suppressedBy(*instigator, slot1(), at, now, loudness) ||
        suppressedBy(*instigator, slot2(), at, now, loudness))
        return;
    record(*instigator, at, now, loudness);

    const bool playerNoise = isPlayer(instigator) || isPlayer(actor::ref(*instigator, Enemy));
    if (world->levelInfo == nullptr)
        return;
    const Name heard("HearNoise");
    const float reach = loudness * loudness * 4000000.0f;
    forEachListedPawn(*world->levelInfo, [&](UObject& hearer) {
        if (&hearer == instigator || !isProbeEnabled(hearer, heard))
            return;
        if (playerNoise ? actor::isOf(&hearer, engineClasses().playerPawn)
                        : !(hearer.isA(self->objectClass) || self->isA(hearer.objectClass)))
            return;
        const Vector where = actor::location(hearer);
        const float d = squaredDistance(where, at);
        if (d > reach)
            return;
        if (d != 0.0f && (!loudEnough(hearer, d, loudness) || !world->fastLineCheck(at, where)))
            return;
        hearNoise(hearer, loudness, self);
    });
}

} // namespace hv::natives
