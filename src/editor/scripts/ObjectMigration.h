#pragma once

// Live objects of recompiled classes moved to the new layouts, and the checks that must pass first.

#include "editor/scripts/ClassSnapshot.h"

#include <string>
#include <vector>

namespace hv {
class UProperty;
} // namespace hv

namespace hv::editor {

// True when values of the old property can be copied into the new one: the same kind and element size,
// arrays of compatible elements, structs of the same member layout, references whose new class is the
// old one or one of its ancestors.
bool propertiesCompatible(const UProperty* oldProperty, const UProperty* newProperty);

// True when two laid-out property lists place the same values alike: the same length and, position by
// position, the same name, offset, kind, element size and arrayDim, nested structs alike.
bool sameLayout(const std::vector<UProperty*>& a, int64_t sizeA, const std::vector<UProperty*>& b, int64_t sizeB);

// The error lines that forbid migrating: a changed class with a live subclass that was not compiled, a
// property that native code reads through a bound offset removed or changed. Empty when it may go on.
std::vector<std::string> migrationBlockers(const std::vector<UClass*>& compiled, const ClassSnapshots& snapshots);

// Gives every live instance of the marked classes a block in its class's new layout, keeping the values
// of the properties that survived; returns the native-class warnings. Then binds the offset slots of the
// compiled classes again.
std::vector<std::string> migrateObjects(const std::vector<UClass*>& compiled, const std::set<UClass*>& marked,
                                        ClassSnapshots& snapshots);

} // namespace hv::editor
