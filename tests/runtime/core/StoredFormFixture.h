#pragma once

#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UTextBuffer.h"
#include "package/Linker.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hv::test {

// A package "Test" whose export slots hold objects made in memory, so that stored references resolve
// without export creation, and whose name table holds the names the records use.
class StoredForm : public ::testing::Test {
protected:
    // Export references, and an import whose package has no file.
    static constexpr int32_t colorsRef = 1;  // an enum
    static constexpr int32_t textureRef = 2; // a class with an int property "Size", default 5
    static constexpr int32_t vectorRef = 3;  // a struct
    static constexpr int32_t innerRef = 4;   // an int property
    static constexpr int32_t textRef = 5;    // a text buffer
    static constexpr int32_t plainRef = 6;   // a plain object: of none of the classes a record asks for
    static constexpr int32_t tickRef = 7;    // a function
    static constexpr int32_t farRef = 70;    // the texture class again: two compact bytes
    static constexpr int32_t lostRef = -2;

    StoredForm();

    // The index of a name of the table.
    int32_t n(const std::string& text) const { return names.at(text); }

    // Reads the bytes into the object with its serialize; returns the exception's message, or "" when
    // none. `consumed` tells where the reader stopped.
    std::string read(UObject& object, const PackageBytes& bytes);
    // A struct record up to and including its script size: script text, children "Inner", declared
    // name "Move", line 12, text position 345.
    PackageBytes structHead(uint32_t scriptSize) const;

    UEnum* colors;
    UClass* texture;
    UStruct* vector;
    UProperty* inner;
    UTextBuffer* text;
    UObject* plain;
    UFunction* tick;
    std::map<std::string, int32_t> names;
    std::unique_ptr<Linker> linker;
    uint64_t consumed = 0;
};

} // namespace hv::test
