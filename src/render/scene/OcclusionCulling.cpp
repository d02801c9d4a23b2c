/*
 * Drops mesh actors that earlier occlusion queries found hidden, then issues new queries for this
 * view. Results are collected in later frames without waiting, so each decision rests on an older
 * answer. Query records are kept per view slot and actor, and frames are counted per slot. Actors
 * drawn without a usable answer are gathered in unconfirmedActors. Boxes are tested against the
 * depth already in the buffer, so occluders must be drawn before this runs.
 */
#include "core/ScriptValues.h"
#include "package/resources/RenderDevice.h"
#include "render/actors/ActorOcclusion.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv {

namespace {

constexpr uint8_t drawTypeMesh = 2;
// The query box reaches this far past the mesh's bounding sphere.
constexpr float boxMargin = 48.0f;
// A camera this close to the box on every axis may be inside it, where the box hides nothing.
constexpr float eyeMargin = 32.0f;
// An invisible result keeps culling for this many of the slot's frames after its query was issued.
constexpr uint64_t resultLifetime = 2;

} // namespace

void SceneRenderer::cullMeshesByOcclusion(std::vector<UObject*>& visible, const View& view) {
    queryBoxes.clear();
    pendingQueries.clear();
    unconfirmedActors.clear();

    const uint64_t now = occlusionClocks[viewSlot].frames;

    auto issue = [&](OcclusionQueryRecord& record, const Vector& centre, float half) {
        if (record.query == 0)
            record.query = device->createQuery();
        if (record.query == 0)
            return; // the device has no query to give: the actor is simply drawn
        appendQueryBox(queryBoxes, centre, half);
        record.inFlight = 1;
        record.issueFrame = now;
        // Holds a pointer into occlusionQueries, so that container must keep its elements in place
        // while later actors add theirs.
        pendingQueries.push_back(&record);
    };

    size_t kept = 0;
    for (UObject* actor : visible) {
        bool keep = true;
        if (scriptValueAt<uint8_t>(*actor, offsets::Actor::DrawType) == drawTypeMesh) {
            Vector centre;
            float radius = 0.0f;
            if (!cachedMeshBounds(actor, centre, radius)) {
                unconfirmedActors.insert(actor);
            } else {
                const float half = radius + boxMargin;
                const Vector d = view.location - centre;
                const float reach = half + eyeMargin;
                // A mesh of radius 20 has a half size of 68 and a reach of 100. Nearer than that
                // on all three axes, the actor is kept and no query is made.
                const bool eyeNear =
                    std::fabs(d.x) < reach && std::fabs(d.y) < reach && std::fabs(d.z) < reach;
                if (!eyeNear) {
                    OcclusionQueryRecord& record = occlusionQueries[{viewSlot, actor}];
                    if (record.inFlight) {
                        bool passed = false;
                        if (device->queryResult(record.query, &passed)) {
                            record.inFlight = 0;
                            record.resultKnown = 1;
                            record.visible = passed ? 1 : 0;
                            // Dated by when the query was issued, not when its answer came, so a
                            // slow answer is already partly aged.
                            record.resultFrame = record.issueFrame;
                        }
                    }
                    // A hidden result from frame 10 culls up to frame 12. At frame 13 the actor is
                    // drawn again as unconfirmed. A visible result does not expire this way.
                    const bool fresh = record.resultKnown && now - record.resultFrame <= resultLifetime;
                    if (!record.resultKnown || (!record.visible && !fresh))
                        unconfirmedActors.insert(actor);
                    else if (!record.visible)
                        keep = false;
                    // Culled actors are queried again as well, which is how they can reappear.
                    // While a query is in flight no second one is started.
                    if (!record.inFlight)
                        issue(record, centre, half);
                }
            }
        }
        if (keep)
            visible[kept++] = actor;
    }
    visible.resize(kept);

    if (pendingQueries.empty())
        return;
    device->blendMode(BlendMode::Opaque);
    device->flags(0);
    // With depth and colour writes off, the boxes are only tested and leave no trace in the image.
    device->depthWrite(false);
    device->colourWrite(false);
    device->culling(false);
    device->uploadStreamed(queryBoxes);
    for (size_t i = 0; i < pendingQueries.size(); ++i) {
        device->beginQuery(pendingQueries[i]->query);
        // issue() appends a box and its record together, so box i in the stream belongs to pending
        // query i.
        device->drawStreamedRange(static_cast<int>(i) * queryBoxVertexCount, queryBoxVertexCount);
        device->endQuery();
    }
    device->colourWrite(true);
    device->depthWrite(true);
}

void SceneRenderer::releaseOcclusionQueries() {
    // The pending list points into occlusionQueries, so it is emptied before those records go. The
    // device must still exist for the deletions.
    pendingQueries.clear();
    for (const auto& [key, record] : occlusionQueries)
        if (record.query != 0)
            device->deleteQuery(record.query);
    occlusionQueries.clear();
    unconfirmedActors.clear();
}

} // namespace hv
