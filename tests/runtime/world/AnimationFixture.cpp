/*
 * Builds a scripted actor class whose event functions log their own names, gives its actors a mesh
 * with known sequences, and runs short pieces of bytecode or single natives on them. The logging
 * goes through a native that is handed no fixture, so it finds the current one through a file-wide
 * pointer, set in SetUp and cleared in TearDown. Both ways of running code load it into one shared
 * scratch function and start a fresh frame there. The text helpers then read the animation fields
 * back, and each finished line also takes the events noted since the last one.
 */
#include "AnimationFixture.h"
#include "runtime/vm/ScriptTest.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UFunction.h"
#include "natives/animation/AnimationNatives.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UMesh.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <cstdio>

namespace hv::test {

namespace {

// Note(string Name): adds the name to the running fixture's events.
constexpr uint16_t noteNative = 3900;
// Null outside a test. Only one fixture can be current at a time.
AnimationFixture* running = nullptr;

// The parameter and its end marker are read before the check for a fixture, since the caller's
// code position has to move past them even when nothing is noted. The name is stored before the
// actor is marked deleted, so the event that kills it still shows in the log.
void note(UObject* self, Frame& frame, void*) {
    std::string text;
    stepFrame(frame, frame.object, &text, ResultType::string());
    frame.endParameters();
    if (running == nullptr)
        return;
    running->events.push_back(text);
    if (text == running->killOn)
        self->pendingKill = 1;
}

MeshSequence sequence(const char* name, int32_t frames, float rate, std::vector<SequenceNotify> notifies = {}) {
    MeshSequence made;
    made.name = Name(name);
    // The group is derived from the name, so "Walk" is in "WalkGroup" and a test can tell the two
    // apart.
    made.group = Name(std::string(name) + "Group");
    made.numFrames = frames;
    made.rate = rate;
    made.notifies = std::move(notifies);
    return made;
}

// Nine significant digits are enough to tell any two floats apart. The longest text, such as
// -1.17549435e-38, has 15 characters, well within the buffer.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

float floatAt(UObject* actor, uint64_t offset) { return scriptValueAt<float>(*actor, offset); }

} // namespace

void AnimationFixture::SetUp() {
    registerEngineResources();
    buildScriptClasses({"Engine"});
    // The Engine classes must exist before their offsets can be bound, and both must be done
    // before a class is derived from Engine.Actor.
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    registerAnimationNatives();
    registerNative(noteNative, note);
    running = this;

    ClassBuilder builder("AnimatedActor", scriptClass("Engine.Actor"), package("Test"));
    // Each body is a single call of the noting native with the function's own name as its
    // constant, so running NoteA adds "NoteA" to the events.
    for (const char* event : {"AnimEnd", "NoteA", "NoteB"})
        builder.function(event).code(Bytecode().native(noteNative).stringConst(event).end().bytes()).build();
    // Has no code of its own; runOn and callNative put theirs in before each run.
    builder.function("Scratch").build();
    actorClass_ = builder.build();
    scratch_ = actorClass_->findFunction(Name("Scratch"));

    mesh = makeObject<UMesh>("AnimMesh");
    mesh->sequences = {sequence("Walk", 10, 10.0f), sequence("Run", 10, 10.0f),
                       sequence("Wave", 8, 16.0f, {{0.5f, Name("NoteB")}, {0.3f, Name("NoteA")}}),
                       sequence("Still", 1, 1.0f), sequence("Empty", 0, 10.0f)};
}

// A noting call that comes after the test then drops its text and does not write to a fixture that
// is gone.
void AnimationFixture::TearDown() {
    running = nullptr;
}

UObject* AnimationFixture::makeActor() {
    // The counter keeps names apart within one test: Animated0, Animated1 and so on. The actors
    // all share the one mesh.
    UObject* actor = instantiate(actorClass_, "Animated" + std::to_string(made_++));
    setScriptValueAt<UObject*>(*actor, offsets::Actor::Mesh, mesh);
    return actor;
}

void AnimationFixture::runOn(UObject* actor, const Bytecode& code) {
    // The frame points into this buffer, so the code is stored before the pointer is taken. It
    // also means that a call must not start another run on the same fixture while it is still
    // executing.
    scratch_->code = code.bytes();
    Frame frame;
    frame.object = actor;
    frame.node = scratch_;
    frame.code = scratch_->code.data();
    runStatement(frame);
}

// The native is called directly, so the code holds just its parameters and their end marker,
// without the token that would call it.
uint32_t AnimationFixture::callNative(UObject* actor, int32_t number, const Bytecode& parameters) {
    scratch_->code = parameters.bytes();
    Frame frame;
    frame.object = actor;
    frame.node = scratch_;
    frame.code = scratch_->code.data();
    // A native that writes no result leaves this pattern, which is easy to tell from a real 0 or
    // 1.
    uint32_t result = 0xDEADBEEF;
    vmGlobals().natives[number](actor, frame, &result);
    // The native has to read exactly what it was given; a token still waiting means it took too
    // few parameters.
    EXPECT_EQ(frame.peekToken(), -1) << "native " << number << " left parameters";
    return result;
}

// Taking the events empties the list, so each one is reported once. The text "1 0" with NoteA and
// AnimEnd noted gives "1 0 | NoteA AnimEnd", and with none it gives "1 0 |".
std::string AnimationFixture::line(const std::string& text) {
    std::string out = text + " |";
    for (const std::string& event : events)
        out += " " + event;
    events.clear();
    return out;
}

std::string AnimationFixture::mainText(UObject* actor) {
    using namespace offsets::Actor;
    return number(floatAt(actor, AnimFrame)) + " " + number(floatAt(actor, AnimRate)) + " " +
           number(floatAt(actor, TweenRate)) + " " + number(floatAt(actor, AnimLast)) + " " +
           std::to_string(scriptBoolAt(*actor, bAnimFinished)) + " " + std::to_string(scriptBoolAt(*actor, bAnimLoop));
}

std::string AnimationFixture::blendText(UObject* actor, int k) {
    using namespace offsets::Actor;
    // The blend fields are arrays of floats, so slot 2 lies 8 bytes past the start of each. The
    // slot is not checked against the array size.
    const uint64_t at = static_cast<uint64_t>(k) * sizeof(float);
    return number(floatAt(actor, BlendAnimFrame + at)) + " " + number(floatAt(actor, BlendAnimRate + at)) + " " +
           number(floatAt(actor, BlendTweenRate + at)) + " " + number(floatAt(actor, BlendAnimLast + at));
}

} // namespace hv::test
