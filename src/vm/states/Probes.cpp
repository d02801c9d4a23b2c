/*
 * Maps the 64 probe event names to bit numbers and decides from an object's state frame whether
 * such an event is held back. A name becomes its bit through a hash table, and the bit is then
 * tested against two masks of opposite sense: the frame's disabledProbes, where a set bit blocks,
 * and the state's ignoreMask, where a clear one does. The bit must be 0 to 63 by then, which
 * probeBlocked checks.
 */
#include "vm/states/Probes.h"

#include "core/UObject.h"
#include "core/UState.h"

#include <array>
#include <string>
#include <unordered_map>

namespace hv {

namespace {

// An entry's position is its bit, so the order must stay: Spawned is 0, Timer 8, BeginState 16,
// All 63.
constexpr std::array<const char*, 64> probeNames = {
    "Spawned",      "Destroyed",       "GainedChild",     "LostChild",
    "Probe4",       "Probe5",          "Trigger",         "UnTrigger",
    "Timer",        "HitWall",         "Falling",         "Landed",
    "ZoneChange",   "Touch",           "UnTouch",         "Bump",
    "BeginState",   "EndState",        "BaseChange",      "Attach",
    "Detach",       "ActorEntered",    "ActorLeaving",    "KillCredit",
    "AnimEnd",      "EndedRotation",   "InterpolateEnd",  "EncroachingOn",
    "EncroachedBy", "FootZoneChange",  "HeadZoneChange",  "PainTimer",
    "SpeechTimer",  "MayFall",         "Probe34",         "Die",
    "Tick",         "PlayerTick",      "Expired",         "Probe39",
    "SeePlayer",    "EnemyNotVisible", "HearNoise",       "UpdateEyeHeight",
    "SeeMonster",   "SeeFriend",       "SpecialHandling", "BotDesireability",
    "Probe48",      "Probe49",         "Probe50",         "Probe51",
    "Probe52",      "Probe53",         "Probe54",         "Probe55",
    "Probe56",      "Probe57",         "Probe58",         "Probe59",
    "Probe60",      "Probe61",         "Probe62",         "All",
};

const std::unordered_map<Name, int32_t>& probeTable() {
    // Built by the first caller, since StateEvents.cpp calls probeIndex while its own globals are
    // initialised, perhaps before this file's.
    static const std::unordered_map<Name, int32_t> table = [] {
        std::unordered_map<Name, int32_t> bits;
        for (size_t bit = 0; bit < probeNames.size(); ++bit)
            bits.emplace(Name(probeNames[bit]), static_cast<int32_t>(bit));
        return bits;
    }();
    return table;
}

// Built before main, so that a trim of the name table between fuzzing inputs keeps its names. A constant
// table over names the reset keeps: nothing for the runtime's reset to put back.
const bool probeTableBuilt = !probeTable().empty();

} // namespace

int32_t probeIndex(Name eventName) {
    const auto& table = probeTable();
    auto found = table.find(eventName);
    return found == table.end() ? -1 : found->second;
}

bool probeEventBlocked(const UObject& object, int32_t probe) {
    const StateFrame* frame = object.stateFrame.get();
    if (!frame)
        return false;
    const uint64_t bit = uint64_t{1} << probe;
    if (frame->disabledProbes & bit)
        return true;
    // With a frame but no state, only the object's own switches count.
    return frame->state && !(frame->state->ignoreMask & bit);
}

} // namespace hv
