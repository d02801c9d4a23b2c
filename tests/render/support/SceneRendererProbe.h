#pragma once

#include "render/scene/SceneRenderer.h"

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace hv {

// The tests' and benchmarks' way into a renderer's private state: references to the members they set up
// or check, bound when the probe is made. Make one where it is used; it must not outlive the renderer.
struct SceneRendererProbe {
    explicit SceneRendererProbe(SceneRenderer& r) : renderer(r) {}

    SceneRenderer& renderer;
    RenderDevice& device{*renderer.device};
    LightmapAtlas& lightmapAtlas{renderer.lightmapAtlas};
    LevelGeometry& levelGeometry{renderer.levelGeometry};

    // The frame.
    int32_t& width{renderer.width};
    int32_t& height{renderer.height};
    float& aspect{renderer.aspect};
    double& time{renderer.time};
    double& animationTime{renderer.animationTime};
    int32_t& fadeStep{renderer.fadeStep};
    int32_t& frameCounter{renderer.frameCounter};
    float& gamma{renderer.gamma};
    bool& gammaTargetActive{renderer.gammaTargetActive};

    // Visibility and the surface pass. With forceAllVisible the visibility walk rejects nothing and every
    // polygon passes the span test: what the culling leaves out shows against the full drawing.
    bool& forceAllVisible{renderer.forceAllVisible};
    int32_t& visibilityWidth{renderer.visibilityWidth};
    int32_t& visibilityHeight{renderer.visibilityHeight};
    uint32_t& visibilityFrame{renderer.visibilityFrame};
    int32_t& outsideSortKey{renderer.outsideSortKey};
    std::vector<int32_t>& activeBatches{renderer.activeBatches};
    std::vector<int32_t>& nodeSortKeys{renderer.nodeSortKeys};
    std::vector<int32_t>& leafSortKeys{renderer.leafSortKeys};

    // The light lists of the frame and the view.
    std::vector<UObject*>& lights{renderer.lights};
    std::vector<LightRecord>& lightRecords{renderer.lightRecords};
    std::vector<RgbColour>& lightColours{renderer.lightColours};
    std::unordered_map<UObject*, size_t>& lightIndex{renderer.lightIndex};
    std::vector<DeviceLight>& deviceLights{renderer.deviceLights};
    std::vector<UObject*>& currentLights{renderer.currentLights};
    std::vector<LightRecord>& currentLightRecords{renderer.currentLightRecords};
    std::vector<RgbColour>& currentLightColours{renderer.currentLightColours};
    std::vector<VolumeLight>& volumetricLights{renderer.volumetricLights};
    std::vector<std::array<int64_t, 3>>& volumetricColourKeys{renderer.volumetricColourKeys};
    std::vector<RgbColour>& volumetricColours{renderer.volumetricColours};
    uint64_t& volumetricHash{renderer.volumetricHash};
    uint64_t& volumetricGeneration{renderer.volumetricGeneration};
    std::vector<uint8_t>& fogTexelBytes{renderer.fogTexelBytes};
    std::unordered_map<UObject*, std::vector<SceneRenderer::CachedActorLight>>& actorLightCache{
        renderer.actorLightCache};
    int32_t& lightSelectionCount{renderer.lightSelectionCount};

    // The mesh and mover passes.
    std::map<MeshCacheKey, MeshRenderCache>& meshCache{renderer.meshCache};
    std::unordered_map<const UMesh*, std::vector<MeshDrawTriangle>>& meshTriangleCache{
        renderer.meshTriangleCache};
    std::vector<Vector>& lodPositions{renderer.lodPositions};
    std::vector<Vector>& lodNormalSums{renderer.lodNormalSums};
    std::vector<Vector>& meshWorldPositions{renderer.meshWorldPositions};
    std::vector<Vector>& meshWorldNormals{renderer.meshWorldNormals};
    std::vector<MeshDrawTriangle>& lodFaces{renderer.lodFaces};
    std::vector<float>& collapseWeights{renderer.collapseWeights};
    const std::vector<MeshDrawTriangle>*& meshFaces{renderer.meshFaces};
    std::vector<const GLTextureEntry*>& meshSlotEntries{renderer.meshSlotEntries};
    std::unordered_map<const UObject*, MoverRenderCache>& moverCache{renderer.moverCache};

    // The actor pass, its batches, the translucent queue and the coronas.
    std::vector<UObject*>& visibleActors{renderer.visibleActors};
    std::unordered_map<OcclusionKey, OcclusionQueryRecord, OcclusionKeyHash>& occlusionQueries{
        renderer.occlusionQueries};
    std::vector<TranslucentDraw>& translucentQueue{renderer.translucentQueue};
    uint64_t& translucentCount{renderer.translucentCount};
    int32_t& actorKey{renderer.actorKey};
    BatchCollection& actorBatches{renderer.actorBatches};
    BatchCollection& meshBatches{renderer.meshBatches};
    std::unordered_map<uint64_t, uint32_t>& batchTextures{renderer.batchTextures};
    std::array<CoronaSlot, coronaSlotCount>& coronas{renderer.coronas};
    double& lastCoronaTime{renderer.lastCoronaTime};
};

} // namespace hv
