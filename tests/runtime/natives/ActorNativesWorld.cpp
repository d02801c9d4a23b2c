/*
 * Sets up a box room with walkers and runs assembled script code on them. Code goes into the body
 * of one function, Scratch, and runs either through the interpreter or, for a single native, by a
 * direct call on a frame over its parameters. loop assembles a foreach whose body calls the note
 * native; that native adds names to the fixture's list, and takeNoted hands them out and empties
 * it. The code of a run lives in Scratch, so one run has to finish before another starts.
 */
#include "ActorNativesWorld.h"

#include "runtime/vm/ScriptTest.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "geometry/Csg.h"
#include "natives/NativeTables.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ResultType.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <stdexcept>

namespace hv::test {

namespace {

// SetUp registers noteValue under this number and note() emits it, so both have to use the same
// one.
constexpr uint16_t noteNative = 4090;

// A native is a plain function with no access to the fixture, so SetUp points these two at the
// members of the current one. They are valid only while that fixture lives.
std::vector<std::string>* notedNames = nullptr;
std::function<void()>* noteHook = nullptr;

void noteValue(UObject*, Frame& frame, void*) {
    UObject* value = nullptr;
    stepFrame(frame, frame.object, &value, ResultType::reference());
    // Consumes the marker that note() puts after the value, so that the interpreter goes on at the
    // next instruction.
    frame.endParameters();
    notedNames->push_back(value != nullptr ? value->name.str() : "None");
    // The name is already recorded here, so a hook that destroys the actor does not change the
    // text. Calling an empty std::function would throw, hence the test.
    if (*noteHook)
        (*noteHook)();
}

} // namespace

void ActorNativesWorld::SetUp() {
    CollisionWorld::SetUp();
    addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
    hv::test::rebuildLevel(level);
    natives::registerRows(natives::actorNatives(), natives::actorNamedNatives());
    registerNative(noteNative, noteValue);
    notedNames = &noted;
    noteHook = &onNote;
    ClassBuilder builder("Walker", scriptClass("Engine.Actor"), package("Test"));
    // The function is built with no code of its own; runOn and callInto fill it in before each
    // run. It can be looked up only once the class is built.
    builder.function("Scratch").build();
    walkerClass = builder.build();
    scratch_ = walkerClass->findFunction(Name("Scratch"));
}

void ActorNativesWorld::TearDown() {
    // The hook may hold references to a test's local variables, which are gone by now, so it is
    // dropped before the world is taken down.
    onNote = nullptr;
    CollisionWorld::TearDown();
}

UObject* ActorNativesWorld::walker(Vector at, float radius, float height, std::vector<uint64_t> setFlags) {
    return actorOf(walkerClass, at, radius, height, std::move(setFlags));
}

UObject* ActorNativesWorld::actorOf(UClass* cls, Vector at, float radius, float height,
                                    std::vector<uint64_t> setFlags) {
    // The name uses the list's size before the actor is added. The world has to exist at this
    // point, so a test that resets it must create its actors first.
    UObject* actor = instantiate(cls, "W" + std::to_string(world->actors.size()));
    set(actor, offsets::Actor::Location, at);
    set<float>(actor, offsets::Actor::CollisionRadius, radius);
    set<float>(actor, offsets::Actor::CollisionHeight, height);
    set<uint32_t>(actor, offsets::Actor::bMovable, 1);
    set<UObject*>(actor, offsets::Actor::Region, levelInfo);
    for (const uint64_t offset : setFlags)
        set<uint32_t>(actor, offset, 1);
    level->actors.push_back(actor);
    world->actors.push_back(actor);
    // Comes last, so that the actor is filed with its final location, size and flags.
    refile(actor);
    return actor;
}

void ActorNativesWorld::runOn(UObject* actor, const Bytecode& code) {
    scratch_->code = code.bytes();
    Frame frame;
    frame.object = actor;
    frame.node = scratch_;
    // Points into the function's own bytes, so the code has to be stored first and must not be
    // replaced while the frame runs. A hook that called runOn would do just that.
    frame.code = scratch_->code.data();
    runToEnd(frame);
}

uint64_t ActorNativesWorld::callNative(UObject* actor, int32_t number, const Bytecode& parameters) {
    return call(actor, vmGlobals().natives[number], parameters);
}

uint64_t ActorNativesWorld::callNamed(UObject* actor, const std::string& key, const Bytecode& parameters) {
    // at() throws on a key that is not registered, so a misspelt name ends the test here.
    return call(actor, vmNameRecords().nativesByName.at(key), parameters);
}

void ActorNativesWorld::callNamedInto(UObject* actor, const std::string& key, const Bytecode& parameters,
                                      void* result) {
    callInto(actor, vmNameRecords().nativesByName.at(key), parameters, result);
}

void ActorNativesWorld::callNativeInto(UObject* actor, int32_t number, const Bytecode& parameters, void* result) {
    callInto(actor, vmGlobals().natives[number], parameters, result);
}

uint64_t ActorNativesWorld::call(UObject* actor, NativeFunction native, const Bytecode& parameters) {
    // The pattern shows whether the native wrote a result. A 32-bit result of 1 on a little-endian
    // machine leaves 0xDEADBEEF00000001, which callWord cuts down to 1.
    uint64_t result = 0xDEADBEEFDEADBEEF;
    callInto(actor, native, parameters, &result);
    return result;
}

void ActorNativesWorld::callInto(UObject* actor, NativeFunction native, const Bytecode& parameters, void* result) {
    scratch_->code = parameters.bytes();
    Frame frame;
    frame.object = actor;
    frame.node = scratch_;
    frame.code = scratch_->code.data();
    native(actor, frame, result);
    // Reading past the last byte gives −1. Another value means that the native read fewer
    // parameters than it was given, which would throw off the script code after a real call.
    EXPECT_EQ(frame.peekToken(), -1) << "a native left parameters";
}

uint32_t ActorNativesWorld::callWord(UObject* actor, int32_t number, const Bytecode& parameters) {
    return static_cast<uint32_t>(callNative(actor, number, parameters));
}

UObject* ActorNativesWorld::callObject(UObject* actor, int32_t number, const Bytecode& parameters) {
    return reinterpret_cast<UObject*>(static_cast<uintptr_t>(callNative(actor, number, parameters)));
}

// The layout is the iterator token, the native call with its arguments and end marker, a 16-bit
// offset, the body and the token for the next round. The offset is unknown until the body is
// written, so a hole is left and patched. It is taken before IteratorNext is added and so names
// that token's position.
Bytecode ActorNativesWorld::loop(uint16_t native, std::initializer_list<Bytecode> arguments,
                                 const Bytecode& body) {
    Bytecode code;
    code.op(token::Iterator).native(native);
    for (const Bytecode& argument : arguments)
        code.append(argument);
    code.end();
    const size_t loopEnd = code.hole();
    code.append(body.bytes().empty() ? note(var("Target")) : body);
    code.patch(loopEnd, static_cast<uint16_t>(code.here()));
    return code.op(token::IteratorNext);
}

Bytecode ActorNativesWorld::var(std::string_view name) {
    // The classes are asked in this order, so a name found in several resolves to Engine.Actor's.
    // An unknown name throws instead of yielding code without a property.
    for (const char* cls : {"Engine.Actor", "Engine.Pawn", "Engine.PlayerPawn"}) {
        if (const UProperty* property = scriptClass(cls)->findProperty(Name(std::string(name))))
            return Bytecode().instance(property);
    }
    throw std::logic_error("no such variable");
}

Bytecode ActorNativesWorld::note(const Bytecode& value) {
    return Bytecode().native(noteNative).append(value).end();
}

// Notes of W1 and W3 give "W1 W3". A loop that ran no body gives an empty string, while a body
// that noted a null object gives "None".
std::string ActorNativesWorld::takeNoted() {
    std::string text;
    for (const std::string& name : noted)
        text += (text.empty() ? "" : " ") + name;
    noted.clear();
    return text;
}

} // namespace hv::test
