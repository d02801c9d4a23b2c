#pragma once

#include "compiler/ClassRegistry.h"

#include <string>
#include <vector>

namespace hv {
class UClass;
class UStruct;
} // namespace hv

namespace hv::compiler {

// A recorded #exec line and the class whose source holds it.
struct DirectiveLine {
    UClass* cls = nullptr;
    std::string line;
};

// What the classes of one package compile share: the class registry and the directive lines recorded in
// pass 0, which run between the passes.
class PackageCompiler {
public:
    // Brings the registry up to date with the objects made since its last scan and adds the struct.
    void registerStruct(UStruct* structType) { registry.scanAndAdd(structType); }

    ClassRegistry registry;
    std::vector<DirectiveLine> directives;
};

} // namespace hv::compiler
