/*
 * Packs the lightmaps of a model's surfaces into square pages and uploads each page as a texture.
 * A build drops the previous contents, places one lightmap per light map index and then the
 * variants, works out which zones see the animated ones, and uploads last, once every page is
 * final. Lightmaps with lights leave a record holding their samples, texels and bordered image.
 * The device is held by reference and must outlive the atlas, whose destructor deletes textures
 * through it.
 */
#include "render/lighting/LightmapAtlas.h"

#include "geometry/BspModel.h"
#include "package/resources/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

// The border copied from the edge samples on every side of a lightmap.
constexpr int32_t border = 2;

// A negative spacing is accepted; zero, infinities and NaN are not.
bool usableSpacing(float spacing) {
    return std::isfinite(spacing) && spacing != 0.0f;
}

} // namespace

LightmapAtlas::LightmapAtlas(RenderDevice& device, int32_t pageSize) : device_(device), pageSize_(pageSize) {}

LightmapAtlas::~LightmapAtlas() {
    clear();
}

void LightmapAtlas::clear() {
    // Page and overlay textures are merged so that one call deletes them all, and no call is made
    // when there are none.
    std::vector<uint32_t> textures = pageTextures_;
    textures.insert(textures.end(), overlayTextures_.begin(), overlayTextures_.end());
    if (!textures.empty())
        device_.deleteTextures(textures);
    pageTextures_.clear();
    overlayTextures_.clear();
    pages_.clear();
    entries_.clear();
    variants_.clear();
    variantIndex_.clear();
    animated_.clear();
    built_ = 0;
}

// Places a lightmap with its border on the current shelf of the last page. `entry` is written only
// on success, and its position is that of the first sample inside the border.
bool LightmapAtlas::allocate(int32_t width, int32_t height, AtlasEntry& entry) {
    // Computed in 64 bits so that adding the border cannot overflow.
    const int64_t W = static_cast<int64_t>(width) + 2 * border, H = static_cast<int64_t>(height) + 2 * border;
    if (width < 1 || height < 1 || pageSize_ < std::max(W, H))
        return false;
    // The first attempt uses the last page, the second a new one, where the size checked above
    // must fit. Earlier pages are not searched again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pages_.empty() || attempt == 1) {
            AtlasPage page;
            page.pixels.assign(static_cast<size_t>(pageSize_) * static_cast<size_t>(pageSize_) * 4, 0xFF);
            pages_.push_back(std::move(page));
        }
        // Taken after the push_back, which may move the pages.
        AtlasPage& page = pages_.back();
        // With a page of 256 and shelfX at 200, a lightmap 60 wide needs 64 and opens the next
        // shelf.
        if (page.shelfX + W > pageSize_) {
            page.shelfY += page.shelfHeight;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        if (page.shelfY + H <= pageSize_) {
            entry = {static_cast<int32_t>(pages_.size() - 1), page.shelfX + border, page.shelfY + border,
                     width, height};
            page.shelfX += static_cast<int32_t>(W);
            page.shelfHeight = std::max(page.shelfHeight, static_cast<int32_t>(H));
            return true;
        }
    }
    return false;
}

// Builds, places and draws the lightmap of one surface. `entry` refers into entries_ or variants_,
// so neither may grow during the call. A refused surface leaves it untouched.
void LightmapAtlas::addSurface(const BspModel& model, int32_t surface, const RgbColour& ambient,
                               const SurfaceTransform& transform, const std::vector<UObject*>* lights,
                               float time, AtlasEntry& entry, int32_t variant, std::vector<int32_t>* table) {
    // Everything that would make the build throw, divide by zero or allocate for a lightmap the page cannot
    // hold is refused here, before anything is built.
    if (!surfaceHasLightmap(model, surface))
        return;
    const int32_t lightMap = model.surfs[static_cast<size_t>(surface)].lightMap;
    const LightMapIndex& map = model.lightMaps[static_cast<size_t>(lightMap)];
    // Sample counts below 1 are raised to 1, and the 64-bit type keeps the product below from
    // overflowing.
    const int64_t width = std::max(1, map.samplesU), height = std::max(1, map.samplesV);
    if (!usableSpacing(map.spacingU) || !usableSpacing(map.spacingV) || width + 2 * border > pageSize_ ||
        height + 2 * border > pageSize_ || width * height > maxLightmapSamples)
        return;
    SurfaceLightmap lightmap = buildSurfaceLightmap(model, surface, ambient, transform, lights);
    if (!allocate(lightmap.width, lightmap.height, entry))
        return;
    std::vector<uint8_t> texels;
    updateSurfaceLightmap(lightmap, model, surface, texels, time);
    std::vector<uint8_t> image;
    expandLightmap(texels, lightmap.width, lightmap.height, image);
    const size_t rowBytes = static_cast<size_t>(lightmap.width + 2 * border) * 4;
    // Looked up only now because allocate may have added a page.
    AtlasPage& page = pages_[static_cast<size_t>(entry.page)];
    for (int32_t row = 0; row < lightmap.height + 2 * border; ++row) {
        // Byte offset of the row's left border pixel: with a page size of 256, an entry at (2, 2)
        // and row 1, it is 1024.
        const size_t at = (static_cast<size_t>(entry.y - border + row) * static_cast<size_t>(pageSize_) +
                           static_cast<size_t>(entry.x - border)) *
                          4;
        std::memcpy(page.pixels.data() + at, image.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    // Without lights there is nothing to animate, so the pixels on the page are all that is kept.
    if (lightmap.lights.empty())
        return;
    AnimatedLightmap record;
    record.surface = surface;
    record.lightMap = lightMap;
    record.variant = variant;
    // The moves come last because the code above still reads the lightmap's size, texels and
    // image.
    record.lightmap = std::move(lightmap);
    record.lastTexels = std::move(texels);
    record.image = std::move(image);
    animated_.push_back(std::move(record));
    // Variants pass no table, so a surface's slot always refers to its base record.
    if (table)
        (*table)[static_cast<size_t>(surface)] = static_cast<int32_t>(animated_.size() - 1);
}

void LightmapAtlas::build(const BspModel& model, const std::vector<RgbColour>& ambients,
                          const SurfaceTransform& transform, const std::vector<UObject*>* lights,
                          const std::vector<LightmapVariant>* variants, float time) {
    clear();
    built_ = 1;
    // Sized once for the whole build, which keeps the references handed to addSurface valid.
    entries_.assign(model.lightMaps.size(), AtlasEntry{});
    // Maps a surface to its record in animated_, or −1 when it has none.
    std::vector<int32_t> table(model.surfs.size(), -1);
    auto ambientOf = [&](int32_t s) {
        // Surfaces past the end of the list get black.
        return static_cast<size_t>(s) < ambients.size() ? ambients[static_cast<size_t>(s)] : RgbColour{};
    };
    auto lightMapOf = [&](int32_t s) {
        if (s < 0 || static_cast<size_t>(s) >= model.surfs.size())
            return -1;
        const int32_t l = model.surfs[static_cast<size_t>(s)].lightMap;
        return l >= 0 && static_cast<size_t>(l) < entries_.size() ? l : -1;
    };
    for (int32_t s = 0; static_cast<size_t>(s) < model.surfs.size(); ++s) {
        const int32_t l = lightMapOf(s);
        // Surfaces sharing a light map share one entry: the first that can be placed fills it, and
        // after a refusal the next one tries.
        if (l >= 0 && entries_[static_cast<size_t>(l)].page < 0)
            addSurface(model, s, ambientOf(s), transform, lights, time, entries_[static_cast<size_t>(l)], -1,
                       &table);
    }
    if (variants) {
        for (const LightmapVariant& v : *variants) {
            const int32_t l = lightMapOf(v.surface);
            if (l < 0)
                continue;
            const int32_t index = static_cast<int32_t>(variants_.size());
            // Light map 3 with key 5 becomes 773. The low byte is read back below as the zone.
            variants_.push_back({static_cast<uint64_t>(l) * 256u + v.key, {}});
            // Registered before the build, so a refused variant is still found but has an entry
            // without a placement.
            variantIndex_[variants_.back().key] = index;
            addSurface(model, v.surface, v.ambient, transform, lights, time, variants_.back().entry, index,
                       nullptr);
        }
    }
    // Zones that see an animated lightmap: the front zones of the nodes of its surface. A variant lights
    // its surface for one zone only, the one its key names.
    for (const BspNode& node : model.nodes) {
        if (node.surf < 0 || static_cast<size_t>(node.surf) >= table.size())
            continue;
        const int32_t record = table[static_cast<size_t>(node.surf)];
        // Nodes of the same surface add their zones together; the modulo keeps the shift within 64
        // bits.
        if (record >= 0)
            animated_[static_cast<size_t>(record)].zoneMask |= uint64_t{1} << (node.zone[1] % 64);
    }
    for (AnimatedLightmap& record : animated_) {
        // Applies only where the base surface has an animated record too; other variants keep the
        // mask they have.
        if (record.variant >= 0 && table[static_cast<size_t>(record.surface)] >= 0)
            record.zoneMask = uint64_t{1}
                              << ((variants_[static_cast<size_t>(record.variant)].key & 255u) % 64);
    }
    // Textures are created in page order, so an entry's page number also indexes pageTextures_
    // once the pages are gone.
    for (AtlasPage& page : pages_) {
        pageTextures_.push_back(device_.createTexture(pageSize_, page.pixels.data()));
        page.pixels = {};
    }
    pages_.clear();
}

} // namespace hv
