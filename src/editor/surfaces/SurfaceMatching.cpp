/*
 * Grows, inverts and queries sets of surface indices of one model. The matching operations collect
 * keys from the selected surfaces, then insert the surfaces of the model that share them, so they
 * add to a selection and never remove from it. Group, brush and texture go through one template,
 * while item matching keeps two key sets of its own. Selected indices outside the surface array
 * contribute no key.
 */
#include "editor/surfaces/SurfaceSelection.h"

#include "brush/SurfaceAccess.h"
#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"

#include <optional>
#include <set>

namespace hv::editor {

namespace {

const BspSurf* surfaceOf(const UModel& model, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < model.surfs.size() ? &model.surfs[index] : nullptr;
}

// The Group of the surface's brush actor; nothing without an actor or when its block has no Group.
std::optional<Name> groupOf(const BspSurf& surf) {
    // Both tests have to come before the read below, which dereferences the actor and relies on
    // its block reaching that offset.
    if (surf.actor == nullptr || !blockHolds<Name>(*surf.actor, offsets::Actor::Group))
        return std::nullopt;
    return scriptValueAt<Name>(*surf.actor, offsets::Actor::Group);
}

// The one pattern of the matching operations: the keys of the selected surfaces, then every surface
// whose key is among them. `key` gives a surface's key or nothing.
template <class Key, class KeyOf>
void selectMatching(const UModel& model, SurfaceSelection& selection, KeyOf key) {
    std::set<Key> keys;
    for (int32_t s : selection)
        if (const BspSurf* surf = surfaceOf(model, s))
            if (std::optional<Key> k = key(*surf))
                keys.insert(*k);
    if (keys.empty())
        return;
    // The keys are complete before anything is inserted, so added surfaces bring in no new keys.
    // With textures A, B, A, C and surface 0 selected, the keys are {A} and the selection becomes
    // {0, 2}.
    for (size_t s = 0; s < model.surfs.size(); ++s) {
        const std::optional<Key> k = key(model.surfs[s]);
        if (k && keys.count(*k) != 0)
            selection.insert(static_cast<int32_t>(s));
    }
}

} // namespace

void selectAllSurfaces(const UModel& model, SurfaceSelection& selection) {
    // Indices rise, so the end is a good insertion hint; where some are already selected, the hint
    // costs time but not correctness.
    for (size_t s = 0; s < model.surfs.size(); ++s)
        selection.insert(selection.end(), static_cast<int32_t>(s));
}

void reverseSurfaceSelection(const UModel& model, SurfaceSelection& selection) {
    // Built apart because the lookups need the old selection until the loop ends: of five
    // surfaces, {1, 3} becomes {0, 2, 4}.
    SurfaceSelection reversed;
    for (size_t s = 0; s < model.surfs.size(); ++s)
        if (selection.count(static_cast<int32_t>(s)) == 0)
            reversed.insert(reversed.end(), static_cast<int32_t>(s));
    selection = std::move(reversed);
}

void selectMatchingGroups(const UModel& model, SurfaceSelection& selection) {
    selectMatching<Name>(model, selection, [](const BspSurf& surf) { return groupOf(surf); });
}

// Brush models and item names are tested independently: with item X of brush A and item Y of brush
// B selected, surfaces of item Y on brush A are taken too.
void selectMatchingItems(const UModel& model, SurfaceSelection& selection) {
    std::set<const UObject*> brushes;
    std::set<Name> items;
    for (int32_t s : selection)
        if (const Poly* poly = surfaceBrushPoly(model, s)) {
            // A non-null poly proves that s lies inside the surface array, so it can be indexed
            // directly here.
            brushes.insert(surfaceBrushModel(model.surfs[s]));
            items.insert(poly->itemName);
        }
    if (brushes.empty())
        return;
    for (size_t s = 0; s < model.surfs.size(); ++s)
        if (const Poly* poly = surfaceBrushPoly(model, static_cast<int32_t>(s)))
            if (brushes.count(surfaceBrushModel(model.surfs[s])) != 0 && items.count(poly->itemName) != 0)
                selection.insert(static_cast<int32_t>(s));
}

void selectMatchingBrush(const UModel& model, SurfaceSelection& selection) {
    selectMatching<const UObject*>(model, selection, [](const BspSurf& surf) {
        // Surfaces without an actor give no key, so they do not match one another.
        return surf.actor != nullptr ? std::optional<const UObject*>(surf.actor) : std::nullopt;
    });
}

// A null texture counts as a key here, so selecting one surface without a texture selects all such
// surfaces.
void selectMatchingTexture(const UModel& model, SurfaceSelection& selection) {
    selectMatching<const UObject*>(
        model, selection, [](const BspSurf& surf) { return std::optional<const UObject*>(surf.texture); });
}

SurfaceSelection surfacesUsingTexture(const UModel& model, const UObject* texture) {
    SurfaceSelection users;
    for (size_t s = 0; s < model.surfs.size(); ++s)
        if (model.surfs[s].texture == texture)
            users.insert(users.end(), static_cast<int32_t>(s));
    return users;
}

const Poly* surfaceBrushPoly(const UModel& model, int32_t surface) {
    const BspSurf* surf = surfaceOf(model, surface);
    const UModel* brush = surf != nullptr ? surfaceBrushModel(*surf) : nullptr;
    // The result points into the brush's own poly array, so it must not be held across a change to
    // that array.
    return brush != nullptr ? &brush->polys->polys[static_cast<size_t>(surf->brushPoly)] : nullptr;
}

} // namespace hv::editor
