#pragma once

// Building script classes, structs, functions and states in memory, for tests.
//
//     UClass* object = hv::test::makeObjectClass();            // Core.Object with Name, Class, Outer,
//     ObjectFlags hv::test::ClassBuilder actor("Actor", object);
//     actor.intProperty("Health").strProperty("Tag").dim(4).boolProperty("bHidden");
//     UStruct* vec = actor.structType("Vector").floatProperty("X").floatProperty("Y").build();
//     actor.structProperty("Location", vec);
//     actor.function("Add").param(PropertyKind::Int, "A").param(PropertyKind::Int, "B")
//         .returns(PropertyKind::Int).code({0x04, 0x0B}).build();
//     actor.state("Idle").function("Tick").build();
//     UClass* actorClass = actor.build();                         // laid out, bound, default object made
//     hv::test::valueOf<int32_t>(actorClass->defaultObject.get(), "Health") = 100;
//
// Every object made here is registered in the global object list (so it has an objectIndex, as bytecode
// and parameter code need) and lives, like the objects of the object system, until the reset.
// Declarations are chained in the order they are added; a field's outer is the struct it is declared in.

#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace hv::test {

// The package object of that name (a plain object without class or outer), made on first request.
UObject* package(std::string_view name);

// A registered object of type T, named, placed in `outer` and given `cls` as its class.
template <class T = UObject>
T* makeObject(std::string_view name, UObject* outer = nullptr, UClass* cls = nullptr);

// A registered property outside any struct: the element property of an array or fixed array.
UProperty* makeProperty(PropertyKind kind, std::string_view name = "", UObject* outer = nullptr);

// Appends a field to the end of a struct's children chain.
void appendChild(UStruct* owner, UField* field);

class StructBuilder;
class FunctionBuilder;

// Adds declarations to the struct under construction. Each property method appends a property; the
// modifiers that follow it (dim, flags, category) change that last property.
template <class Self> class FieldsBuilder {
public:
    Self& byteProperty(std::string_view name, UEnum* enumType = nullptr);
    Self& intProperty(std::string_view name);
    Self& boolProperty(std::string_view name);
    Self& floatProperty(std::string_view name);
    Self& nameProperty(std::string_view name);
    Self& strProperty(std::string_view name);
    Self& stringProperty(std::string_view name);
    Self& mapProperty(std::string_view name);
    Self& pointerProperty(std::string_view name);
    Self& objectProperty(std::string_view name, UClass* propertyClass = nullptr);
    Self& classProperty(std::string_view name, UClass* metaClass = nullptr);
    Self& structProperty(std::string_view name, UStruct* structType);
    Self& arrayProperty(std::string_view name, UProperty* inner);
    Self& fixedArrayProperty(std::string_view name, UProperty* inner, int32_t count);
    // Any kind, codes above 13 included.
    Self& property(PropertyKind kind, std::string_view name);

    Self& dim(int32_t arrayDim);
    Self& flags(uint32_t propertyFlags); // added to the flags the property has
    Self& category(std::string_view category);

    // Appends any field (an enum, a constant, a property made elsewhere) to the chain.
    Self& add(UField* field);
    UProperty* lastProperty() const { return last_; }

protected:
    explicit FieldsBuilder(UStruct* target) : target_(target) {}
    Self& self() { return static_cast<Self&>(*this); }

    UStruct* target_;
    UProperty* last_ = nullptr;
};

// A struct declared in `outer`, extending `super` when given.
class StructBuilder : public FieldsBuilder<StructBuilder> {
public:
    explicit StructBuilder(std::string_view name, UObject* outer = nullptr, UStruct* super = nullptr);
    // A struct declared inside `owner` and appended to its children.
    StructBuilder(UStruct* owner, std::string_view name, UStruct* super = nullptr);

    UStruct* get() const { return target_; }
    // Lays the struct out and returns it.
    UStruct* build();
};

// A function declared inside `owner` (a class or state) and appended to its children.
class FunctionBuilder : public FieldsBuilder<FunctionBuilder> {
public:
    FunctionBuilder(UStruct* owner, std::string_view name);

    // A parameter (flag 0x80), an out parameter (0x80 | 0x100), the return value "ReturnValue"
    // (0x80 | 0x400) or a local of one of the kinds without further data. Parameters of other kinds:
    // add the property, then flags(PropertyFlags::Parameter).
    FunctionBuilder& param(PropertyKind kind, std::string_view name);
    FunctionBuilder& outParam(PropertyKind kind, std::string_view name);
    FunctionBuilder& returns(PropertyKind kind);
    FunctionBuilder& local(PropertyKind kind, std::string_view name);

    FunctionBuilder& functionFlags(uint32_t flags); // added to the flags the function has
    FunctionBuilder& nativeIndex(uint16_t index);
    FunctionBuilder& overrides(UFunction* overridden);
    FunctionBuilder& code(std::initializer_list<uint8_t> bytes);
    FunctionBuilder& code(std::vector<uint8_t> bytes);

    UFunction* get() const { return static_cast<UFunction*>(target_); }
    // Lays the function out (which builds its parameters) and returns it.
    UFunction* build();
};

// A state declared inside `owner` (a class) and appended to its children, extending `parent` when given.
class StateBuilder : public FieldsBuilder<StateBuilder> {
public:
    StateBuilder(UStruct* owner, std::string_view name, UState* parent = nullptr);

    FunctionBuilder function(std::string_view name) { return FunctionBuilder(get(), name); }
    StateBuilder& probeMask(uint64_t mask);
    StateBuilder& ignoreMask(uint64_t mask);
    StateBuilder& stateFlags(uint32_t flags);
    StateBuilder& labelTableOffset(uint16_t offset);
    StateBuilder& code(std::vector<uint8_t> bytes);

    UState* get() const { return static_cast<UState*>(target_); }
    // Lays the state out and returns it; its functions are bound when its class is.
    UState* build();
};

// A class extending `super`. Its outer is `outer`, else the super class's outer, else the package "Test".
class ClassBuilder : public FieldsBuilder<ClassBuilder> {
public:
    explicit ClassBuilder(std::string_view name, UClass* super = nullptr, UObject* outer = nullptr);

    FunctionBuilder function(std::string_view name) { return FunctionBuilder(get(), name); }
    StateBuilder state(std::string_view name, UState* parent = nullptr) {
        return StateBuilder(get(), name, parent);
    }
    StructBuilder structType(std::string_view name, UStruct* super = nullptr) {
        return StructBuilder(get(), name, super);
    }
    ClassBuilder& classFlags(uint32_t flags);
    ClassBuilder& configName(std::string_view name);

    UClass* get() const { return static_cast<UClass*>(target_); }
    // Binds the class (its super class first): layout, function and state tables, default object.
    UClass* build();
};

// The root class "Object" of the package "Core", made once per process, with the built-in properties
// "Name", "Class", "Outer" and "ObjectFlags" at offsets 0, 8, 16 and 24 (size 32), installed as the object
// system's built-in properties so that objects get them written.
UClass* makeObjectClass();

// Element `index` of the named property of the object's block, as T. Throws std::logic_error when the
// object has no such element.
template <class T> T& valueOf(UObject* object, std::string_view property, int32_t index = 0) {
    uint8_t* at = object->propertyValue(Name(property), index);
    if (!at)
        throw std::logic_error("no property value " + std::string(property));
    return *reinterpret_cast<T*>(at);
}

// One value of a laid-out struct, initialised on construction and destroyed with the holder.
class StructValue {
public:
    explicit StructValue(const UStruct* type);
    ~StructValue();
    StructValue(const StructValue&) = delete;
    StructValue& operator=(const StructValue&) = delete;

    uint8_t* data() const { return bytes_.get(); }
    // Element `index` of the named member, as T; throws std::logic_error when there is none.
    template <class T> T& at(std::string_view member, int32_t index = 0) const {
        return *reinterpret_cast<T*>(address(member, index));
    }
    uint8_t* address(std::string_view member, int32_t index = 0) const;

private:
    const UStruct* type_;
    std::unique_ptr<uint8_t[]> bytes_;
};

template <class T> T* makeObject(std::string_view name, UObject* outer, UClass* cls) {
    auto* object = new T();
    object->name = Name(name);
    object->outer = outer;
    object->objectClass = cls;
    registerObject(object);
    return object;
}

} // namespace hv::test
