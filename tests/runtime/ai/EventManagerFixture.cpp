/*
 * Builds a world with an event manager and a script class whose AIEvent callback is a native
 * function that writes each call into a shared list of notes. SetUp starts the spawn world,
 * registers the classes, makes the manager from them, and last builds the listener class, which
 * needs the native's number and the info struct. Tests spawn listeners, register them with the
 * manager, tick it and read the notes. Notes and clock are static or global state, so TearDown
 * resets both.
 */
#include "EventManagerFixture.h"

#include "ai/AIEventClock.h"
#include "ai/AINatives.h"
#include "core/Frame.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cstring>
#include <string_view>

namespace hv::test {

std::vector<std::string> EventManagerFixture::notes;

namespace {

constexpr uint16_t noteAIEventNative = 658;
// The native is a plain function without access to the fixture, so SetUp leaves the struct's
// layout here for it.
UStruct* infoStruct = nullptr;

// AIEvent(name EventName, byte State, Info Info): notes the call with the struct's BestActor.
void noteAIEvent(UObject* self, Frame& frame, void*) {
    // Each step evaluates one argument and moves the frame on, so the arguments must be read in
    // their declared order and completely before endParameters.
    Name event;
    stepFrame(frame, frame.object, &event, ResultType::name());
    uint8_t state = 0;
    stepFrame(frame, frame.object, &state, ResultType::bytes(1));
    const UStruct* info = infoStruct;
    std::vector<uint8_t> value(static_cast<size_t>(info->size));
    stepFrame(frame, frame.object, value.data(), ResultType::ofStruct(info));
    frame.endParameters();
    UObject* best = nullptr;
    // The struct exists only as a script layout, so the field is copied from its looked-up offset
    // instead of being read through a C++ type.
    std::memcpy(&best, value.data() + info->findProperty(Name("BestActor"))->offset, sizeof best);
    EventManagerFixture::notes.push_back(self->name.str() + " " + event.str() + " " + std::to_string(state) + " " +
                    (best != nullptr ? best->name.str() : "None"));
}

// The budget's clock stands still, so a loaded machine never cuts a cycle short; tests of the budget step
// their own.
int64_t stoppedClock() {
    return 0;
}

} // namespace

void EventManagerFixture::SetUp() {
    SpawnWorld::SetUp();
    setAIEventClock(&stoppedClock);
    notes.clear();
    registerAINatives();
    // The five classes as the game's Engine package declares them, found by the manager as intrinsic ones.
    for (const char* name : {"EventManager", "AIEventType", "AIEvent", "AISenderEvent", "AIReceiverEvent"}) {
        // AISenderEvent and AIReceiverEvent derive from AIEvent, which is why AIEvent comes before
        // them in the list: at() throws if it is not registered yet. AIEventType does not end in
        // "Event" and gets the Object class.
        UClass* super = std::string_view(name).ends_with("Event") && std::string_view(name) != "AIEvent"
                            ? objectSystem().classes.at(Name("AIEvent"))
                            : makeObjectClass();
        objectSystem().classes.emplace(Name(name), ClassBuilder(name, super, package("Engine")).build());
    }
    manager = dynamic_cast<UEventManager*>(newObject(intrinsicClass(Name("EventManager")), nullptr, Name(), 0));
    ASSERT_NE(manager, nullptr);
    manager->level = level;
    set<UObject*>(levelInfo, offsets::LevelInfo::EventManager, manager);
    registerNative(noteAIEventNative, noteAIEvent);
    ClassBuilder builder("Listener", scriptClass("Engine.Actor"), package("Test"));
    infoStruct = builder.structType("EventInfo")
                     .objectProperty("BestActor")
                     .floatProperty("Score")
                     .floatProperty("Visibility")
                     .floatProperty("Volume")
                     .floatProperty("Smell")
                     .build();
    builder.function("AIEvent")
        .param(PropertyKind::Name, "EventName")
        .param(PropertyKind::Byte, "State")
        .structProperty("Info", infoStruct)
        .flags(PropertyFlags::Parameter)
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(noteAIEventNative)
        .build();
    listenerClass = builder.build();
}

void EventManagerFixture::TearDown() {
    notes.clear();
    setAIEventClock(nullptr);
    SpawnWorld::TearDown();
}

UObject* EventManagerFixture::listener(Vector at) {
    return spawn(listenerClass, at);
}

Vector EventManagerFixture::locationOf(UObject* actor) const {
    return get<Vector>(actor, offsets::Actor::Location);
}

void EventManagerFixture::moveTo(UObject* actor, Vector at) {
    set<Vector>(actor, offsets::Actor::Location, at);
}

} // namespace hv::test
