/*
 * Serves a built atlas: it turns surface points into page coordinates, re-uploads animated
 * lightmaps and writes overlays. Each path goes from a lightmap index or record to an AtlasEntry,
 * whose page number then picks the device texture. Uploads go through expandLightmap, so the image
 * sent is larger than the entry's interior by the border on each side. The scratch vectors are
 * members shared between calls, and their contents mean nothing once a call returns.
 */
#include "geometry/BspModel.h"
#include "package/resources/RenderDevice.h"
#include "render/lighting/LightmapAtlas.h"

namespace hv {

namespace {

// Must equal the border that expandLightmap adds, since upload rectangles are sized from this
// constant and filled from that image.
constexpr int32_t border = 2;

} // namespace

const AtlasEntry* LightmapAtlas::findEntry(int32_t lightMap, int32_t key) const {
    if (lightMap < 0 || static_cast<size_t>(lightMap) >= entries_.size())
        return nullptr;
    if (key < 0)
        return &entries_[static_cast<size_t>(lightMap)];
    // Lightmap 5 with key 259 looks up 5 × 256 + 3 = 1283. A key without a variant falls back to
    // the lightmap's own entry, so callers need not know which variants exist.
    const auto found =
        variantIndex_.find(static_cast<uint64_t>(lightMap) * 256u + static_cast<uint64_t>(key % 256));
    if (found == variantIndex_.end())
        return &entries_[static_cast<size_t>(lightMap)];
    return &variants_[static_cast<size_t>(found->second)].entry;
}

bool LightmapAtlas::lightmapCoordinates(const BspModel& model, int32_t surface, const Vector& point, float& s,
                                        float& t, int32_t& page, int32_t key) const {
    if (!surfaceHasLightmap(model, surface))
        return false;
    const int32_t lightMap = model.surfs[static_cast<size_t>(surface)].lightMap;
    const AtlasEntry* entry = findEntry(lightMap, key);
    // A placement that failed keeps page −1, so an entry can exist and still have no coordinates.
    if (!entry || entry->page < 0)
        return false;
    const SurfaceFrame frame = checkedSurfaceFrame(model, surface);
    const LightMapIndex& map = model.lightMaps[static_cast<size_t>(lightMap)];
    const Vector d = point - frame.base;
    const float size = static_cast<float>(pageSize_);
    // The half spacing moves the result to the texel's centre. Sample 3 of an entry at x = 10 on a
    // 256-pixel page gives (3 + 0.5 + 10) / 256 ≈ 0.0527.
    s = ((dot(d, frame.textureU) - map.pan.x + 0.5f * map.spacingU) / map.spacingU +
         static_cast<float>(entry->x)) /
        size;
    t = ((dot(d, frame.textureV) - map.pan.y + 0.5f * map.spacingV) / map.spacingV +
         static_cast<float>(entry->y)) /
        size;
    page = entry->page;
    return true;
}

void LightmapAtlas::updateAnimated(const BspModel& model, uint64_t frameKey, const ZoneFilter& filter,
                                   float time) {
    for (AnimatedLightmap& record : animated_) {
        // The filter is asked before the frame key is stored, so a record hidden from one view can
        // still be updated by a later view of the same frame. An empty filter passes every record.
        if (record.lastFrameKey == frameKey || (filter && !filter(record.surface, record.zoneMask)))
            continue;
        if (!surfaceHasLightmap(model, record.surface))
            continue;
        record.lastFrameKey = frameKey;
        updateSurfaceLightmap(record.lightmap, model, record.surface, scratchTexels_, time);
        if (scratchTexels_ == record.lastTexels)
            continue;
        // Swapping keeps the new texels without a copy. The old buffer becomes scratch and is
        // overwritten by the next updateSurfaceLightmap call.
        record.lastTexels.swap(scratchTexels_);
        const int32_t w = record.lightmap.width, h = record.lightmap.height;
        expandLightmap(record.lastTexels, w, h, record.image);
        const AtlasEntry& entry = record.variant >= 0 ? variants_[static_cast<size_t>(record.variant)].entry
                                                      : entries_[static_cast<size_t>(record.lightMap)];
        const uint32_t texture = pageTexture(entry.page);
        // Texture 0 means the page has none. The upload starts a border's width up and left of the
        // interior, because entry.x and entry.y exclude the border.
        if (texture != 0)
            device_.updateTexture(texture, entry.x - border, entry.y - border, w + 2 * border, h + 2 * border,
                                  record.image.data());
    }
}

void LightmapAtlas::setSurfaceOverlay(const BspSurf& surface, int32_t width, int32_t height,
                                      const std::vector<uint8_t>& texels) {
    const int32_t lightMap = surface.lightMap;
    // Dividing instead of multiplying avoids overflow with large sizes. A 4 × 2 image needs 24
    // bytes: 24 / 3 / 4 = 2 passes, while 23 bytes give 1 and are refused.
    if (lightMap < 0 || static_cast<size_t>(lightMap) >= entries_.size() || width < 1 || height < 1 ||
        texels.size() / 3 / static_cast<size_t>(width) < static_cast<size_t>(height))
        return;
    // Overlay pages are created on first use, one for each page texture and in the same order, so
    // one page number serves both lists. They start black, which adds nothing.
    if (overlayTextures_.empty() && !pageTextures_.empty()) {
        const std::vector<uint8_t> black(static_cast<size_t>(pageSize_) * static_cast<size_t>(pageSize_) * 4,
                                         0);
        for (size_t i = 0; i < pageTextures_.size(); ++i)
            overlayTextures_.push_back(device_.createTexture(pageSize_, black.data()));
    }
    expandLightmap(texels, width, height, scratchImage_);
    // expandLightmap writes alpha 255; it is cleared here to match the zero alpha of the black
    // pages.
    for (size_t i = 3; i < scratchImage_.size(); i += 4)
        scratchImage_[i] = 0;
    auto upload = [&](const AtlasEntry& entry) {
        // An image larger than the placement would spill over its neighbours.
        if (width > entry.width || height > entry.height)
            return;
        const uint32_t texture = overlayTexture(entry.page);
        if (texture != 0)
            device_.updateTexture(texture, entry.x - border, entry.y - border, width + 2 * border,
                                  height + 2 * border, scratchImage_.data());
    };
    upload(entries_[static_cast<size_t>(lightMap)]);
    // Dividing the key by 256 drops the key byte and leaves the lightmap index, so each variant of
    // this lightmap gets the same image.
    for (const AtlasVariant& variant : variants_)
        if (variant.key / 256u == static_cast<uint64_t>(lightMap))
            upload(variant.entry);
}

uint32_t LightmapAtlas::pageTexture(int32_t page) const {
    return page >= 0 && static_cast<size_t>(page) < pageTextures_.size()
               ? pageTextures_[static_cast<size_t>(page)]
               : 0;
}

uint32_t LightmapAtlas::overlayTexture(int32_t page) const {
    return page >= 0 && static_cast<size_t>(page) < overlayTextures_.size()
               ? overlayTextures_[static_cast<size_t>(page)]
               : 0;
}

} // namespace hv
