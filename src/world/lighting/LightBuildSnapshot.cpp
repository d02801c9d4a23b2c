/*
 * Copies state out by value when constructed and writes it back on request: whole lighting arrays
 * and per-surface and per-poly indices for models, raw bytes by offset for actor properties.
 * Nothing is undone unless restore is called, and restore leaves the copies in place. The entries
 * hold plain pointers, so the models and actors must outlive the snapshot.
 */
#include "world/lighting/LightBuildSnapshot.h"

#include "core/Vector.h"
#include "package/ExportObjects.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <cstring>

namespace hv {

LightBuildSnapshot::LightBuildSnapshot(const ULevel& level, UModel& model, const std::vector<UObject*>& movers) {
    keepModel(model);
    for (UObject* actor : level.actors) {
        if (actor == nullptr || actor->propertyBlock == nullptr)
            continue;
        // The flags are kept as whole 32-bit words, the width in which gatherLights writes
        // bLightChanged and bNoDelete.
        keepProperty(*actor, offsets::Actor::bLightChanged, sizeof(uint32_t));
        keepProperty(*actor, offsets::Actor::bNoDelete, sizeof(uint32_t));
        keepProperty(*actor, offsets::Actor::bDynamicLight, sizeof(uint32_t));
    }
    for (UObject* mover : movers) {
        keepProperty(*mover, offsets::Mover::WorldRaytraceKey, sizeof(uint8_t));
        keepProperty(*mover, offsets::Mover::BrushRaytraceKey, sizeof(uint8_t));
        keepProperty(*mover, offsets::Actor::Location, sizeof(Vector));
        keepProperty(*mover, offsets::Actor::Rotation, sizeof(Rotator));
        keepProperty(*mover, offsets::Mover::SavedPos, sizeof(Vector));
        keepProperty(*mover, offsets::Mover::SavedRot, sizeof(Rotator));
        // Loaded here as the build would load it, so that what is kept is what the build changes.
        UModel* brush = brushModelOf(*mover);
        if (brush == nullptr)
            continue;
        preloadObject(brush);
        preloadObject(brush->polys);
        keepModel(*brush);
    }
}

void LightBuildSnapshot::keepModel(UModel& model) {
    ModelLighting kept{&model, model.lightMaps, model.lightBits, model.lights, {}, {}};
    kept.surfLightMaps.reserve(model.surfs.size());
    for (const BspSurf& surf : model.surfs)
        kept.surfLightMaps.push_back(surf.lightMap);
    if (model.polys != nullptr)
        for (const Poly& poly : model.polys->polys)
            kept.polyRecords.push_back(poly.brushPoly);
    models_.push_back(std::move(kept));
}

void LightBuildSnapshot::keepProperty(UObject& actor, uint64_t offset, size_t size) {
    // A property that does not fit wholly in the block is skipped without a word. Testing the
    // offset first keeps the subtraction from wrapping: in a block of 100 bytes, 12 bytes at
    // offset 96 are refused because only 4 remain. The restore relies on this test and makes none
    // of its own, so a block must not shrink in between.
    if (actor.propertyBlock == nullptr || actor.propertyBlockSize < 0 ||
        offset > static_cast<uint64_t>(actor.propertyBlockSize) ||
        size > static_cast<uint64_t>(actor.propertyBlockSize) - offset)
        return;
    const uint8_t* at = actor.propertyBlock + offset;
    properties_.push_back({&actor, offset, std::vector<uint8_t>(at, at + size)});
}

void LightBuildSnapshot::restore() const {
    // Later entries first: a brush model shared by two movers ends as it was before either.
    for (auto kept = models_.rbegin(); kept != models_.rend(); ++kept) {
        UModel& model = *kept->model;
        model.lightMaps = kept->lightMaps;
        model.lightBits = kept->lightBits;
        model.lights = kept->lights;
        // Bounded by both counts, so surfaces added since the copy keep their own lightMap and
        // removed ones are not touched.
        for (size_t s = 0; s < model.surfs.size() && s < kept->surfLightMaps.size(); ++s)
            model.surfs[s].lightMap = kept->surfLightMaps[s];
        if (model.polys != nullptr)
            for (size_t p = 0; p < model.polys->polys.size() && p < kept->polyRecords.size(); ++p)
                model.polys->polys[p].brushPoly = kept->polyRecords[p];
    }
    // Newest first here too: if a property was kept twice, the bytes taken first are written last
    // and win.
    for (auto kept = properties_.rbegin(); kept != properties_.rend(); ++kept)
        std::memcpy(kept->actor->propertyBlock + kept->offset, kept->bytes.data(), kept->bytes.size());
}

} // namespace hv
