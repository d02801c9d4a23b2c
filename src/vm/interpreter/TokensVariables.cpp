// Variables, array elements, struct members and assignment: the tokens that name storage and keep the
// frame's lvalue record.

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/ErrorReporting.h"
#include "vm/fast/PreparedCode.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ScratchValue.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/Tokens.h"

#include <algorithm>
#include <string>

namespace hv::tokens {

namespace {

int64_t extentOf(const UProperty* property) {
    return property->elementSize() * std::max<int64_t>(property->arrayDim, 1);
}

// True when `extent` bytes at `offset` lie inside storage of `size` bytes.
bool fitsIn(int64_t offset, int64_t extent, int64_t size) {
    return offset >= 0 && offset <= size && extent <= size - offset;
}

// True when every element of the property lies inside storage of `size` bytes.
bool fitsIn(const UProperty* property, int64_t size) {
    return fitsIn(property->offset, extentOf(property), size);
}

// The property a prepared operand slot holds when it still applies at the frame's position; the
// position is then moved past the operand.
UProperty* takePrepared(Frame& frame, const PreparedOperand* slot) {
    if (!vm::operandMatches(frame, slot))
        return nullptr;
    auto* property = static_cast<UProperty*>(const_cast<UObject*>(slot->object));
    if (property->offset != slot->offset)
        return nullptr;
    frame.code += 4;
    return property;
}

// Keeps a property operand found valid for `token` at the slot's place.
void prepare(PreparedOperand* slot, uint8_t token, uint32_t index, const UProperty* property,
             const UClass* owner) {
    if (!slot)
        return;
    *slot = {property, index, token, property->offset, extentOf(property), owner, nullptr};
}

// A property operand with its raw object index: throws when the operand names no property.
UProperty* readPropertyIndex(Frame& frame, uint8_t token, uint32_t& index) {
    index = frame.readU32();
    auto* property = dynamic_cast<UProperty*>(objectFromIndex(index));
    if (!property)
        throwInvalidOperand(frame, token);
    return property;
}

// True when the struct laid the property out: it is among the struct's properties under its own name.
bool laidOutBy(const UStruct* owner, const UProperty* property) {
    return owner && owner->findProperty(property->name) == property;
}

// Records the variable as the frame's lvalue and copies it to the result when wanted.
void nameVariable(Frame& frame, uint8_t* address, UProperty* property, void* result, const ResultType& type) {
    frame.lvalueAddress = address;
    frame.lvalueBase = address;
    frame.lvalueProperty = property;
    copyOut(frame, result, type, property, address);
}

// The property of an instance or default variable, checked against the object whose block it reads.
UProperty* readMemberOf(Frame& frame, const UObject* holder, uint8_t token) {
    PreparedOperand* slot = vm::preparedOperand(frame);
    if (vm::operandMatches(frame, slot) && holder && holder->propertyBlock && holder->objectClass) {
        auto* property = static_cast<UProperty*>(const_cast<UObject*>(slot->object));
        if (property->offset == slot->offset && fitsIn(slot->offset, slot->extent, holder->propertyBlockSize) &&
            (holder->objectClass == slot->holderClass || holder->objectClass->isChildOf(slot->owner))) {
            slot->holderClass = holder->objectClass;
            frame.code += 4;
            return property;
        }
    }
    uint32_t index = 0;
    UProperty* property = readPropertyIndex(frame, token, index);
    const auto* owner = dynamic_cast<const UClass*>(property->outer);
    if (!holder || !holder->propertyBlock || !holder->objectClass || !laidOutBy(owner, property) ||
        !holder->objectClass->isChildOf(owner) || !fitsIn(property, holder->propertyBlockSize))
        throwInvalidOperand(frame, token);
    prepare(slot, token, index, property, owner);
    return property;
}

// True when a variable of this property holds a value of the struct (or of one that extends it), so
// that a member's offset lies inside it.
bool holdsStruct(const UProperty* property, const UStruct* structType) {
    return property && property->kind == PropertyKind::Struct && property->structType &&
           property->structType->isChildOf(structType);
}

} // namespace

void localVariable(Frame& frame, UObject*, void* result, const ResultType& type) {
    const uint8_t token = frame.code[-1];
    PreparedOperand* slot = vm::preparedOperand(frame);
    if (frame.locals) {
        if (UProperty* property = takePrepared(frame, slot); property && property->outer == frame.node) {
            nameVariable(frame, frame.locals + property->offset, property, result, type);
            return;
        }
    }
    uint32_t index = 0;
    UProperty* property = readPropertyIndex(frame, token, index);
    if (!frame.locals || !frame.node || property->outer != frame.node || !laidOutBy(frame.node, property) ||
        !fitsIn(property, frame.node->size))
        throwInvalidOperand(frame, token);
    prepare(slot, token, index, property, nullptr);
    nameVariable(frame, frame.locals + property->offset, property, result, type);
}

void instanceVariable(Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (object && !object->propertyBlock)
        preloadObject(object);
    UProperty* property = readMemberOf(frame, object, token::InstanceVariable);
    nameVariable(frame, object->propertyBlock + property->offset, property, result, type);
}

void defaultVariable(Frame& frame, UObject* object, void* result, const ResultType& type) {
    UObject* defaults = object && object->objectClass ? object->objectClass->defaultObject.get() : nullptr;
    UProperty* property = readMemberOf(frame, defaults, token::DefaultVariable);
    nameVariable(frame, defaults->propertyBlock + property->offset, property, result, type);
}

void arrayElement(Frame& frame, UObject* object, void* result, const ResultType& type) {
    int32_t index = 0;
    stepFrame(frame, frame.object, &index, ResultType::bytes(sizeof index));
    frame.lvalueAddress = nullptr;
    frame.lvalueProperty = nullptr;
    stepFrame(frame, object, nullptr);
    UProperty* property = frame.lvalueProperty;
    if (!frame.lvalueAddress || !property)
        return;
    const int32_t count = property->arrayDim;
    if (count < 1)
        throwInvalidOperand(frame, token::ArrayElement);
    if (index < 0 || index >= count) {
        vm::scriptWarning(frame,
                          "array index out of bounds " + std::to_string(index) + "/" + std::to_string(count));
        index = index < 0 ? 0 : count - 1;
    }
    // From the variable's first element: an element of an element would lie past the variable's end.
    auto* first = static_cast<uint8_t*>(frame.lvalueBase ? frame.lvalueBase : frame.lvalueAddress);
    uint8_t* address = first + static_cast<int64_t>(index) * property->elementSize();
    frame.lvalueAddress = address;
    copyOut(frame, result, type, property, address);
}

void structMember(Frame& frame, UObject* object, void* result, const ResultType& type) {
    UProperty* member = readProperty(frame, token::StructMember);
    const auto* owner = dynamic_cast<const UStruct*>(member->outer);
    // Struct values are values of plain structs: not of functions, states or classes.
    if (dynamic_cast<const UFunction*>(owner) || dynamic_cast<const UState*>(owner))
        throwInvalidOperand(frame, token::StructMember);
    if (!laidOutBy(owner, member) || !fitsIn(member, owner->size))
        throwInvalidOperand(frame, token::StructMember);
    ScratchValue value(owner);
    frame.lvalueAddress = nullptr;
    stepFrame(frame, object, value.data(), ResultType::ofStruct(owner));
    uint8_t* memberAddress = nullptr;
    if (frame.lvalueAddress && holdsStruct(frame.lvalueProperty, owner))
        memberAddress = static_cast<uint8_t*>(frame.lvalueAddress) + member->offset;
    copyOut(frame, result, type, member, value.data() + member->offset);
    frame.lvalueAddress = memberAddress;
    frame.lvalueBase = memberAddress;
    frame.lvalueProperty = member;
}

void assignment(Frame& frame, UObject*, void*, const ResultType&) {
    frame.lvalueAddress = nullptr;
    frame.lvalueProperty = nullptr;
    stepFrame(frame, frame.object, nullptr);
    void* target = frame.lvalueAddress;
    UProperty* property = frame.lvalueProperty;
    if (!target || !property) {
        stepFrame(frame, frame.object, nullptr);
        return;
    }
    frame.skippedResult = nullptr;
    stepFrame(frame, frame.object, target, storageType(property));
    if (frame.skippedResult == target)
        property->resetValue(target);
    frame.skippedResult = nullptr;
}

} // namespace hv::tokens
