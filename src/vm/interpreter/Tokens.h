#pragma once

// The interpreter's token handlers, one family per file. Each runs with the frame positioned after its
// token byte, reads its operands, evaluates its sub-expressions and writes its value to `result` when
// that is set and `type` takes it.

#include "vm/interpreter/ResultType.h"

#include <cstdint>
#include <cstring>

namespace hv {

class UFunction;
class UObject;
class UProperty;
struct Frame;

namespace tokens {

using Handler = void (*)(Frame& frame, UObject* object, void* result, const ResultType& type);

// Throws when storage of type `storage` cannot take a value of type `value`.
void checkResult(const Frame& frame, const ResultType& storage, const ResultType& value);

// What a call token does once it has found its function, with the frame at the first argument: makes sure
// the function's value fits the result, then calls it (a null function drops the arguments).
void callFound(Frame& frame, UObject* object, UFunction* function, void* result, const ResultType& type);

// Writes a value of plain bytes, a reference or a name to the result when it is wanted.
template <class T>
void deliver(const Frame& frame, void* result, const ResultType& type, const ResultType& valueType,
             const T& value) {
    if (!result)
        return;
    checkResult(frame, type, valueType);
    std::memcpy(result, &value, sizeof value);
}

// Copies one element of the property from `source` to the result when it is wanted. A struct value
// given to storage of a struct it extends is copied as that struct, whose members it begins with.
void copyOut(const Frame& frame, void* result, const ResultType& type, const UProperty* property,
             const void* source);

// A property operand: throws when the operand names no property.
UProperty* readProperty(Frame& frame, uint8_t token);

// Counts one jump for the runaway check.
void countJump(Frame& frame);

// Variables (TokensVariables.cpp).
void localVariable(Frame&, UObject*, void*, const ResultType&);
void instanceVariable(Frame&, UObject*, void*, const ResultType&);
void defaultVariable(Frame&, UObject*, void*, const ResultType&);
void arrayElement(Frame&, UObject*, void*, const ResultType&);
void structMember(Frame&, UObject*, void*, const ResultType&);
void assignment(Frame&, UObject*, void*, const ResultType&);

// Control flow (TokensFlow.cpp).
void returnToken(Frame&, UObject*, void*, const ResultType&);
void switchToken(Frame&, UObject*, void*, const ResultType&);
void jump(Frame&, UObject*, void*, const ResultType&);
void jumpIfNot(Frame&, UObject*, void*, const ResultType&);
void stop(Frame&, UObject*, void*, const ResultType&);
void assertToken(Frame&, UObject*, void*, const ResultType&);
void caseToken(Frame&, UObject*, void*, const ResultType&);
void gotoLabel(Frame&, UObject*, void*, const ResultType&);
void evaluateString(Frame&, UObject*, void*, const ResultType&);
void nothing(Frame&, UObject*, void*, const ResultType&);
void endOfParameters(Frame&, UObject*, void*, const ResultType&);
void invalidToken(Frame&, UObject*, void*, const ResultType&);

// Contexts and calls (TokensCalls.cpp).
void objectContext(Frame&, UObject*, void*, const ResultType&);
void classContext(Frame&, UObject*, void*, const ResultType&);
void virtualCall(Frame&, UObject*, void*, const ResultType&);
void finalCall(Frame&, UObject*, void*, const ResultType&);
void globalCall(Frame&, UObject*, void*, const ResultType&);
void nativeCall(Frame& frame, UObject* object, void* result, const ResultType& type, uint32_t nativeIndex);

// Constants (TokensConstants.cpp).
void intConstant(Frame&, UObject*, void*, const ResultType&);
void floatConstant(Frame&, UObject*, void*, const ResultType&);
void stringConstant(Frame&, UObject*, void*, const ResultType&);
void objectConstant(Frame&, UObject*, void*, const ResultType&);
void nameConstant(Frame&, UObject*, void*, const ResultType&);
void rotatorConstant(Frame&, UObject*, void*, const ResultType&);
void vectorConstant(Frame&, UObject*, void*, const ResultType&);
void byteConstant(Frame&, UObject*, void*, const ResultType&);
void intZero(Frame&, UObject*, void*, const ResultType&);
void intOne(Frame&, UObject*, void*, const ResultType&);
void trueConstant(Frame&, UObject*, void*, const ResultType&);
void falseConstant(Frame&, UObject*, void*, const ResultType&);
void noObject(Frame&, UObject*, void*, const ResultType&);
void intConstantByte(Frame&, UObject*, void*, const ResultType&);
void wideStringConstant(Frame&, UObject*, void*, const ResultType&);
void self(Frame&, UObject*, void*, const ResultType&);

// Objects, casts and struct comparison (TokensObjects.cpp).
void newObject(Frame&, UObject*, void*, const ResultType&);
void classCast(Frame&, UObject*, void*, const ResultType&);
void objectCast(Frame&, UObject*, void*, const ResultType&);
void structEqual(Frame&, UObject*, void*, const ResultType&);
void structNotEqual(Frame&, UObject*, void*, const ResultType&);

// Conversions 0x39 to 0x5A (TokensConversions.cpp); the token is the byte before the position.
void conversion(Frame&, UObject*, void*, const ResultType&);

} // namespace tokens

} // namespace hv
