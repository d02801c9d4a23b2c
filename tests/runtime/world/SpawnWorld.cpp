/*
 * Builds a world in which script events leave a trace that tests can compare and can answer
 * through C++ callbacks. Each event of a recording class has bytecode that calls one native, which
 * appends a line to the shared log and then runs the reaction stored under the event's name. SetUp
 * registers that native and wraps the fixture's level in a World, so it must run before a class is
 * made or an actor spawned.
 */
#include "SpawnWorld.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"

#include <cstring>
#include <map>
#include <utility>

namespace hv::test {

std::vector<std::string> spawnLog;

namespace {

using K = PropertyKind;

// Note(string Event, int OtherAt) returns bool: notes the event and runs its reaction. The other actor lies
// in the locals at OtherAt (−1: the event names none).
constexpr uint16_t spawnNoteEventNative = 657;

// Keyed by event name alone, so a reaction runs for whichever actor gets the event and must itself
// tell actors apart by its first argument.
std::map<std::string, std::function<bool(UObject*, UObject*)>> reactions;

// The operands are read from the bytecode in the order noteCode writes them, the string before the
// offset, and endParameters must follow the last one.
void spawnNoteEvent(UObject* self, Frame& frame, void* result) {
    std::string event;
    stepFrame(frame, frame.object, &event, ResultType::string());
    int32_t otherAt = 0;
    stepFrame(frame, frame.object, &otherAt, ResultType::bytes(sizeof otherAt));
    frame.endParameters();
    UObject* other = nullptr;
    if (otherAt >= 0 && frame.locals != nullptr)
        std::memcpy(&other, frame.locals + otherAt, sizeof other);
    // Logged before the reaction runs, so events that the reaction causes come later in the log. A
    // Touch with a null other gives "<actor>.Touch None".
    spawnLog.push_back(
        self->name.str() + "." + event +
        (otherAt >= 0 ? " " + (other != nullptr ? other->name.str() : std::string("None")) : ""));
    bool answer = false;
    if (const auto found = reactions.find(event); found != reactions.end())
        answer = found->second(self, other);
    // The caller may want no result; otherwise the bool is written as a full 32-bit word.
    if (result != nullptr) {
        const uint32_t word = answer ? 1 : 0;
        std::memcpy(result, &word, sizeof word);
    }
}

Bytecode noteCode(const char* event, int32_t otherAt) {
    return Bytecode().native(spawnNoteEventNative).stringConst(event).intConst(otherAt).end();
}

} // namespace

void SpawnWorld::SetUp() {
    LevelFixture::SetUp();
    classes.emplace();
    engineClasses().decoration = scriptClass("Engine.Decoration");
    engineClasses().inventory = scriptClass("Engine.Inventory");
    registerNative(spawnNoteEventNative, spawnNoteEvent);
    ClassBuilder notes("SpawnNotes", makeObjectClass(), package("Test"));
    notes.function("Note")
        .param(K::Str, "Event")
        .param(K::Int, "OtherAt")
        .returns(K::Bool)
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(spawnNoteEventNative)
        .build();
    notes.build();
    // Reactions and log are globals that outlive a fixture, so each test starts by emptying them.
    reactions.clear();
    spawnLog.clear();
    world = std::make_unique<World>();
    world->level = level;
    world->levelInfo = levelInfo;
    world->actors = level->actors;
}

void SpawnWorld::TearDown() {
    world.reset();
    reactions.clear();
    classes.reset();
}

UClass* SpawnWorld::recordingClass(const std::string& engineClass, const std::string& name) {
    ClassBuilder builder(name, scriptClass(engineClass), package("Test"));
    for (const char* event : {"Spawned", "PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState",
                              "PostPostBeginPlay", "Destroyed", "EndState", "BaseChange"})
        builder.function(event).code(noteCode(event, -1).bytes()).build();
    // Other is the first parameter and so lies at offset 0 of the event's locals, where the native
    // picks it up.
    for (const char* event : {"GainedChild", "LostChild", "Touch", "UnTouch", "Attach", "Detach",
                              "SupportActor", "ZoneChange", "EncroachedBy"})
        builder.function(event).param(K::Object, "Other").code(noteCode(event, 0).bytes()).build();
    // The Note call is the operand of Return, so the reaction's answer becomes the event's result;
    // without a reaction it is false.
    builder.function("EncroachingOn")
        .param(K::Object, "Other")
        .returns(K::Bool)
        .code(Bytecode().op(token::Return).append(noteCode("EncroachingOn", 0)).bytes())
        .build();
    builder.state("Idle").probeMask(~uint64_t{0}).ignoreMask(~uint64_t{0}).build();
    return builder.build();
}

// A second reaction for the same event replaces the first.
void SpawnWorld::react(const std::string& event, std::function<bool(UObject*, UObject*)> reaction) {
    reactions[event] = std::move(reaction);
}

UObject* SpawnWorld::spawn(UClass* cls, Vector at, UObject* owner, bool noCollisionFail,
                           UObject* templateActor, Name tag) {
    return world->spawnActor(cls, owner, tag, at, Rotator{}, templateActor, noCollisionFail, nullptr);
}

} // namespace hv::test
