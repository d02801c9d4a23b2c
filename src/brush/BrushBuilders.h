#pragma once

#include "brush/BuilderPoly.h"
#include "core/Name.h"
#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The native side of the script brush builders: classes of package Editor derived from BrushBuilder that
// compute their geometry in their script event Build through the natives of class BrushBuilder. All state
// is process-wide and used on the main thread only; the object system's reset forgets it.
namespace hv {

class UClass;
class UObject;

// What one builder object is collecting.
struct BrushBuilderState {
    std::vector<Vector> vertices;
    std::vector<BuilderPoly> polys;
    Name group;
    bool mergeCoplanars = false;
};

// The 13 natives of class "BrushBuilder", by name.
void registerBrushBuilderNatives();

// The state of a builder object, made empty on first use.
BrushBuilderState& brushBuilderState(UObject* builder);
// Appends a poly with a copy of the indices (stored unchanged) to the builder's state. Past the build's
// poly bound it throws BuilderPolyLimitError, whose text becomes the builder error text.
void addBuilderPoly(UObject* builder, int32_t direction, const std::vector<int32_t>& indices, Name itemName,
                    uint32_t polyFlags);

// The builder classes of package Editor that derive from Editor.BrushBuilder, in their fixed order
// (CubeBuilder, CylinderBuilder, ConeBuilder, SheetBuilder, TetrahedronBuilder), missing ones skipped;
// empty when the package cannot be loaded. The first call registers the natives whatever follows. Meant
// to run every frame: once the package is loaded a call loads nothing.
std::vector<UClass*> brushBuilderClasses();
// How many times brushBuilderClasses has loaded package Editor (or tried to).
size_t brushBuilderPackageLoads();

// The one parameter object of a builder class, made on first request in package "Transient" and kept;
// null for a null class.
UObject* transientObjectOf(UClass* cls);

// The brush actor EndBrush writes into; kept after a run.
void setBuilderTarget(UObject* brush);
UObject* builderTarget();
// Runs the object's Build event. Empties the builder error text first; true when Build returned true.
bool runBrushBuilder(UObject* builder);
// What the last run's BadParameters (or refused geometry) said; empty when nothing.
std::string brushBuilderError();
void setBrushBuilderError(std::string text);

} // namespace hv
