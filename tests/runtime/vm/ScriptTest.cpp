/*
 * Builds the small script world that the interpreter tests share: a class Thing, two instances of
 * it and a function Run whose locals mirror the variables of the class. A test passes bytecode to
 * run, which stores it in Run and executes it against thing, and then reads the outcome as text
 * through localText or fieldText. The frame, the local block and the function are tied together in
 * the constructor and stay the same from one run to the next, so values left in locals carry over.
 */
#include "ScriptTest.h"

#include "core/UProperty.h"
#include "package/PropertyBlock.h"
#include "vm/interpreter/FrameOperations.h"

#include <cstdio>

namespace hv::test {

// The order matters: the raw block is allocated, initStruct makes its values usable, the class
// defaults are copied over them, and the built-in properties are synchronised last so that they
// see those defaults.
UObject* instantiate(UClass* cls, std::string_view name) {
    UObject* object = makeObject<UObject>(name, package("Test"), cls);
    object->allocatePropertyBlock(cls->size);
    cls->initStruct(object->propertyBlock);
    cls->copyStruct(object->propertyBlock, cls->defaultObject->propertyBlock);
    syncBuiltinProperties(*object);
    return object;
}

// Formats one element according to the kind of its property. The element must really be of that
// kind, because the pointer is cast without a check.
std::string valueText(const UProperty* property, const void* element) {
    const auto* bytes = static_cast<const uint8_t*>(element);
    switch (property->kind) {
    case PropertyKind::Byte:
        return std::to_string(*bytes);
    case PropertyKind::Int:
    case PropertyKind::Bool:
        // A bool occupies a four-byte slot like an int, so it prints as a number.
        return std::to_string(*static_cast<const int32_t*>(element));
    case PropertyKind::Float: {
        char text[32];
        // %g drops trailing zeros, so 2.0 prints as 2 and 0.25 as 0.25.
        std::snprintf(text, sizeof text, "%g", *static_cast<const float*>(element));
        return text;
    }
    case PropertyKind::Name:
        return static_cast<const Name*>(element)->str();
    case PropertyKind::Str:
    case PropertyKind::String:
        return *static_cast<const std::string*>(element);
    case PropertyKind::Object:
    case PropertyKind::Class: {
        const UObject* object = *static_cast<UObject* const*>(element);
        return object ? object->name.str() : "None";
    }
    case PropertyKind::Struct: {
        std::string text = "(";
        // Members are printed recursively at their own offsets: a vector of 1, 2 and 3 becomes
        // (1,2,3). Static array members show their first element only.
        for (const UProperty* m : property->structType->properties)
            text += (text.size() > 1 ? "," : "") + valueText(m, bytes + m->offset);
        return text + ")";
    }
    default:
        return "?";
    }
}

namespace {

// A template so that the class and the function receive the same names and kinds. dim(4) applies
// to the property just before it and makes Numbers an array of four.
template <class Builder> void addVariables(Builder& b, UStruct* vectorStruct, UStruct* taggedStruct) {
    b.intProperty("Count")
        .floatProperty("Ratio")
        .stringProperty("Label")
        .boolProperty("Flag")
        .nameProperty("Tag")
        .objectProperty("Other")
        .classProperty("Kind")
        .byteProperty("Small")
        .intProperty("Numbers")
        .dim(4)
        .structProperty("Position", vectorStruct)
        .structProperty("Pair", taggedStruct);
}

} // namespace

// The two struct types come first because the variables refer to them. The defaults 7 and
// "default" are written before the instances are made, since instantiate copies them.
ScriptTest::ScriptTest() {
    objectClass = makeObjectClass();
    ClassBuilder builder("Thing", objectClass, package("Test"));
    vectorStruct =
        builder.structType("Vector").floatProperty("X").floatProperty("Y").floatProperty("Z").build();
    taggedStruct = builder.structType("Tagged").stringProperty("Text").intProperty("Value").build();
    addVariables(builder, vectorStruct, taggedStruct);
    FunctionBuilder run = builder.function("Run");
    addVariables(run, vectorStruct, taggedStruct);
    runFunction = run.returns(PropertyKind::Int).build();
    thingClass = builder.build();
    valueOf<int32_t>(thingClass->defaultObject.get(), "Count") = 7;
    valueOf<std::string>(thingClass->defaultObject.get(), "Label") = "default";

    thing = instantiate(thingClass, "Thing0");
    other = instantiate(thingClass, "Thing1");
    locals_ = std::make_unique<uint8_t[]>(static_cast<size_t>(runFunction->size + 16));
    runFunction->initStruct(locals_.get());
    frame.object = thing;
    frame.node = runFunction;
    frame.locals = locals_.get();
}

ScriptTest::~ScriptTest() {
    // The locals include strings, which must be destroyed while the block still exists; the
    // unique_ptr frees only the raw bytes.
    runFunction->destroyStruct(locals_.get());
}

// A misspelt name throws here, so the test fails with that name and not on a null pointer later.
// The two lookups below do the same.
UProperty* ScriptTest::local(std::string_view name) const {
    UProperty* property = runFunction->findProperty(Name(name));
    if (!property)
        throw std::logic_error("no local " + std::string(name));
    return property;
}

UProperty* ScriptTest::field(std::string_view name) const {
    UProperty* property = thingClass->findProperty(Name(name));
    if (!property)
        throw std::logic_error("no variable " + std::string(name));
    return property;
}

UProperty* ScriptTest::member(const UStruct* structType, std::string_view name) const {
    UProperty* property = structType->findProperty(Name(name));
    if (!property)
        throw std::logic_error("no member " + std::string(name));
    return property;
}

std::string ScriptTest::localText(std::string_view name, int32_t index) const {
    const UProperty* property = local(name);
    // Elements lie one after another: Numbers[2] starts two element sizes past the property's
    // offset. The index must stay below the property's dimension.
    return valueText(property, locals_.get() + property->offset + index * property->elementSize());
}

std::string ScriptTest::fieldText(std::string_view name, int32_t index) const {
    const UProperty* property = field(name);
    return valueText(property, thing->propertyBlock + property->offset + index * property->elementSize());
}

Frame& ScriptTest::load(const Bytecode& code) {
    // The bytes are copied into the function because frame.code is a plain pointer and the
    // Bytecode may be a temporary. Loading again replaces them, so pointers into the earlier code
    // must not be kept.
    runFunction->code = code.bytes();
    frame.code = runFunction->code.data();
    return frame;
}

void ScriptTest::run(const Bytecode& code) {
    runToEnd(load(code));
}

} // namespace hv::test
