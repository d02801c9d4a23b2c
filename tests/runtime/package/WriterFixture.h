#pragma once

#include "PackageFixture.h"

#include "core/Name.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace hv {
class Linker;
class PackageWriter;
class UClass;
class UObject;
} // namespace hv

namespace hv::test {

// What written packages refer to: Core bootstrapped, the built-in properties of Core.Object not stored, the meta classes "Core.Class", "Core.State" and
// "Core.Package" built in memory, and a package "Engine" registered with a file of its own and opened,
// so that objects in it can be imported. Objects made here have a class, as imported objects must.
class WriterWorld {
public:
    WriterWorld();

    // A registered object of the class in the outer, with its property block made from the class.
    UObject* object(const char* name, UObject* outer, UClass* cls) const;
    // A class built from the builder (laid out and bound), given Core.Class as its class.
    UClass* finish(class ClassBuilder& builder) const;

    // Writes the package under the temporary directory; fails the test when the write fails.
    std::filesystem::path write(PackageWriter& writer, const std::string& fileName = "Game.q") const;

    PackageFixture packages;
    UClass* objectClass;
    UClass* classClass;
    UClass* stateClass;
    UClass* packageClass;
    UObject* engine; // the package object "Engine"
};

// The file's bytes, the GUID zeroed.
std::vector<uint8_t> maskedFile(const std::filesystem::path& path);

// Opens a written package under the name, with the imports of the given objects bound to them by object
// name, as resolving them through their packages would.
Linker* openWritten(Name package, const std::filesystem::path& path, std::initializer_list<UObject*> imports);

// The names of a package file, in table order.
std::vector<std::string> nameTexts(const std::filesystem::path& path);

} // namespace hv::test
