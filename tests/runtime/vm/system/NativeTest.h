#pragma once

#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/Vector.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/system/NativeParameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hv::test {

// Expressions for the native tables.
Bytecode intArg(int32_t value);
Bytecode floatArg(float value);
Bytecode byteArg(uint8_t value);
Bytecode boolArg(bool value);
Bytecode stringArg(std::string_view value);
Bytecode nameArg(std::string_view value);
Bytecode vectorArg(const Vector& v);
Bytecode rotatorArg(const Rotator& r);
Bytecode objectArg(const UObject* value);
// An optional parameter left out.
Bytecode skippedArg();
// A colour's four bytes, R first, as the one 32-bit constant the parameter is read from.
Bytecode colourArg(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// A direct native call with its arguments and the end of its parameters.
Bytecode nativeCall(uint16_t index, std::initializer_list<Bytecode> arguments = {});
// A call of a function (a native found by name) with its arguments.
Bytecode functionCall(const UFunction* function, std::initializer_list<Bytecode> arguments = {});

// The system natives registered, the structs Vector and Rotator on the root class, and an object of the
// class "Thing" whose code the frame runs. Thing's variables: Count int, Ratio float, Small byte, Flag bool,
// Tag name, Label string, Other object, Position, AxisA, AxisB, AxisC Vector, Turn Rotator, Numbers int[4].
class NativeTest : public ::testing::Test {
protected:
    NativeTest();

    UProperty* field(std::string_view name) const;
    Bytecode var(std::string_view name) const;
    template <class T> T& value(std::string_view name, int32_t index = 0) {
        return valueOf<T>(thing, name, index);
    }

    // Declares a native of the root class by number, so that a call of it may stand where a typed value is
    // expected, as the script packages declare every native.
    UFunction* declareNative(uint16_t index, PropertyKind returns);
    // Declares a native function found by class and function name: returning nothing, a value of a kind,
    // or a struct value.
    UFunction* declareNamed(UClass* cls, std::string_view name);
    UFunction* declareNamed(UClass* cls, std::string_view name, PropertyKind returns);
    UFunction* declareNamed(UClass* cls, std::string_view name, UStruct* returns);

    // Points the frame at the code.
    Frame& load(const Bytecode& code);
    // Evaluates one expression against Thing into a T.
    template <class T> T eval(const Bytecode& expression) {
        T value{};
        stepFrame(load(expression), thing, &value);
        EXPECT_EQ(frame.peekToken(), -1) << "the expression was not read whole";
        return value;
    }
    // Runs one expression as a statement, its value unwanted.
    void exec(const Bytecode& expression);

    UClass* objectClass = nullptr;
    UStruct* vectorStruct = nullptr;
    UStruct* rotatorStruct = nullptr;
    UClass* thingClass = nullptr;
    UFunction* runFunction = nullptr;
    UObject* thing = nullptr;
    Frame frame;
};

} // namespace hv::test
