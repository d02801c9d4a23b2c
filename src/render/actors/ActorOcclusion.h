#pragma once

#include "core/Vector.h"
#include "package/resources/RenderDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hv {

class UObject;

// One mesh actor's hardware occlusion query as seen from one view slot. Frames count the slot's own
// frames, so panes drawn in turn never age each other's results.
struct OcclusionQueryRecord {
    uint32_t query = 0; // device query; 0 until first made
    uint8_t inFlight = 0;
    uint8_t resultKnown = 0;
    uint8_t visible = 0;
    uint64_t issueFrame = 0;
    uint64_t resultFrame = 0; // the issue frame of the query whose result was last read
};

// Records are kept per (view slot, actor): each perspective pane tests against its own camera.
struct OcclusionKey {
    int slot = 0;
    const UObject* actor = nullptr;
    bool operator==(const OcclusionKey&) const = default;
};

struct OcclusionKeyHash {
    size_t operator()(const OcclusionKey& k) const {
        return std::hash<const UObject*>()(k.actor) ^ (std::hash<int>()(k.slot) * 0x9E3779B97F4A7C15ull);
    }
};

// A view slot's frame count, advanced once per scene frame drawn for that slot.
struct OcclusionSlotClock {
    uint64_t frames = 0;
    int64_t lastSceneFrame = -1; // the renderer's frame counter when the slot last advanced
};

// The vertices of one query box: 12 triangles.
inline constexpr int queryBoxVertexCount = 36;

// The 36 vertices (12 triangles) of the box centre ± half, appended to `out`.
void appendQueryBox(std::vector<WorldVertex>& out, const Vector& centre, float half);

} // namespace hv
