/*
 * Applies the geometry functions, which take a BspModel and a bare polygon list, to a UModel whose
 * list lives in a separate Polys object. Each wrapper fetches that list through polysOf, which
 * gives null when there is no such object; only ensurePolys creates one.
 */
#include "package/resources/ModelPolys.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "geometry/CoplanarMerge.h"
#include "geometry/ModelTree.h"
#include "geometry/PolyBounds.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

namespace hv {

namespace {

std::vector<Poly>* polysOf(UModel& model) { return model.polys != nullptr ? &model.polys->polys : nullptr; }

} // namespace

UPolys* ensurePolys(UModel& model) {
    if (model.polys != nullptr)
        return model.polys;
    // The intrinsic class serves when no Engine.Polys class is found.
    UClass* polysClass = findClass("Engine.Polys");
    if (polysClass == nullptr)
        polysClass = intrinsicClass(Name("Polys"));
    UPolys* made = nullptr;
    if (model.outer != nullptr && polysClass != nullptr) {
        UObject* object = newObject(polysClass, model.outermost(), Name(), ObjectFlags::LevelObject);
        made = dynamic_cast<UPolys*>(object);
        if (made != nullptr)
            made->loaded = 1;
    }
    // On failure this stays null, so a later call tries again.
    model.polys = made;
    return made;
}

void createPolys(UModel& model) { ensurePolys(model); }

void emptyModel(UModel& model, bool all, bool polysToo) {
    // The cast selects the BspModel overload; without it the UModel overload, whose bool parameter
    // also accepts a pointer, would compete for the call.
    emptyModel(static_cast<BspModel&>(model), all, polysToo ? polysOf(model) : nullptr);
}

void updateBounds(UModel& model) { polysBounds(polysOf(model), model.boundingBox, model.boundingSphere); }

void mergeCoplanars(UModel& model, bool remapLinks, bool ignoreTextureAxes) {
    mergeCoplanars(polysOf(model), remapLinks, ignoreTextureAxes);
}

void buildBsp(BuildContext& build, UModel& model, BspSplitMode mode, int32_t balance, BspBuildKind kind) {
    buildBsp(build, static_cast<BspModel&>(model), polysOf(model), mode, balance, kind);
}

} // namespace hv
