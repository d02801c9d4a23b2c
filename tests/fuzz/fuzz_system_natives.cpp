// Runs arbitrary bytes as the body of a script function with the system natives registered, on an object
// of a synthetic class with a variable of every kind the natives take: whatever the code hands them, the
// natives must end with a result or a thrown error, never a crash, a hang or a write outside a variable.
// Critical errors throw; the natives that write settings files are left out.

#include "core/Frame.h"
#include "core/ObjectSystem.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/ErrorReporting.h"
#include "vm/Interpreter.h"
#include "vm/NativeRegistry.h"
#include "vm/VmGlobals.h"
#include "vm/system/SystemNatives.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

namespace {

using namespace hv;
using K = PropertyKind;

template <class T> T* make(std::string_view name, UObject* outer) {
    auto* object = new T();
    object->name = Name(name);
    object->outer = outer;
    registerObject(object);
    return object;
}

void append(UStruct* owner, UField* field) {
    UField** link = &owner->children;
    while (*link)
        link = &(*link)->next;
    *link = field;
}

UProperty* add(UStruct* owner, K kind, std::string_view name) {
    auto* property = new UProperty(kind);
    property->name = Name(name);
    property->outer = owner;
    registerObject(property);
    append(owner, property);
    return property;
}

UStruct* makeStruct(UStruct* owner, std::string_view name, K kind, const char* const (&members)[3]) {
    auto* s = make<UStruct>(name, owner);
    for (const char* member : members)
        add(s, kind, member);
    append(owner, s);
    return s;
}

// Object indexes of the class's variables, in declaration order, from 3 on (after the package and the
// class): Count 3, Ratio 4, Small 5, Flag 6, Tag 7, Label 8, Other 9, Numbers 10, Position 11, Turn 12.
struct Synthetic {
    UClass* cls = nullptr;
    UFunction* run = nullptr;
    UObject* thing = nullptr;

    Synthetic() {
        UObject* package = make<UObject>("Fuzz", nullptr);
        cls = make<UClass>("Thing", package);
        add(cls, K::Int, "Count");
        add(cls, K::Float, "Ratio");
        add(cls, K::Byte, "Small");
        add(cls, K::Bool, "Flag");
        add(cls, K::Name, "Tag");
        add(cls, K::String, "Label");
        add(cls, K::Object, "Other");
        add(cls, K::Int, "Numbers")->arrayDim = 4;
        UProperty* position = add(cls, K::Struct, "Position");
        UProperty* turn = add(cls, K::Struct, "Turn");
        position->structType = makeStruct(cls, "Vector", K::Float, {"X", "Y", "Z"});
        turn->structType = makeStruct(cls, "Rotator", K::Int, {"Pitch", "Yaw", "Roll"});
        run = make<UFunction>("Run", cls);
        append(cls, run);
        cls->bind();
        thing = make<UObject>("Thing0", package);
        thing->objectClass = cls;
        thing->allocatePropertyBlock(cls->size);
        cls->initStruct(thing->propertyBlock);

        registerSystemNatives();
        // Saving configuration writes files; the fuzzer must not.
        registerNative(536, nullptr);
        vm::setCriticalHandler(nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Synthetic* synthetic = new Synthetic;
    Synthetic& s = *synthetic;
    s.cls->copyStruct(s.thing->propertyBlock, s.cls->defaultObject->propertyBlock);
    s.run->code.assign(data, data + size);

    Frame frame;
    frame.object = s.thing;
    frame.node = s.run;
    frame.code = s.run->code.data();
    vm::resetTickCounters();
    vmGlobals().runawayCount = 10000000 - 20000;
    CurrentFrameScope current(&frame);
    try {
        while (frame.code && frame.codeEnd() && frame.code < frame.codeEnd())
            runStatement(frame);
    } catch (const std::exception&) {
        // Faults of the code end the run: that is the outcome for malformed input.
    }
    return 0;
}
