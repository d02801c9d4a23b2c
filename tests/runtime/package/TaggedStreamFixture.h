#pragma once

#include "core/UClass.h"
#include "package/Linker.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hv::test {

class StructValue;

// A class "Thing" with a property of every kind that a tag reaches (B byte, I int, Flag bool, F float,
// N name, S str, Arr an int of 65537 elements, Next int, V a Vector, P a Plane, Tex a Texture reference,
// AnyObject, TexClass a class of textures), and the package "Test" that streams of it are read from: a
// name for every property and struct, "Hello" and "Missing", and four exports whose slots hold made
// objects (1 the FireTexture "Fire", 2 the Sound "Beep", 3 the class FireTexture, 4 the class Sound), so
// references need no export creation. The loader's tests and the raw scan's share it.
class TaggedStream : public ::testing::Test {
protected:
    TaggedStream();

    int32_t n(const std::string& text) const { return names.at(text); }

    // The stream's bytes, a tag Next = 7 that shows where reading went on, and the terminator.
    std::vector<uint8_t> withTail(const PackageBytes& tags) const;

    // Reads the bytes into the value with the loader; returns where the reader stopped.
    uint64_t read(const std::vector<uint8_t>& bytes, StructValue& value);

    UClass *texture, *sound, *fireTexture, *cls;
    UStruct *vector, *plane;
    UObject *fireTex, *beep;
    std::map<std::string, int32_t> names;
    // The package's tables: tests may add exports with data and decode a file of their own from it.
    PackageLayout layout;
    int32_t classClass = 0; // the import of Core.Class
    std::unique_ptr<Linker> linker;
};

} // namespace hv::test
