#pragma once

#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace hv::test {

// A registered object of the class with a copy of its defaults, as the object system makes one.
UObject* instantiate(UClass* cls, std::string_view name);

// The value of one element of a property as text: numbers in decimal ("%g" for floats), bools as 0 or 1,
// names and strings as their text, objects by name (None for null), structs as (member,member,...).
std::string valueText(const UProperty* property, const void* element);

// A class "Thing" in the package "Test" with a variable of every basic kind, a function "Run" whose
// locals have the same names and kinds (and an int return value), two objects of the class, and a
// frame that runs assembled code as Run's body on the first object.
//
// Variables (instance and local): Count int, Ratio float, Label string, Flag bool, Tag name, Other object,
// Kind class, Small byte, Numbers int[4], Position Vector {X, Y, Z floats}, Pair Tagged {Text string,
// Value int}. Thing's defaults: Count 7, Label "default".
class ScriptTest : public ::testing::Test {
protected:
    ScriptTest();
    ~ScriptTest() override;

    UProperty* local(std::string_view name) const;
    UProperty* field(std::string_view name) const;
    UProperty* member(const UStruct* structType, std::string_view name) const;
    std::string localText(std::string_view name, int32_t index = 0) const;
    std::string fieldText(std::string_view name, int32_t index = 0) const;
    template <class T> T& localValue(std::string_view name, int32_t index = 0) {
        const UProperty* property = local(name);
        return *reinterpret_cast<T*>(locals_.get() + property->offset + index * property->elementSize());
    }
    template <class T> T& fieldValue(std::string_view name, int32_t index = 0) {
        return valueOf<T>(thing, name, index);
    }

    // Makes the code Run's body and points the frame at its start.
    Frame& load(const Bytecode& code);
    // Loads the code and runs it to its end.
    void run(const Bytecode& code);

    UClass* objectClass = nullptr;
    UStruct* vectorStruct = nullptr;
    UStruct* taggedStruct = nullptr;
    UClass* thingClass = nullptr;
    UFunction* runFunction = nullptr;
    UObject* thing = nullptr;
    UObject* other = nullptr;
    Frame frame;

private:
    std::unique_ptr<uint8_t[]> locals_;
};

} // namespace hv::test
