#pragma once

// Building blocks of the synthetic classes the script fuzz entry points run code on, and the run of one
// input as a function body. Header-only: each entry point is its own program linking only the runtime.

#include "FreshRuntime.h"

#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/ErrorReporting.h"
#include "vm/Interpreter.h"
#include "vm/VmGlobals.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

namespace hv::fuzz {

template <class T> T* make(std::string_view name, UObject* outer) {
    auto* object = new T();
    object->name = Name(name);
    object->outer = outer;
    registerObject(object);
    return object;
}

inline void append(UStruct* owner, UField* field) {
    UField** link = &owner->children;
    while (*link)
        link = &(*link)->next;
    *link = field;
}

// A registered property that is not yet a child of anything (an array's inner property).
inline UProperty* makeProperty(PropertyKind kind, std::string_view name, UObject* outer) {
    auto* property = new UProperty(kind);
    property->name = Name(name);
    property->outer = outer;
    registerObject(property);
    return property;
}

inline UProperty* add(UStruct* owner, PropertyKind kind, std::string_view name, uint32_t flags = 0) {
    UProperty* property = makeProperty(kind, name, owner);
    property->propertyFlags = flags;
    append(owner, property);
    return property;
}

inline UStruct* makeStruct(UStruct* owner, std::string_view name) {
    auto* s = make<UStruct>(name, owner);
    append(owner, s);
    return s;
}

// An object of the bound class, beside the class in its package, holding the class defaults.
inline UObject* instantiate(UClass* cls, std::string_view name) {
    UObject* object = make<UObject>(name, cls->outer);
    object->objectClass = cls;
    object->allocatePropertyBlock(cls->size);
    cls->initStruct(object->propertyBlock);
    return object;
}

// Puts the object back to its class defaults and makes the input the function's code.
inline void loadInput(UObject* object, UFunction* function, const uint8_t* data, size_t size) {
    UClass* cls = object->objectClass;
    cls->copyStruct(object->propertyBlock, cls->defaultObject->propertyBlock);
    function->code.assign(data, data + size);
}

// The jumps a looping input may make before the interpreter stops it as a runaway loop: the counter
// starts this far below the interpreter's limit of ten million. A fuzzing parameter only: every jump can
// run the whole body again, so an input costs up to this many times its length (scripts/fuzz.sh keeps
// bodies to 1024 bytes), and the limit's handling is reached just the same.
constexpr int32_t loopJumps = 500;

// Sets the runaway counter so that the next loop is stopped after loopJumps jumps.
inline void limitLoops() {
    vm::resetTickCounters();
    vmGlobals().runawayCount = 10000000 - loopJumps;
}

// Runs the function's code statement by statement on the object until it ends or faults.
inline void runCode(UObject* object, UFunction* function, uint8_t* locals) {
    Frame frame;
    frame.object = object;
    frame.node = function;
    frame.code = function->code.data();
    frame.locals = locals;
    limitLoops();
    CurrentFrameScope current(&frame);
    try {
        while (frame.code && frame.codeEnd() && frame.code < frame.codeEnd())
            runStatement(frame);
    } catch (const std::exception&) {
        // Faults of the code end the run: that is the outcome for malformed input.
    }
}

} // namespace hv::fuzz
