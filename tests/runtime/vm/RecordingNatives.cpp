/*
 * Native functions that script code under test can call, leaving their trace in the shared notes
 * vector. Each one evaluates its arguments from the calling frame in declared order, then ends the
 * parameter list, and only then acts. registerRecordingNatives ties each native index to its
 * function, empties notes and builds a class whose declarations carry the same indices, so it has
 * to run before code made by noteCode is executed.
 */
#include "RecordingNatives.h"

#include "core/Frame.h"
#include "core/UObject.h"
#include "support/ClassBuilder.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/states/States.h"

namespace hv::test {

std::vector<std::string> notes;

namespace {

// Evaluates the next argument in the context of the frame's own object; value starts at 0, so it
// is defined even if the expression writes nothing.
int32_t readInt(Frame& frame) {
    int32_t value = 0;
    stepFrame(frame, frame.object, &value, ResultType::bytes(sizeof value));
    return value;
}

void note(UObject*, Frame& frame, void*) {
    std::string text;
    stepFrame(frame, frame.object, &text, ResultType::string());
    frame.endParameters();
    notes.push_back(text);
}

void noteInt(UObject*, Frame& frame, void*) {
    const int32_t value = readInt(frame);
    frame.endParameters();
    notes.push_back(std::to_string(value));
}

void gotoStateOf(UObject* object, Frame& frame, void*) {
    Name state;
    stepFrame(frame, frame.object, &state, ResultType::name());
    frame.endParameters();
    gotoState(object, state, Name());
}

void sleep(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    object->ensureStateFrame()->latentAction = 1;
}

void depth(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    const int32_t value = vmGlobals().callDepth;
    notes.push_back("depth " + std::to_string(value));
    // The caller may pass no result address; the depth is noted either way.
    if (result)
        *static_cast<int32_t*>(result) = value;
}

void count(UObject*, Frame& frame, void*) {
    const int32_t limit = readInt(frame);
    // Cleared first, so that an address left by an earlier expression is not mistaken for X. The
    // second readInt is made for the address it leaves behind, and its value is dropped.
    frame.lvalueAddress = nullptr;
    readInt(frame);
    auto* x = static_cast<int32_t*>(frame.lvalueAddress);
    frame.endParameters();
    int32_t next = 0;
    // Returning false ends the loop. A limit of 3 sets X to 1, 2 and 3 and stops at the fourth
    // call; a limit of 0 or less never runs the body.
    runIterator(frame, [&] {
        if (next >= limit)
            return false;
        ++next;
        if (x)
            *x = next;
        return true;
    });
}

void throwInt(UObject*, Frame& frame, void*) {
    frame.endParameters();
    throw 7;
}

} // namespace

UClass* registerRecordingNatives() {
    registerNative(noteNative, note);
    registerNative(noteIntNative, noteInt);
    registerNative(gotoStateNative, gotoStateOf);
    registerNative(sleepNative, sleep);
    registerNative(depthNative, depth);
    registerNative(countNative, count);
    registerNative(throwIntNative, throwInt);
    notes.clear();

    // Their declarations, which give the native tokens their functions.
    using K = PropertyKind;
    // The index given here must be the one the function was registered under, as it is what joins
    // the two.
    auto declare = [](ClassBuilder& owner, const char* name, uint16_t index) {
        return owner.function(name).functionFlags(FunctionFlags::Native).nativeIndex(index);
    };
    ClassBuilder owner("Recorders", makeObjectClass(), package("Test"));
    declare(owner, "Note", noteNative).param(K::String, "Text").build();
    declare(owner, "NoteInt", noteIntNative).param(K::Int, "Value").build();
    declare(owner, "GotoState", gotoStateNative).param(K::Name, "State").build();
    declare(owner, "Sleep", sleepNative).build();
    declare(owner, "Depth", depthNative).returns(K::Int).build();
    declare(owner, "Count", countNative)
        .functionFlags(FunctionFlags::Iterator)
        .param(K::Int, "Limit")
        .outParam(K::Int, "X")
        .build();
    declare(owner, "ThrowInt", throwIntNative).build();
    return owner.build();
}

Bytecode noteCode(std::string_view text) {
    return Bytecode().native(noteNative).stringConst(text).end();
}

} // namespace hv::test
