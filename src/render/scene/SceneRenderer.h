#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"
#include "package/resources/MeshRecords.h"
#include "render/actors/ActorBatches.h"
#include "render/actors/ActorOcclusion.h"
#include "render/surfaces/LevelGeometry.h"
#include "render/lighting/LightColour.h"
#include "render/lighting/LightEffects.h"
#include "render/lighting/LightmapAtlas.h"
#include "render/meshes/LodMeshGeometry.h"
#include "render/meshes/MeshRenderCache.h"
#include "render/movers/MoverRenderCache.h"
#include "render/scene/SpanBuffer.h"
#include "render/lighting/VolumeLight.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv {

class Canvas2D;
class RenderDevice;
class ULevel;
class UMesh;
class UObject;
class UTexture;
struct BspSurf;
struct LevelBuild;
struct SurfaceContext;

// The editor panes' render modes.
enum class RenderMode : uint8_t { Textured = 0, Wireframe, ZonePortal, BspCuts, LightingOnly, Unlit };

// What the frame's light list keeps of a light: its position, reach and effect words.
using LightRecord = LightSource;

struct RenderOptions {
    float anisotropy = 1.0f;
    bool trilinear = false;
    int32_t samples = 0; // multisample count asked of the device
    bool fxaa = false;
    bool smoothLightmaps = false;
    float detailDistance = 380.0f; // world units
    float animationRate = 0.0f;    // default rate of animated and procedural textures
    uint8_t occlusionQuality = 0;  // 0 off to 3
};

// Draws 3D views of the open level through a render device. One per editor; it owns the device, the
// level's lightmap atlas and everything built from the level's BSP model. Main thread only.
//
// The public operations are the frame protocol the editor drives and the passes of one view, which the
// tests and benchmarks run one at a time; everything the passes keep between calls is private.
class SceneRenderer {
public:
    // What one view's BSP walk found. Order numbers count visible nodes, reached leaves and rejected
    // subtrees in the order the walk met them, front to back.
    struct ViewVisibility {
        struct LeafOrder {
            int32_t leaf = 0;
            int32_t order = 0;
        };
        struct NodeOrder {
            int32_t node = 0;
            int32_t order = 0;
        };
        std::vector<int32_t> visibleNodes;
        std::vector<int32_t> nodeOrders;
        std::vector<LeafOrder> visibleLeaves;
        std::vector<NodeOrder> culledNodes; // roots of subtrees rejected whole
        int32_t orderCount = 0;
        std::vector<std::vector<RegionSpan>> mirrorSpans; // one list per mirror surface
        std::vector<RegionSpan> skySpans;
    };

    // One camera pass. A fresh view sees every zone and has unit half-angle tangents.
    struct View {
        Vector location;
        Rotator rotation;           // when the view was made from one
        float viewProjection[16]{}; // column-major P · V
        Coords coords;              // x forward, y right, z up
        float fov = 0.0f;           // horizontal, degrees
        float tanHalfX = 1.0f;
        float tanHalfY = 1.0f;
        uint64_t zoneMask = ~uint64_t{0};
        int32_t depth = 0;
        bool mirrored = false;
        int32_t clipPlaneCount = 0;
        float clipPlanes[8][4]{}; // inside where a x + b y + c z + d >= 0
        std::vector<std::array<float, 4>> portalPlanes;
        std::vector<Vector> portalOutline;
        bool volumetric = false;
        std::shared_ptr<ViewVisibility> visibility;
    };

    // Creates the OpenGL device; the context must be current.
    SceneRenderer();
    // Draws through the given device (tests and benchmarks use devices without GL).
    explicit SceneRenderer(std::unique_ptr<RenderDevice> device);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Offered every actor of the actor pass with the default drawer; true when the host drew it. The
    // host installs it; nothing here does.
    std::function<bool(UObject*, const std::function<void(UObject*)>&)> actorDrawHook;

    // ---- Frames (SceneRenderer.cpp) ----
    // Freezes `time` at the given value; the clock is no longer read.
    void setFixedTime(double seconds);
    // The animation time of the following frames; negative switches the override off.
    void setAnimationTime(double seconds);
    void setRenderMode(RenderMode mode) { renderMode = mode; }
    Canvas2D* canvas();

    void beginFrame(int width, int height);
    void endFrame();
    // Gamma 1 / (2.5 brightness), brightness at least 0.01, applied to the frame just drawn.
    void setBrightness(float brightness);
    void setRenderOptions(const RenderOptions& o);
    // The last frame as RGBA8, top row first.
    void readPixels(std::vector<uint8_t>& out, int& width, int& height);

    View& makeView(View& out, const Vector& location, const Coords& coords, float fov, float nearDistance);
    View& makeViewFromRotator(View& out, const Vector& location, const Rotator& rotation, float fov,
                              float nearDistance);

    // Walks of the level's BSP: 0 and −1 without geometry. A point on a plane is in front.
    uint8_t zoneAt(const Vector& point) const;
    int32_t leafAt(const Vector& point) const;
    uint8_t zoneOf(UObject* actor) const;
    UObject* zoneActorOf(UObject* actor) const;
    uint64_t zoneVisibilityMask(uint8_t zone) const;
    // The zone table's actor of the zone, else the LevelInfo.
    UObject* actorOfZone(uint8_t zone) const;

    // ---- Scene frame (SceneFrame.cpp) ----
    // One view of the level over the whole output; a null level draws nothing.
    void render(ULevel* level, const std::vector<UObject*>& actors, const Vector& cameraLocation,
                const Rotator& cameraRotation, UObject* viewActor, float fov, int viewSlot = 0);
    // The same into the rectangle (x, y, width, height) of the output, origin at the top left. The view
    // slot keeps the actor pass's occlusion records apart for each pane drawing a view (0 by default).
    void renderScene(ULevel* level, const std::vector<UObject*>& actors, const Vector& cameraLocation,
                     const Rotator& cameraRotation, UObject* viewActor, float fov, int x, int y, int paneWidth,
                     int paneHeight, int viewSlot = 0);
    // The opaque and translucent passes of one view.
    void drawView(View& view, const std::vector<UObject*>& actors, UObject* viewActor, bool fullView);
    // The actor pass, the sky-zone view and the mirror views.
    void drawActors(const std::vector<UObject*>& actors, View& view, UObject* viewActor, bool fullView);
    // One mesh actor (DrawType 2) and one mover.
    void drawMeshActor(UObject* actor, View& view);
    void drawMover(UObject* mover, View& view);
    void drawMirrorViews(View& view, const std::vector<UObject*>& actors);

    // ---- Sky-zone and mirror views (SkyView.cpp, MirrorViews.cpp) ----
    // The camera of the sky zone seen from the parent view. False when no sky view is drawn; when the
    // parent's zone leads to no sky zone the level's sky flag is cleared too, until the next build.
    bool makeSkyView(const View& parent, View& sky);
    // The parent view reflected in the mirror, seen through its window; false when the eye is more than
    // a unit behind a one-sided mirror.
    bool makeMirrorView(const View& parent, const MirrorSurface& mirror, View& nested);

    // ---- Level geometry (LevelGeometryBuild.cpp) ----
    // Rebuilds the level's buffers, batches, atlas, mirror records and per-node index (after a release).
    void buildLevelGeometry(ULevel* level, const std::vector<UObject*>& actors);
    // Deletes the level's buffers and empties everything built from it.
    void releaseLevel();

    // ---- Meshes (MeshBounds.cpp, LodMeshBuild.cpp, MeshDrawing.cpp) ----
    // The built mesh's bounding sphere moved to the actor's place; false while the mesh cache cannot
    // answer for the actor (no entry, too few positions, built at another scale).
    bool cachedMeshBounds(UObject* actor, Vector& centre, float& radius) const;
    // The mesh's draw triangles, made once per mesh.
    const std::vector<MeshDrawTriangle>& meshTriangles(const UMesh& mesh);
    // The mesh's current frame at the LOD state's detail, as world positions and unit normals in
    // meshWorldPositions and meshWorldNormals; meshFaces points at the faces drawn.
    void buildLodMeshGeometry(const UMesh& mesh, LodState* lod, const MeshPose& pose, const void* ownerKey,
                              const Coords& frame);
    // Draws one mesh instance into mesh batches: actor gives its skins, glow and style, owner its lights,
    // ambient and fog (the pawn for a held weapon), animationActor its animation. transform is the
    // origin and the three scaled axes; positionsOut, when given, gets the instance's world positions.
    void drawMesh(UObject* actor, UObject* owner, UMesh& mesh, UObject* animationActor, const Coords& transform,
                  const View& view, std::vector<Vector>* positionsOut);

    // ---- View visibility (ViewVisibility.cpp, ViewSpheres.cpp) ----
    // Replaces the view's visibility by a front-to-back walk of the BSP with zone, clip-plane and span
    // culling. Nested sky and mirror views pass the spans of their opening as `clip`.
    void buildVisibility(View& view, const std::vector<RegionSpan>* clip);
    // Whether the sphere lies wholly outside one of the view's four side planes.
    bool sphereOutsideViewSides(const View& view, const Vector& centre, float radius) const;
    // The test actors and lights use: in front, at least a pixel wide, inside the portal planes and sides.
    bool sphereVisible(const View& view, const Vector& centre, float radius) const;
    // Whether the sphere may reach a leaf the current visibility stamped.
    bool sphereTouchesVisibleLeaf(const View& view, const Vector& centre, float radius);
    // The Zone/Portal mode's overlay of the portal triangles.
    void drawPortalOverlay(const View& view);

    // ---- Dynamic and volumetric lights (DynamicLights.cpp, VolumetricLights.cpp) ----
    // Rebuilds the frame's light list from the light sources among the actors.
    void collectLights(const std::vector<UObject*>& actors);
    // Picks the (at most 8) dynamic lights nearest to the camera for the device.
    void selectDynamicLights(const Vector& camera);
    // The lights whose reach, grown by extraRadius, contains the centre; returns extraRadius.
    float gatherLightsNear(const Vector& centre, float extraRadius);
    // The view's volumetric lights in front-to-back order, with the per-node and per-leaf counts.
    void buildVolumetricLights(const View& view);
    // The screen combination of the first `count` volumetric lights at the point.
    RgbColour volumetricColourAt(const Vector& point, const View& view, size_t count) const;

    // ---- Level surface drawing (SurfaceDrawing.cpp, SurfaceBatches.cpp, SurfaceState.cpp) ----
    // Draws the opaque batches (translucent false) or the translucent polygons far to near (true).
    void drawLevelGeometry(const View& view, bool translucent);
    void collectVisibleBatches(const View& view);
    // Bit i for every frame dynamic light i whose special-lit key matches and that reaches the box.
    uint32_t dynamicLightMask(const float boxMin[3], const float boxMax[3], uint8_t specialLit) const;
    void maskMirrorDepth(const View& view, const MirrorSurface& mirror);
    // The colour-coded copy of the surface buffer for the Zone/Portal or BSP Cuts mode; made once.
    StaticBufferHandle colourCodedBuffer();

    // ---- Actor light selection and mesh lighting (ActorLightSelection.cpp, MeshLighting.cpp) ----
    // Replaces the current light set with the actor's faded, shadow-tested lights.
    void selectActorLights(UObject* actor);
    // A vertex's colour from the current light set (the excluded actor left out), the ambient colour and,
    // with an eye, a reflection term.
    RgbColour vertexLight(const UObject* exclude, const Vector& point, const Vector& normal,
                          const RgbColour& ambient, const Vector* eye, float brightness) const;
    RgbColour vertexLightOrFull(const UObject* exclude, const Vector& point, const Vector& normal,
                                const RgbColour& ambient, bool unlit, float brightness,
                                const Vector* eye) const;
    // Whether the cache holds the current light set (the squared radii are not compared).
    bool sameLightSet(const LightSetCache& cache) const;
    void storeLightSet(LightSetCache& cache) const;

    // ---- Surface fog maps (SurfaceFogMaps.cpp) ----
    // Adds the fog overlay of the batch's fog ranges (all nodes for −1) after the batch is drawn.
    void drawFogRanges(const LevelBatch& batch, const View& view, int32_t node);
    // Whether the surface has fog this frame; computes and uploads its map when its inputs changed.
    bool surfaceFogMap(int32_t surf, const View& view);

    // ---- Actor pass (ActorDrawing.cpp) ----
    // One actor alone over the whole output, from its own camera.
    void drawSingleActor(UObject* actor, const Vector& location, const Rotator& rotation, bool clearDepth,
                         float fov);

    // --- Actor draw batches, translucent queue, sprites, decals and coronas (StreamedBatches.cpp,
    // TranslucentQueue.cpp, SpriteDrawing.cpp, DecalActors.cpp, CoronaDrawing.cpp, ActorSortKey.cpp) ---
    // Sets the actor's order key (actorKey) and distance from the BSP walk and the current visibility
    // stamps; returns the distance.
    float actorSortKey(UObject* actor, const View& view);
    void queueTranslucent(uint32_t polyFlags, uint32_t texture, const BatchLightState& lightState,
                          const std::vector<WorldVertex>& vertices);
    // Draws one vertex list now, lit by its lightmap and dynamic lights unless the mode is Unlit.
    void drawStreamedBatch(uint32_t polyFlags, uint32_t texture, const BatchLightState& lightState,
                           const std::vector<WorldVertex>& vertices);
    // Draws the queue far to near (key ascending, then distance descending) and empties it.
    void flushTranslucent(const View& view);
    // Queues translucent batches; merges the others into the collection under their keys.
    void submitBatches(const std::vector<ActorBatch>& batches, BatchCollection& collection);
    void flushBatches(BatchCollection& collection);
    void flushMeshBatches() { flushBatches(meshBatches); }
    void drawSprite(UObject* actor, const View& view);
    void drawDecal(UObject* actor, const View& view);
    // Fades the corona table and draws it over the view's pixel rectangle; inert without a running world
    // with a player.
    void drawCoronas(const View& view, int x, int y, int width, int height);
    // Whether a sphere reaches the leaf; false after as many pops as the model has nodes.
    bool sphereReachesLeaf(const Vector& centre, int32_t leaf, float radius) const;

private:
    // The render tests and the benchmarks read and set the private state through it (tests/render/support).
    friend struct SceneRendererProbe;

    // One translucent node polygon waiting to be drawn, keyed by its node's order key.
    struct SortedSurfaceDraw {
        int32_t key = 0;
        const LevelBatch* batch = nullptr;
        int32_t firstVertex = 0;
        int32_t vertexCount = 0;
        int32_t node = 0;
    };

    struct CachedActorLight {
        UObject* light = nullptr;
        int32_t fade = 0;
    };

    // ---- Scene frame and sky-zone view (SceneFrame.cpp, SkyView.cpp) ----
    void drawWireframeView(View& view, const std::vector<UObject*>& actors, UObject* viewActor);
    void drawSkyView(View& view, const std::vector<UObject*>& actors, UObject* viewActor);

    // ---- Level geometry build (LevelGeometryBuild.cpp, SurfaceVertices.cpp, MirrorSurfaces.cpp) ----
    // Emits one side of a node polygon into the running build.
    void appendSurfaceVertices(LevelBuild& build, const SurfaceContext& context, uint8_t zone,
                               const RgbColour& ambient, uint32_t flagMask, bool backSide);
    // The surface's texture, else the LevelInfo's DefaultTexture; null when neither is a texture.
    UTexture* surfaceTexture(const BspSurf& surface) const;
    void emitNodePolygon(LevelBuild& build, int32_t node, std::vector<Vector>& points);
    void assembleBatches(LevelBuild& build, std::vector<WorldVertex>& detailVertices);
    void buildEdgesAndPortals();
    void buildNodeRangeIndex();
    void buildMirrors(LevelBuild& build);
    bool isFogZone(uint8_t zone);
    RgbColour zoneAmbient(uint8_t zone);

    // ---- Mesh level of detail and drawing (LodMeshBuild.cpp, MeshCaches.cpp, MeshDrawing.cpp) ----
    void blendLodLevel(LodState& lod, int32_t n);
    // Empties the caches of the mesh pass (the level release calls it).
    void releaseMeshCaches();
    // The material slots' textures, device entries and flags for one instance (the last is the
    // environment slot).
    void resolveMeshSlots(UObject* actor, const UMesh& mesh);
    // Relights the entry: its batches rebuilt from the faces, its lighting key stored.
    struct MeshLighting {
        uint32_t styleFlag = 0;
        bool unlit = false;
        float scaleGlow = 0.0f;
        float unlitBrightness = 0.0f;
        RgbColour ambient;
        bool cacheable = true;
    };
    void relightMesh(MeshRenderCache& entry, const std::vector<MeshDrawTriangle>& faces, UObject* owner,
                     const MeshLighting& lighting, const View& view);

    // ---- Movers (MoverDrawing.cpp, MoverSurfaces.cpp) ----
    // A mover whose brush carries lightmap records: its private model copy with its own atlas.
    void drawMoverSurfaces(UObject* mover, const UModel& model);
    // The vertex-lit path of drawMover.
    void drawVertexLitMover(UObject* mover, const UModel& model);
    // Fills moverAmbients: per polygon, the ambient of the zone in front of its centre.
    void moverPolygonAmbients(const std::vector<Poly>& polys, const SurfaceTransform& transform);
    // The lights of the mover's leaf as special-lit as the mover; none without a level model.
    std::vector<UObject*> moverLeafLights(UObject* mover, const Vector& location) const;
    void buildLightmappedMoverBatches(MoverRenderCache& record, const std::vector<Poly>& polys,
                                      const SurfaceTransform& transform, UTexture* override);

    // ---- Lights, surfaces and actors ----
    void appendVolumetricLight(const View& view, UObject* light, std::vector<UObject*>& added);
    void mergeBatchRanges(int32_t batch);
    void drawBatchRanges(const LevelBatch& batch, const View& view, const int* firsts, const int* counts,
                         int n, int32_t node, uint32_t& lastMask);
    // The one mapping from poly flags to blend mode, shader flags and culling.
    void applySurfaceState(uint32_t polyFlags, uint32_t shaderFlags);
    void drawDetailRanges(const LevelBatch& batch, const View& view, int32_t node);
    void applyViewClipPlanes(const View& view);
    bool offerLightCandidate(UObject* light, const Vector& at, bool specialLit, int32_t fade);
    // Draws one actor by its kind: decals, sprites, meshes, and brushes only as movers.
    void drawActor(UObject* actor, View& view);
    // Drops the mesh actors whose recent query from this view slot saw nothing; issues new queries.
    void cullMeshesByOcclusion(std::vector<UObject*>& visible, const View& view);
    // Deletes the query objects of every view slot and forgets their records.
    void releaseOcclusionQueries();
    void beginStreamedDraws(const View& view);
    void traceCorona(UObject* light, const View& view, size_t& cursor, UObject* player, float step);

    // ---- Mesh caches and scratch ----
    std::map<MeshCacheKey, MeshRenderCache> meshCache;
    std::map<std::pair<const void*, const UMesh*>, std::array<MeshChannel, 5>> lodGeometryCache;
    std::unordered_map<const UMesh*, std::vector<MeshDrawTriangle>> meshTriangleCache;
    std::vector<Vector> lodPositions;
    std::vector<Vector> lodNormalSums;
    std::vector<Vector> meshWorldPositions;
    std::vector<Vector> meshWorldNormals;
    std::vector<MeshDrawTriangle> lodFaces;
    std::vector<float> collapseWeights;
    const std::vector<MeshDrawTriangle>* meshFaces = nullptr;

    std::vector<UTexture*> meshSlotTextures;
    std::vector<const GLTextureEntry*> meshSlotEntries;
    std::vector<uint32_t> meshSlotFlags;
    std::vector<int32_t> meshBatchIndex; // per slot and blend class: 0 or the 1-based batch index
    std::vector<RgbColour> meshVertexColours;
    std::vector<uint8_t> meshVertexLit;
    std::vector<RgbColour> meshVertexFog;
    std::vector<Vector> meshActorPositions; // a pawn's positions, for its weapon

    // ---- Mover caches and scratch ----
    std::unordered_map<const UObject*, MoverRenderCache> moverCache;
    // Scratch of the vertex-lit path, per brush polygon: the texture frame, its device entry and the flags.
    std::vector<UTexture*> moverFrames;
    std::vector<MoverTextureKey> moverTextureKeys;
    std::vector<uint32_t> moverPolyFlags;
    std::vector<RgbColour> moverAmbients;  // the lightmapped path's polygon ambients
    std::vector<WorldVertex> moverPolygon; // one polygon's vertices before the fan

    // ---- Actor light selection ----
    std::unordered_map<UObject*, std::vector<CachedActorLight>> actorLightCache;
    std::vector<UObject*> lightCandidates;
    int32_t lightSelectionCount = 0;
    std::vector<UObject*> keptLights;

    std::vector<uint8_t> fogTexelBytes; // scratch of the surface fog maps

    std::unique_ptr<RenderDevice> device;
    LightmapAtlas lightmapAtlas;
    LevelGeometry levelGeometry;
    int32_t fadeStep = 0; // this frame's time step in 1/768 s, 0 to 255
    int32_t frameCounter = 0;
    double lastAnimationTime = -1.0;
    std::vector<int32_t> activeBatches;
    std::vector<int32_t> nodeSortKeys;
    std::vector<int32_t> leafSortKeys;

    // ---- Light lists of the frame and the view ----
    std::vector<UObject*> lights;
    std::vector<LightRecord> lightRecords;
    std::vector<RgbColour> lightColours;
    std::unordered_map<UObject*, size_t> lightIndex;
    std::vector<DeviceLight> deviceLights;
    std::vector<UObject*> currentLights;
    std::vector<LightRecord> currentLightRecords;
    std::vector<RgbColour> currentLightColours;
    std::vector<VolumeLight> volumetricLights;
    std::vector<std::array<int64_t, 3>> volumetricColourKeys;
    std::vector<RgbColour> volumetricColours;
    uint64_t volumetricHash = 0;
    uint64_t volumetricGeneration = 0;

    // ---- Visibility and surface pass state ----
    SpanBuffer spanBuffer;
    std::vector<int32_t> nodeStack;
    std::vector<RegionSpan> spanScratch;
    uint32_t visibilityFrame = 0;
    int32_t visibilityWidth = 0;
    int32_t visibilityHeight = 0;
    int32_t outsideSortKey = 0;
    std::vector<int> mergedFirsts;
    std::vector<int> mergedCounts;
    std::vector<SortedSurfaceDraw> sortedSurfaceDraws;
    std::vector<DeviceLight> selectedDeviceLights;
    // Set only by the tests: the visibility walk rejects nothing and every polygon passes the span test,
    // so every node in the view's zones is listed.
    bool forceAllVisible = false;

    // ---- Actor pass ----
    std::vector<UObject*> visibleActors;
    std::vector<UObject*> visibleDecals;
    // Node-based: the pending list points at records while new ones are inserted.
    std::unordered_map<OcclusionKey, OcclusionQueryRecord, OcclusionKeyHash> occlusionQueries;
    std::unordered_map<int, OcclusionSlotClock> occlusionClocks;
    std::vector<OcclusionQueryRecord*> pendingQueries;
    std::vector<WorldVertex> queryBoxes;
    std::unordered_set<const UObject*> unconfirmedActors;

    // ---- Actor draw batches, translucent queue and coronas ----
    std::vector<TranslucentDraw> translucentQueue; // the first translucentCount entries are in use
    uint64_t translucentCount = 0;
    int32_t actorKey = 0; // the order key of the actor being drawn
    float actorDistance = 0.0f;
    BatchCollection actorBatches;
    BatchCollection meshBatches;
    std::unordered_map<uint64_t, uint32_t> batchFlags;
    std::unordered_map<uint64_t, uint32_t> batchTextures;
    std::unordered_map<uint64_t, BatchLightState> batchLightStates;
    std::array<CoronaSlot, coronaSlotCount> coronas{};
    double lastCoronaTime = -1.0;

    // ---- The frame ----
    int32_t width = 1;
    int32_t height = 1;
    float aspect = 1.0f;
    double time = 0.0;
    bool timeFixed = false;
    int viewSlot = 0; // the slot of the view being rendered
    double animationTimeOverride = -1.0;
    double animationTime = 0.0;
    double clockBase = 0.0;
    float gamma = 1.0f;
    bool gammaTargetActive = false;
    RenderOptions options;
    RenderMode renderMode = RenderMode::Textured;

    // Per-zone answers cached for the length of one build.
    struct ZoneLook {
        bool known = false;
        bool fog = false;
        RgbColour ambient;
    };
    std::vector<ZoneLook> zoneLooks_;
    std::vector<uint32_t> translucentOrder_; // flushTranslucent's sorted indices
    std::vector<WorldVertex> streamScratch_; // a sprite's or a decal's vertices
    std::vector<Vector> decalPoints_;        // one decal square clipped to one node
};

// The monotonic clock in whole microseconds, as seconds.
double rendererClock();

// The frame's record of a light actor at a location (its reach and effect words).
LightRecord lightRecord(const UObject& light, const Vector& location);

} // namespace hv
