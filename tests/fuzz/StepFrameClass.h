/*
 * Builds a small script class in memory, by hand rather than from a package, and keeps it ready
 * for repeated runs. The constructor of Synthetic registers the package, class, structs,
 * properties, functions and state one after another, links them as children, binds the class, and
 * then makes two instances. The natives take their arguments from the calling frame's code and
 * write through the result pointer. The last step records a baseline, and restore() returns to it
 * between inputs, so whatever is to survive a restore must be set up before that step.
 */
#pragma once

// The synthetic class the bytecode fuzz entry points run their input on: variables of every kind on the
// class and again as locals of its function Run, a native that is never registered, an iterator, two
// natives that touch nothing but their arguments, and a state. Objects are registered in a fixed order,
// so the object indexes in the fixtures stay valid. Critical errors throw.

#include "SyntheticClass.h"

#include "vm/interpreter/FrameOperations.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace hv::fuzz::step {

using K = PropertyKind;

// The variables of the class, and again the locals of its function.
inline void addVariables(UStruct* owner, UStruct* vector, UStruct* tagged) {
    add(owner, K::Int, "Count");
    add(owner, K::Float, "Ratio");
    add(owner, K::String, "Label");
    add(owner, K::Bool, "Flag");
    add(owner, K::Name, "Tag");
    add(owner, K::Object, "Other");
    add(owner, K::Class, "Kind");
    add(owner, K::Byte, "Small");
    add(owner, K::Int, "Numbers")->arrayDim = 4;
    add(owner, K::Str, "Words")->arrayDim = 3;
    add(owner, K::Struct, "Position")->structType = vector;
    add(owner, K::Struct, "Pair")->structType = tagged;
    // The right side of an assignment is evaluated first, so Item is registered before Items,
    // while Text below is registered after Fixed. Writing one in the form of the other would swap
    // two object indexes.
    add(owner, K::Array, "Items")->inner = makeProperty(K::Int, "Item", owner);
    UProperty* fixed = add(owner, K::FixedArray, "Fixed");
    fixed->inner = makeProperty(K::String, "Text", owner);
    fixed->count = 2;
    add(owner, K::Map, "Table");
    add(owner, K::Pointer, "Handle");
}

// Appends at the end of the owner's child list, so call order is also child order. Script
// functions pass 0 for both flags and index.
inline UFunction* makeFunction(UClass* owner, std::string_view name, uint32_t flags, uint16_t nativeIndex) {
    auto* f = make<UFunction>(name, owner);
    f->functionFlags = flags;
    f->nativeIndex = nativeIndex;
    append(owner, f);
    return f;
}

// Both arguments are read even when the result is null, since reading them is what moves the frame
// past them.
inline void addNative(UObject*, Frame& frame, void* result) {
    int32_t a = 0;
    int32_t b = 0;
    stepFrame(frame, frame.object, &a, ResultType::bytes(4));
    stepFrame(frame, frame.object, &b, ResultType::bytes(4));
    frame.endParameters();
    // Added as unsigned because signed overflow is undefined: 2147483647 plus 1 wraps to
    // -2147483648.
    if (result)
        *static_cast<int32_t*>(result) =
            static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A false A with a nonzero skip jumps over B unevaluated and falls through to store 0. With a skip
// of 0, B is evaluated even when A is false, and the result is still 0.
inline void andNative(UObject*, Frame& frame, void* result) {
    const bool a = evalBool(frame);
    const uint16_t skip = frame.peekSkip();
    if (!a && skip) {
        frame.skip(skip);
    } else {
        const bool b = evalOptionalBool(frame, true);
        frame.endParameters();
        if (result)
            *static_cast<int32_t*>(result) = a && b;
        return;
    }
    if (result)
        *static_cast<int32_t*>(result) = 0;
}

// The raw pointers are not freed here. The baseline's destructor still uses the class, so this
// must be destroyed before the class is.
struct Synthetic {
    UClass* cls = nullptr;
    UFunction* run = nullptr;
    UObject* thing = nullptr;
    UObject* other = nullptr;
    std::unique_ptr<ScriptBaseline> baseline;

    // Both objects, the defaults and the VM as they were when built (KeptRuntime.h).
    void restore() const { baseline->restore(); }

    Synthetic() {
        UObject* package = make<UObject>("Fuzz", nullptr);
        cls = make<UClass>("Thing", package);
        UStruct* vector = makeStruct(cls, "Vector");
        add(vector, K::Float, "X");
        add(vector, K::Float, "Y");
        add(vector, K::Float, "Z");
        UStruct* tagged = makeStruct(cls, "Tagged");
        add(tagged, K::String, "Text");
        add(tagged, K::Int, "Value");
        addVariables(cls, vector, tagged);

        run = makeFunction(cls, "Run", 0, 0);
        // Registers 18 objects, 16 variables and two inner properties, as it did for the class.
        // One more plain variable would therefore shift the objects after these locals by two.
        addVariables(run, vector, tagged);
        add(run, K::Int, "Out", PropertyFlags::Parameter | PropertyFlags::OutParameter);
        add(run, K::Int, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);

        UFunction* missing = makeFunction(cls, "Missing", FunctionFlags::Native, 300);
        add(missing, K::Int, "A", PropertyFlags::Parameter);
        add(missing, K::String, "B", PropertyFlags::Parameter);
        add(missing, K::String, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);
        UFunction* each = makeFunction(cls, "Each", FunctionFlags::Native | FunctionFlags::Iterator, 301);
        add(each, K::Object, "Found", PropertyFlags::Parameter | PropertyFlags::OutParameter);
        // Registered before the baseline copies the VM record, so a restore keeps the handler.
        registerNative(302, addNative);
        UFunction* sum = makeFunction(cls, "Sum", FunctionFlags::Native, 302);
        add(sum, K::Int, "A", PropertyFlags::Parameter);
        add(sum, K::Int, "B", PropertyFlags::Parameter);
        add(sum, K::Int, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);
        registerNative(303, andNative);
        UFunction* both = makeFunction(cls, "Both", FunctionFlags::Native, 303);
        add(both, K::Bool, "A", PropertyFlags::Parameter);
        add(both, K::Bool, "B", PropertyFlags::Parameter);
        add(both, K::Bool, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue);
        makeFunction(cls, "Script", 0, 0);

        auto* busy = make<UState>("Busy", cls);
        append(cls, busy);
        // Shares its name and native index with the class's Sum but declares no parameters.
        auto* stateRun = make<UFunction>("Sum", busy);
        stateRun->functionFlags = FunctionFlags::Native;
        stateRun->nativeIndex = 302;
        append(busy, stateRun);

        // Needs the children in place, and comes before the instances, whose blocks are allocated
        // from the class size.
        cls->bind();
        thing = instantiate(cls, "Thing0");
        other = instantiate(cls, "Thing1");
        // Only this object has a state frame. A restore replaces it with a new one in Busy, so
        // pointers to the old frame don't survive, and removes one the other object has gained.
        thing->stateFrame = std::make_unique<StateFrame>();
        thing->stateFrame->state = busy;
        vm::setCriticalHandler(nullptr);
        baseline = std::make_unique<ScriptBaseline>(cls, std::initializer_list<UObject*>{thing, other});
    }
};

} // namespace hv::fuzz::step
