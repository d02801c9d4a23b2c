#pragma once

// Building blocks of the synthetic classes the script fuzz entry points run code on, and the run of one
// input as a function body. Header-only: each entry point is its own program linking only the runtime.

#include "FreshRuntime.h"
#include "KeptRuntime.h"

#include "core/ConfigStore.h"
#include "core/Frame.h"
#include "core/StateFrame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/CallGuards.h"
#include "vm/fast/PreparedCode.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/system/RandomSource.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hv::fuzz {

template <class T> T* make(std::string_view name, UObject* outer) {
    auto* object = new T();
    object->name = Name(name);
    object->outer = outer;
    registerObject(object);
    return object;
}

// A package of that name, outer to what the entry point makes.
inline UObject* makePackage(const char* name) {
    auto* package = new UObject();
    package->name = Name(name);
    registerObject(package);
    return package;
}

// A class of the package under its parent, known to the bare-name class lookup as a loaded export is.
inline UClass* makeClass(const char* name, UObject* package, UClass* parent) {
    auto* cls = make<UClass>(name, package);
    cls->objectClass = metaClass();
    cls->superField = parent;
    objectSystem().classes.emplace(cls->name, cls);
    return cls;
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

// The expression levels an input may nest before the interpreter refuses the next, in place of its 1536
// while a kept synthetic world runs (ScriptBaseline). A fuzzing parameter only: an input stopped at the
// bound unwinds the frames of every level, and that unwinding was most of what such inputs cost (at 256
// levels the corpus of the prepared-code entry point took twice as long to run). The fault is reached just
// the same, above the 64 levels the verifier follows, so that code it leaves to the checked way still
// nests up to the bound.
constexpr int nestingLevels = 96;

// The script bodies an input may run nested before the next call is refused as endless recursion, in place
// of the interpreter's 250, for the same reason. A chain of calls reaches this limit at up to two levels a
// body and the nesting bound first at more, so inputs meet both bounds and the ways of running code must
// agree on which.
constexpr int32_t callsNested = 40;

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

// Script warnings while fuzzing: counted, not printed. Their text is still made, but millions of inputs
// would otherwise write a log of gigabytes.
inline uint64_t warningsSeen = 0;
inline void countWarning(const std::string&) {
    ++warningsSeen;
}

// What the script of an input can change in a synthetic world that is kept from one input to the next
// (KeptRuntime.h), taken once the world is built and put back before every later input: the VM record
// (natives, the function resolved per native index, counters), the prepared forms (the next body's bytes
// replace the last one's in place, so a form kept for it could pass as current), the class defaults and
// the values and state of the listed objects, the random source and the configuration store. Also sends
// script warnings to the counting sink and lowers the nesting bound and the call limit to nestingLevels and
// callsNested while it lives.
class ScriptBaseline {
public:
    ScriptBaseline(UClass* cls, std::initializer_list<UObject*> objects)
        : cls_(cls), vm_(std::make_unique<VmGlobals>(vmGlobals())), defaults_(static_cast<size_t>(cls->size)) {
        cls->initStruct(defaults_.data());
        cls->copyStruct(defaults_.data(), cls->defaultObject->propertyBlock);
        for (UObject* object : objects)
            objects_.push_back({object, object->stateFrame ? object->stateFrame->state : nullptr,
                                object->stateFrame != nullptr});
        vm::setWarningSink(countWarning);
        expressionLevelLimit = nestingLevels;
        callDepthLimit = callsNested;
    }
    ~ScriptBaseline() {
        expressionLevelLimit = maxExpressionLevels;
        callDepthLimit = maxCallDepth;
        cls_->destroyStruct(defaults_.data());
    }
    ScriptBaseline(const ScriptBaseline&) = delete;
    ScriptBaseline& operator=(const ScriptBaseline&) = delete;

    void restore() const {
        vmGlobals() = *vm_;
        nativeTableChanged();
        vm::preparedTable().clear();
        restoreDefaults();
        for (const Kept& kept : objects_) {
            cls_->copyStruct(kept.object->propertyBlock, defaults_.data());
            if (kept.hadStateFrame) {
                kept.object->stateFrame = std::make_unique<StateFrame>();
                kept.object->stateFrame->state = kept.state;
            } else {
                kept.object->stateFrame.reset();
            }
        }
        vm::randomSource().seed(vm::randomSeed);
        ConfigStore::clear();
    }

    // The class defaults alone: script code can write them (default variables), and the next object put
    // back to its class defaults would start from what it wrote.
    void restoreDefaults() const { cls_->copyStruct(cls_->defaultObject->propertyBlock, defaults_.data()); }

private:
    struct Kept {
        UObject* object;
        UState* state;
        bool hadStateFrame;
    };

    UClass* cls_;
    std::unique_ptr<VmGlobals> vm_;
    std::vector<uint8_t> defaults_;
    std::vector<Kept> objects_;
};

} // namespace hv::fuzz
