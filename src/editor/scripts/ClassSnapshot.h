#pragma once

// A class's own compiled state kept while a compile run replaces it: taken before anything is compiled,
// put back after a failure, read by the migration after a success.

#include "core/Name.h"
#include "core/UClass.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace hv {
class UFunction;
class UProperty;
class UTextBuffer;
} // namespace hv

namespace hv::editor {

struct ClassSnapshot {
    UField* superField = nullptr;
    UField* next = nullptr;
    UTextBuffer* scriptText = nullptr;
    UField* children = nullptr;
    Name declaredName;
    int32_t line = 0;
    int32_t textPos = 0;
    std::vector<uint8_t> code;
    std::vector<UProperty*> properties;
    std::vector<UProperty*> destructibleProperties;
    int64_t size = 0;
    int64_t alignment = 1;
    uint8_t linked = 0;
    uint64_t probeMask = 0;
    uint64_t ignoreMask = 0;
    uint16_t labelTableOffset = 0;
    uint32_t stateFlags = 0;
    std::unordered_map<Name, UFunction*> stateFunctions;
    uint32_t classFlags = 0;
    std::array<uint32_t, 4> guid{};
    std::vector<UClass::Dependency> dependencies;
    std::vector<Name> packageImports;
    UClass* classWithin = nullptr;
    Name configName;
    // The class owns its default object; from the reset on the snapshot does, until the restore gives it
    // back (a failure) or the object list keeps it, pending kill (a success).
    UObject* defaultObject = nullptr;
    std::unordered_map<Name, UFunction*> classFunctions;
    std::unordered_map<Name, UState*> states;
    uint32_t objectFlags = 0;
    std::vector<UObject*> subObjects;
};

using ClassSnapshots = std::map<UClass*, ClassSnapshot>;

ClassSnapshot takeSnapshot(const UClass& cls);
// Each live object goes to the snapshot of the first marked class in its outer chain.
void collectSubObjects(ClassSnapshots& snapshots, const std::set<UClass*>& marked);
// Sets the class's members and default object aside and empties its layout for the compiler.
void resetForCompiling(UClass& cls, ClassSnapshot& snapshot);
// Marks pending kill what was made after the watermark for the classes, or for classes made in the
// packages.
void discardNewObjects(size_t watermark, std::set<UClass*> classes, const std::vector<UObject*>& packages);
// Puts the class back as the snapshot found it, its set-aside members alive again.
void restoreSnapshot(UClass& cls, ClassSnapshot& snapshot);

} // namespace hv::editor
