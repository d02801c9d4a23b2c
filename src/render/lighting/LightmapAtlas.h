#pragma once

#include "render/lighting/LightColour.h"
#include "render/lighting/SurfaceLightmap.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace hv {

struct BspModel;
struct BspSurf;
class RenderDevice;
class UObject;

// Where a lightmap's interior lies in the atlas.
struct AtlasEntry {
    int32_t page = -1; // −1 while not placed
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// An extra placement of a lightmap, lit with another ambient colour.
struct AtlasVariant {
    uint64_t key = 0; // lightmap index × 256 + key byte
    AtlasEntry entry;
};

// A page while it is being filled: RGBA pixels and the open shelf.
struct AtlasPage {
    std::vector<uint8_t> pixels;
    int32_t shelfX = 0;
    int32_t shelfY = 0;
    int32_t shelfHeight = 0;
};

// A lightmap with light entries, kept to be re-evaluated.
struct AnimatedLightmap {
    int32_t surface = 0;
    int32_t lightMap = 0;
    int32_t variant = -1; // −1 for the lightmap's own entry
    SurfaceLightmap lightmap;
    uint64_t zoneMask = 0;
    uint64_t lastFrameKey = 0;
    std::vector<uint8_t> lastTexels;
    std::vector<uint8_t> image;
};

// A second lighting of a surface's lightmap, with an ambient colour of its own.
struct LightmapVariant {
    int32_t surface = 0;
    uint8_t key = 0;
    RgbColour ambient;
};

// The lightmaps of one model packed into square RGBA pages on the device: shelf packing with a 2-pixel
// border around each, pages white until written. Lightmaps with light entries stay in memory and are
// re-uploaded, as one rectangle, when their texels change.
class LightmapAtlas {
public:
    // filter(surface index, zone mask): whether an animated lightmap is seen by the view being drawn.
    using ZoneFilter = std::function<bool(int32_t, uint64_t)>;

    LightmapAtlas(RenderDevice& device, int32_t pageSize);
    ~LightmapAtlas();
    LightmapAtlas(const LightmapAtlas&) = delete;
    LightmapAtlas& operator=(const LightmapAtlas&) = delete;

    // Rebuilds everything for the model: one placement per lightmap record (surfaces sharing a record
    // share it), then one per variant; the pages become device textures. Ambient colours are per surface,
    // black past the end of the list. A surface with indices out of range, a zero or non-finite sample
    // spacing, or a lightmap too large for a page is left unplaced.
    void build(const BspModel& model, const std::vector<RgbColour>& ambients,
               const SurfaceTransform& transform, const std::vector<UObject*>* lights,
               const std::vector<LightmapVariant>* variants, float time);
    // Deletes the device textures and forgets everything.
    void clear();
    int32_t isBuilt() const { return built_; }

    // Places a w × h interior (plus its border) on the last page or on a new one.
    bool allocate(int32_t width, int32_t height, AtlasEntry& entry);
    // Builds, places and draws one surface's lightmap into `entry`; keeps it when it has light entries,
    // noting its record in table[surface] when a table is given.
    void addSurface(const BspModel& model, int32_t surface, const RgbColour& ambient,
                    const SurfaceTransform& transform, const std::vector<UObject*>* lights, float time,
                    AtlasEntry& entry, int32_t variant, std::vector<int32_t>* table);

    // The lightmap's own entry for a negative key, else its variant of (key mod 256) when there is one;
    // null for a lightmap index out of range.
    const AtlasEntry* findEntry(int32_t lightMap, int32_t key) const;
    // Page and normalised page coordinates of a point of the surface; false when it is not placed.
    bool lightmapCoordinates(const BspModel& model, int32_t surface, const Vector& point, float& s, float& t,
                             int32_t& page, int32_t key) const;
    // Re-evaluates the animated lightmaps the filter passes, once per frame key, uploading those whose
    // texels changed.
    void updateAnimated(const BspModel& model, uint64_t frameKey, const ZoneFilter& filter, float time);
    // Writes an additive image over the surface's lightmap and its variants, on the overlay pages.
    void setSurfaceOverlay(const BspSurf& surface, int32_t width, int32_t height,
                           const std::vector<uint8_t>& texels);

    uint32_t pageTexture(int32_t page) const;
    uint32_t overlayTexture(int32_t page) const;

    int32_t pageSize() const { return pageSize_; }
    const std::vector<AtlasEntry>& entries() const { return entries_; }
    const std::vector<AtlasVariant>& variants() const { return variants_; }
    const std::vector<AnimatedLightmap>& animated() const { return animated_; }

private:
    RenderDevice& device_;
    int32_t pageSize_;
    int32_t built_ = 0;
    std::vector<AtlasEntry> entries_;
    std::vector<AtlasVariant> variants_;
    std::unordered_map<uint64_t, int32_t> variantIndex_;
    std::vector<AtlasPage> pages_;
    std::vector<uint32_t> pageTextures_;
    std::vector<uint32_t> overlayTextures_;
    std::vector<AnimatedLightmap> animated_;
    std::vector<uint8_t> scratchImage_;
    std::vector<uint8_t> scratchTexels_;
};

} // namespace hv
