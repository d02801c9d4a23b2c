#pragma once

#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace hv::test {

// The smallest Core package: it exports the class Object and nothing else.
PackageLayout coreLayout();

// Package files written into a temporary directory and registered by name, so
// that loading a package by name finds them.
class PackageFixture {
public:
    // Writes <name>.q and registers it under the name.
    std::filesystem::path add(std::string_view name, const PackageLayout& layout);
    // Writes the file without registering it.
    std::filesystem::path write(const std::string& fileName, const PackageLayout& layout) const;
    // Registers a Core package and bootstraps the core classes.
    void bootstrapCore();

    TempDir dir;
};

} // namespace hv::test
