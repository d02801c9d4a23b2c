/*
 * Sets up a running world whose actors log the script events they receive. Classes derived from
 * the engine's get event functions whose bytecode calls one shared native, which reads the event's
 * name and the place of its other actor, appends a line to the log and runs the reaction stored
 * for that actor and event. SetUp registers this native and empties the shared tables before it
 * makes the world. Spawning then builds or reuses a recording class, fills in the actor's
 * properties, adds it to both the level's and the world's lists, and files it in the collision
 * hash last.
 */
#include "CollisionWorld.h"
#include "runtime/vm/ScriptTest.h"
#include "runtime/world/BrushActors.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UObject.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "package/resources/ULevel.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace hv::test {

// Shared by all tests in the program and emptied in SetUp, not in TearDown, so a test begins with
// an empty log.
std::vector<std::string> eventLog;

namespace {

using K = PropertyKind;

// React(string Event, int OtherAt) returns bool: notes the event and runs its reaction. The event's other
// actor lies in the locals at OtherAt (−1: the event has none).
constexpr uint16_t reactNative = 655;

// Keyed by actor address, which means nothing once the test's objects are gone; hence it is
// cleared both before and after each test.
std::map<std::pair<const UObject*, std::string>, std::function<bool(UObject*)>> reactions;
// One recording class per engine class name, built on first use and forgotten in SetUp so that
// each test builds its own.
std::map<std::string, UClass*> recordingClasses;

std::string nameOf(const UObject* object) { return object != nullptr ? object->name.str() : "None"; }

// The two arguments must be stepped in the order reactCode writes them, name then offset, before
// the parameters are ended. The line is logged before the reaction runs, so events set off by the
// reaction come later in the log.
void reactToEvent(UObject* self, Frame& frame, void* result) {
    std::string event;
    stepFrame(frame, frame.object, &event, ResultType::string());
    int32_t otherAt = 0;
    stepFrame(frame, frame.object, &otherAt, ResultType::bytes(sizeof otherAt));
    frame.endParameters();
    UObject* other = nullptr;
    // Copies the pointer out of the calling event's locals. If there are no locals, other stays
    // null and is logged as "None".
    if (otherAt >= 0 && frame.locals != nullptr)
        std::memcpy(&other, frame.locals + otherAt, sizeof other);
    // Gives "A1.Touch A2" for an event with another actor and plain "A1.Falling" when the offset
    // is negative.
    eventLog.push_back(nameOf(self) + "." + event + (otherAt >= 0 ? " " + nameOf(other) : ""));
    bool answer = false;
    const auto found = reactions.find({self, event});
    if (found != reactions.end())
        answer = found->second(other);
    // A script bool is written as a full 32-bit word. With no reaction set the answer is false.
    if (result != nullptr) {
        const uint32_t word = answer ? 1 : 0;
        std::memcpy(result, &word, sizeof word);
    }
}

Bytecode reactCode(const char* event, int32_t otherAt) {
    return Bytecode().native(reactNative).stringConst(event).intConst(otherAt).end();
}

UClass* recordingClass(const std::string& engineClass) {
    // A reference into the map: a new name starts as null, and the assignment at the end of the
    // function fills the cache entry itself.
    UClass*& cls = recordingClasses[engineClass];
    if (cls != nullptr)
        return cls;
    // "Engine.Mover" becomes "RecordingMover".
    const std::string name = "Recording" + engineClass.substr(engineClass.find('.') + 1);
    ClassBuilder builder(name, scriptClass(engineClass), package("Test"));
    // The actor is the only parameter of these events, so it lies at offset 0 of the locals.
    for (const char* event : {"Touch", "UnTouch", "Bump", "Attach", "Detach", "GainedChild", "LostChild",
                              "SupportActor", "ZoneChange", "EncroachedBy", "PostTouch", "InterpolateEnd"})
        builder.function(event).param(K::Object, "Other").code(reactCode(event, 0).bytes()).build();
    for (const char* event : {"BaseChange", "Falling", "MayFall", "EndedRotation"})
        builder.function(event).code(reactCode(event, -1).bytes()).build();
    builder.function("Landed")
        .structProperty("HitNormal", scriptStruct("Vector"))
        .flags(PropertyFlags::Parameter)
        .code(reactCode("Landed", -1).bytes())
        .build();
    // HitNormal comes first with three floats, 12 bytes; the Wall pointer is aligned to 8 and so
    // lies at 16. Changing the parameters means changing this offset too.
    builder.function("HitWall")
        .structProperty("HitNormal", scriptStruct("Vector"))
        .flags(PropertyFlags::Parameter)
        .param(K::Object, "Wall")
        .code(reactCode("HitWall", 16).bytes())
        .build();
    // The native call is the operand of a Return, so the reaction's bool becomes the event's
    // result. The other events drop it.
    builder.function("EncroachingOn")
        .param(K::Object, "Other")
        .returns(K::Bool)
        .code(Bytecode().op(token::Return).append(reactCode("EncroachingOn", 0)).bytes())
        .build();
    cls = builder.build();
    return cls;
}

} // namespace

void CollisionWorld::SetUp() {
    LevelFixture::SetUp();
    classes.emplace();
    registerNative(reactNative, reactToEvent);
    ClassBuilder reactors("Reactors", makeObjectClass(), package("Test"));
    reactors.function("React")
        .param(K::Str, "Event")
        .param(K::Int, "OtherAt")
        .returns(K::Bool)
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(reactNative)
        .build();
    reactors.build();
    recordingClasses.clear();
    reactions.clear();
    eventLog.clear();
    world = std::make_unique<World>();
    world->levelInfo = levelInfo;
    world->actors.push_back(levelInfo);
    attachLevel();
}

// The world goes while the engine class cache is still filled, the reverse of the order in SetUp.
void CollisionWorld::TearDown() {
    world.reset();
    reactions.clear();
    classes.reset();
}

void CollisionWorld::attachLevel() { world->level = level; }

UObject* CollisionWorld::spawn(const std::string& engineClass, Vector at, float radius, float height,
                               std::vector<uint64_t> setFlags) {
    // The number is the size of the world's list before the actor joins it. With just levelInfo
    // there, the first actor is A1; movers share the count but begin with M.
    UObject* actor = instantiate(recordingClass(engineClass), "A" + std::to_string(world->actors.size()));
    set(actor, offsets::Actor::Location, at);
    set<float>(actor, offsets::Actor::CollisionRadius, radius);
    set<float>(actor, offsets::Actor::CollisionHeight, height);
    set<uint32_t>(actor, offsets::Actor::bMovable, 1);
    set<UObject*>(actor, offsets::Actor::Region, levelInfo);
    for (const uint64_t offset : setFlags)
        set<uint32_t>(actor, offset, 1);
    level->actors.push_back(actor);
    world->actors.push_back(actor);
    // Comes last, since the hash has to see the final location, size and flags.
    refile(actor);
    return actor;
}

UObject* CollisionWorld::spawnMover(Vector lo, Vector hi, Vector at, std::vector<uint64_t> setFlags) {
    const std::string name = "M" + std::to_string(world->actors.size());
    UObject* recording = instantiate(recordingClass("Engine.Mover"), name);
    auto* model = makeObject<UModel>(name + "Model");
    model->polys = makeObject<UPolys>(name + "Polys");
    model->polys->polys = boxFaces(lo, hi);
    model->rootOutside = 1;
    set<UObject*>(recording, offsets::Actor::Brush, model);
    set(recording, offsets::Actor::Location, at);
    setScale(recording, offsets::Brush::MainScale, {1, 1, 1});
    setScale(recording, offsets::Brush::PostScale, {1, 1, 1});
    // Needs the model, its faces and the scales in place, as the BSP is built from them.
    rebuildBrushBsp(recording);
    set<uint32_t>(recording, offsets::Actor::bMovable, 1);
    set<UObject*>(recording, offsets::Actor::Region, levelInfo);
    for (const uint64_t offset : setFlags)
        set<uint32_t>(recording, offset, 1);
    level->actors.push_back(recording);
    world->actors.push_back(recording);
    refile(recording);
    return recording;
}

void CollisionWorld::refile(UObject* actor) { world->collisionHash.update(actor); }

// Setting a second reaction for the same actor and event replaces the first. The event is the bare
// name, such as "Touch".
void CollisionWorld::react(UObject* actor, const std::string& event, std::function<bool(UObject*)> reaction) {
    reactions[{actor, event}] = std::move(reaction);
}

} // namespace hv::test
