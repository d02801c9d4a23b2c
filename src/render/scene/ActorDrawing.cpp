#include "package/resources/RenderDevice.h"
#include "render/meshes/MeshActors.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/actors/SpriteActors.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

namespace hv {

namespace {

constexpr uint8_t drawTypeMesh = 2;
constexpr uint8_t drawTypeBrush = 3;
constexpr float singleActorNear = 4.0f;
constexpr float singleActorNearCleared = 1.0f;

// Whether the view's own actor is seen from outside (a pawn in a behind view).
bool seesBehind(UObject* viewActor) {
    return viewActor && viewActor->propertyBlock && viewActor->isA(namePawn) &&
           scriptBoolAt(*viewActor, offsets::Pawn::bBehindView);
}

// The object tests and the owner-see rules; true when the actor may be shown in this view.
bool passesOwnerRules(UObject* actor, UObject* viewActor, bool behindView) {
    if (!actor || actor->pendingKill)
        return false;
    preloadForDrawing(actor);
    if (!actor->propertyBlock || !actor->isA(nameActor))
        return false;
    if (scriptBoolAt(*actor, offsets::Actor::bHidden) || scriptBoolAt(*actor, offsets::Actor::bDeleteMe))
        return false;
    if (actor == viewActor && !behindView)
        return false;
    UObject* owner = scriptValueAt<UObject*>(*actor, offsets::Actor::Owner);
    if (scriptBoolAt(*actor, offsets::Actor::bOnlyOwnerSee) && (owner != viewActor || behindView))
        return false;
    if (scriptBoolAt(*actor, offsets::Actor::bOwnerNoSee) && viewActor && owner == viewActor && !behindView)
        return false;
    return true;
}

// The level's time, when the level has a LevelInfo to give it.
bool levelTime(const LevelGeometry& g, float& now) {
    if (!g.levelInfo)
        return false;
    now = scriptValueAt<float>(*g.levelInfo, offsets::LevelInfo::TimeSeconds);
    return true;
}

// The zone, cull-sphere and visible-leaf tests every drawn actor passes.
bool inViewVolume(SceneRenderer& scene, UObject* actor, const SceneRenderer::View& view) {
    const uint8_t zone = scene.zoneOf(actor);
    // Zones past bit 63 have no bit in the mask and pass like zone 0.
    if (zone != 0 && zone < 64 && (view.zoneMask & (uint64_t{1} << zone)) == 0)
        return false;
    const float radius = actorCullRadius(actor);
    const Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    return scene.sphereVisible(view, location, radius) &&
           scene.sphereTouchesVisibleLeaf(view, location, radius);
}

} // namespace

void SceneRenderer::drawActors(const std::vector<UObject*>& actors, View& view, UObject* viewActor,
                               bool fullView) {
    beginStreamedDraws(view);
    const bool behindView = seesBehind(viewActor);
    // Every scene frame passes here at least once, in every mode: the view slot's occlusion clock counts
    // the slot's frames on the first pass of each.
    OcclusionSlotClock& clock = occlusionClocks[viewSlot];
    if (clock.lastSceneFrame != frameCounter) {
        clock.lastSceneFrame = frameCounter;
        ++clock.frames;
    }

    // What the hook draws itself goes through here: the volume tests, the stamp and the dispatch, but
    // not the visible list.
    const std::function<void(UObject*)> drawFromHook = [this, &view](UObject* actor) {
        if (!actor || !inViewVolume(*this, actor, view))
            return;
        float now = 0.0f;
        if (levelTime(levelGeometry, now))
            setScriptValueAt(*actor, offsets::Actor::LastRenderTime, now);
        actorSortKey(actor, view);
        drawActor(actor, view);
    };

    visibleActors.clear();
    for (UObject* actor : actors) {
        if (!passesOwnerRules(actor, viewActor, behindView))
            continue;
        if (actorDrawHook && actorDrawHook(actor, drawFromHook))
            continue;
        if (inViewVolume(*this, actor, view))
            visibleActors.push_back(actor);
    }
    if (fullView)
        cullMeshesByOcclusion(visibleActors, view);

    visibleDecals.clear();
    float now = 0.0f;
    const bool stamp = levelTime(levelGeometry, now);
    for (UObject* actor : visibleActors) {
        if (actor->isA(nameDecal)) {
            visibleDecals.push_back(actor);
            continue;
        }
        // A mesh drawn without a fresh query result in a full view may yet prove hidden: no stamp.
        if (stamp && !(fullView && unconfirmedActors.count(actor)))
            setScriptValueAt(*actor, offsets::Actor::LastRenderTime, now);
        actorSortKey(actor, view);
        drawActor(actor, view);
    }

    device->setOcclusionClass(OcclusionClass::Partial);
    flushBatches(actorBatches);
    for (UObject* decal : visibleDecals)
        drawDecal(decal, view);
    device->setOcclusionClass(OcclusionClass::Full);
    flushBatches(meshBatches);
}

void SceneRenderer::drawActor(UObject* actor, View& view) {
    if (actor->isA(nameDecal)) {
        drawDecal(actor, view);
        return;
    }
    const uint8_t drawType = scriptValueAt<uint8_t>(*actor, offsets::Actor::DrawType);
    if (isSpriteDrawType(drawType))
        drawSprite(actor, view);
    else if (drawType == drawTypeMesh)
        drawMeshActor(actor, view);
    else if (drawType == drawTypeBrush && actor->isA(nameMover))
        drawMover(actor, view);
}

void SceneRenderer::drawSingleActor(UObject* actor, const Vector& location, const Rotator& rotation,
                                    bool clearDepth, float fov) {
    device->flushCanvas();
    if (!actor || !actor->propertyBlock)
        return;
    device->viewport(0, 0, width, height);
    float nearPlane = singleActorNear;
    if (clearDepth) {
        device->depthWrite(true);
        device->clear(false, true, 1.0f);
        nearPlane = singleActorNearCleared;
    }
    View view;
    makeViewFromRotator(view, location, rotation, fov, nearPlane);
    device->useWorldProgram();
    device->viewProjection(view.viewProjection);
    device->pan(0.0f, 0.0f);
    device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    device->depthTest(true);
    device->depthFunc(0);
    drawActor(actor, view);
    flushBatches(meshBatches);
    flushTranslucent(view);
    device->culling(false);
    device->depthTest(false);
}

} // namespace hv
