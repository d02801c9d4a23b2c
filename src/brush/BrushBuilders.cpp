/*
 * Hosts the script brush builders and keeps what they share in one registry. A caller gets the
 * classes from brushBuilderClasses, an object to set parameters on from transientObjectOf, names
 * the brush with setBuilderTarget and then calls runBrushBuilder. While Build runs, its natives
 * fill that object's state and finish into the target. A failed run returns false, and
 * brushBuilderError may hold the reason.
 */
#include "brush/BrushBuilders.h"

#include "brush/BuilderGeometry.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/calls/ScriptCall.h"
#include "vm/startup/LayerResets.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <unordered_map>

namespace hv {

namespace {

// The pointers are plain references that own nothing, which is why the reset has to drop them
// along with the objects.
struct BuilderRegistry {
    std::unordered_map<const UObject*, BrushBuilderState> states;
    std::unordered_map<const UClass*, UObject*> parameterObjects;
    UObject* target = nullptr;
    std::string error;
    bool nativesRegistered = false;
    // Package Editor failed to read: not tried again every frame.
    bool packageUnreadable = false;
    size_t packageLoads = 0;
};

BuilderRegistry& registry() {
    static BuilderRegistry instance;
    return instance;
}

// The brush layer's process-wide state is this registry. The maps are keyed by objects, whose addresses a
// later object system may reuse: the reset empties them (the package load count stays).
void resetBrushBuilders() {
    // Replacing the whole registry also clears nativesRegistered and packageUnreadable, so the
    // next brushBuilderClasses call registers the natives again and may retry the package.
    BuilderRegistry& r = registry();
    const size_t loads = r.packageLoads;
    r = BuilderRegistry();
    r.packageLoads = loads;
}

// Added wherever the builders are linked in.
const bool brushResetAdded = (addLayerReset(UpperLayer::Brush, &resetBrushBuilders), true);

constexpr const char* builderClassNames[] = {"CubeBuilder", "CylinderBuilder", "ConeBuilder", "SheetBuilder",
                                             "TetrahedronBuilder"};

} // namespace

BrushBuilderState& brushBuilderState(UObject* builder) {
    // The reference survives later insertions, as unordered_map does not move its elements, but
    // not a reset.
    return registry().states[builder];
}

void addBuilderPoly(UObject* builder, int32_t direction, const std::vector<int32_t>& indices, Name itemName,
                    uint32_t polyFlags) {
    BrushBuilderState& state = brushBuilderState(builder);
    // Tested before the append, so the list never grows past the limit. The text is stored before
    // the throw and so outlives the exception.
    if (state.polys.size() >= builderPolyLimit()) {
        const BuilderPolyLimitError limit(builderPolyLimit());
        registry().error = limit.what();
        throw limit;
    }
    state.polys.push_back(BuilderPoly{indices, direction, itemName, polyFlags});
}

std::vector<UClass*> brushBuilderClasses() {
    BuilderRegistry& r = registry();
    if (!r.nativesRegistered) {
        registerBrushBuilderNatives();
        r.nativesRegistered = true;
    }
    const Name package("Editor");
    if (findLinker(package) == nullptr) {
        if (r.packageUnreadable)
            return {};
        // Counted before the attempt, so failed loads are included.
        ++r.packageLoads;
        try {
            if (loadPackage(package) == nullptr)
                return {};
            flushLoadQueue();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot load package Editor: %s\n", e.what());
            // Set only by an exception, which may also come from the flush; a null from
            // loadPackage leaves it false, and the next call tries again.
            r.packageUnreadable = true;
            return {};
        }
    }
    const UClass* base = findClass("Editor.BrushBuilder");
    std::vector<UClass*> classes;
    if (base == nullptr)
        return classes;
    for (const char* name : builderClassNames) {
        UClass* cls = findClass(std::string("Editor.") + name);
        // A class with a listed name but another parent is left out.
        if (cls != nullptr && cls->isChildOf(base))
            classes.push_back(cls);
    }
    return classes;
}

size_t brushBuilderPackageLoads() {
    return registry().packageLoads;
}

UObject* transientObjectOf(UClass* cls) {
    if (cls == nullptr)
        return nullptr;
    // A reference to the map slot, so the assignment below is what keeps the object for later
    // calls.
    UObject*& object = registry().parameterObjects[cls];
    if (object == nullptr) {
        object = newObject(cls, findOrCreatePackage(Name("Transient")), Name(), 0);
        object->loaded = 1;
    }
    return object;
}

void setBuilderTarget(UObject* brush) {
    registry().target = brush;
}

UObject* builderTarget() {
    return registry().target;
}

bool runBrushBuilder(UObject* builder) {
    // Cleared ahead of every early return, so a run that never starts cannot show the previous
    // run's message.
    registry().error.clear();
    if (builder == nullptr)
        return false;
    vm::ScriptCall call;
    call.prepareEvent(builder, Name("Build"));
    if (!call.isValid())
        return false;
    call.invoke();
    // Only a bool result is read: another type's value need not be four bytes.
    const UProperty* result = call.function()->returnProperty;
    const void* value = call.returnValue();
    if (value == nullptr || result == nullptr || result->kind != PropertyKind::Bool)
        return false;
    // The bool is copied as four bytes, and any nonzero value counts as true.
    uint32_t flag = 0;
    std::memcpy(&flag, value, sizeof flag);
    return flag != 0;
}

std::string brushBuilderError() {
    // Returns a copy, which the next run's clear does not touch.
    return registry().error;
}

void setBrushBuilderError(std::string text) {
    registry().error = std::move(text);
}

} // namespace hv
