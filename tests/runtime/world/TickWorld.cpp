/*
 * Extends the spawning world with what ticking needs: bound property offsets, a fixed clock and
 * classes whose tick and timer events write to the shared log. The classes reuse the note native
 * that the base SetUp registers, so its number here must match the one there.
 */
#include "TickWorld.h"

#include "core/UClass.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"

namespace hv::test {

namespace {

using K = PropertyKind;

// The native SpawnWorld registers: Note(string Event, int OtherAt).
constexpr uint16_t tickNoteEventNative = 657;

std::vector<uint8_t> tickNoteCode(const char* event) {
    return Bytecode().native(tickNoteEventNative).stringConst(event).intConst(-1).end().bytes();
}

} // namespace

void TickWorld::SetUp() {
    SpawnWorld::SetUp();
    buildScriptClasses();
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    bindFireOffsets(resolver);
    bindExtensionOffsets(resolver);
    bindRidAruOffsets(resolver);
    bindGameOffsets(resolver);
    engineClasses().viewport = scriptClass("Engine.Player");
    // Entries 0 and 1 are the LevelInfo and the builder brush, so ticking starts with the first
    // actor a test adds.
    world->firstTickedIndex = 2;
    world->localTime = &fixedLocalTime;
}

// Classes are cached by name only: a repeated name returns the first class, even if another base
// is asked for.
UClass* TickWorld::tickingClass(const std::string& baseClass, const std::string& name) {
    if (const auto made = tickingClasses_.find(name); made != tickingClasses_.end())
        return made->second;
    ClassBuilder builder(name, scriptClass(baseClass), package("Test"));
    builder.floatProperty("aForward").flags(0x4).floatProperty("aPlain");
    for (const char* event : {"Tick", "PlayerInput", "PlayerTick", "UpdateEyeHeight"})
        builder.function(event).param(K::Float, "DeltaTime").code(tickNoteCode(event)).build();
    for (const char* event : {"Timer", "Expired", "PainTimer", "SpeechTimer", "SpurtBlood", "ExtinguishFire"})
        builder.function(event).code(tickNoteCode(event)).build();
    builder.function("EnableCloak").param(K::Bool, "bEnable").code(tickNoteCode("EnableCloak")).build();
    return tickingClasses_[name] = builder.build();
}

UObject* TickWorld::add(UClass* cls, UObject* owner) {
    return spawn(cls, {0, 0, 0}, owner);
}

// tm_year counts from 1900 and tm_mon from 0. Hour, minute and second differ, so swapped fields
// would show.
std::tm TickWorld::fixedLocalTime() {
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 16;
    local.tm_wday = 3;
    local.tm_hour = 1;
    local.tm_min = 2;
    local.tm_sec = 3;
    return local;
}

} // namespace hv::test
