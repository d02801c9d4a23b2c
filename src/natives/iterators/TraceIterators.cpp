// The iterators over the hits of one line check: every actor the line meets, nearest first, the level's
// hits yielded as the LevelInfo.
#include "natives/iterators/ActorIterators.h"

#include "natives/iterators/IteratorParameters.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/interpreter/FrameOperations.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <vector>

namespace hv::natives {

namespace {

using vm::readInPlace;
using vm::readOptionalParameter;
using vm::readParameter;

// Level geometry, pawns, movers and every other actor, with no source actor: Self and its owners can be
// yielded too.
constexpr uint32_t traceEverything = 151;

struct TraceOutputs {
    UObject** actor = nullptr;
    Vector* location = nullptr;
    Vector* normal = nullptr;
};

// The segment parameters that follow the outputs: the end, then the start (Self's location) and the
// extent (a line), and the line check over them. Without a world there are no hits.
std::vector<TraceHit> readSegmentAndTrace(UObject* self, Frame& frame, uint32_t levelOption) {
    const Vector end = readParameter<Vector>(frame);
    const Vector start = readOptionalParameter(frame, actor::location(*self));
    const Vector extent = readOptionalParameter(frame, Vector{});
    frame.endParameters();
    World* world = worldOf(frame);
    if (world == nullptr)
        return {};
    return world->multiLineCheck(start, end, extent, nullptr, traceEverything, levelOption);
}

// Runs the loop over the hits that carry an actor; `each` fills the extra outputs of a yielded hit.
template <class Each>
void runHits(Frame& frame, const std::vector<TraceHit>& hits, const TraceOutputs& out, const Each& each) {
    size_t cursor = 0;
    runIterator(frame, [&]() {
        while (cursor < hits.size()) {
            const TraceHit& hit = hits[cursor++];
            if (hit.actor == nullptr)
                continue;
            *out.actor = hit.actor;
            *out.location = hit.location;
            *out.normal = hit.normal;
            each(hit);
            return true;
        }
        *out.actor = nullptr;
        return false;
    });
}

void traceActors(UObject* self, Frame& frame, uint32_t levelOption) {
    // The class is read but does not filter: every hit is yielded.
    readParameter<UObject*>(frame);
    TraceOutputs out;
    out.actor = readInPlace<UObject*>(frame);
    out.location = readInPlace<Vector>(frame);
    out.normal = readInPlace<Vector>(frame);
    const std::vector<TraceHit> hits = readSegmentAndTrace(self, frame, levelOption);
    runHits(frame, hits, out, [](const TraceHit&) {});
}

// The model a hit's node index refers to: the level's for a LevelInfo, else the actor's brush.
const UModel* hitModel(const UObject& actor) {
    const World* world = worldOf(&actor);
    if (actor::isOf(&actor, engineClasses().levelInfo))
        return world != nullptr && world->level != nullptr ? world->level->model : nullptr;
    return dynamic_cast<const UModel*>(actor::ref(actor, offsets::Actor::Brush));
}

const BspSurf* hitSurface(const TraceHit& hit) {
    const UModel* model = hitModel(*hit.actor);
    if (model == nullptr || hit.item < 0 || static_cast<size_t>(hit.item) >= model->nodes.size())
        return nullptr;
    const int32_t surf = model->nodes[static_cast<size_t>(hit.item)].surf;
    if (surf < 0 || static_cast<size_t>(surf) >= model->surfs.size())
        return nullptr;
    return &model->surfs[static_cast<size_t>(surf)];
}

} // namespace

void nativeTraceActors(UObject* self, Frame& frame, void*) {
    traceActors(self, frame, 0);
}

void nativeTraceVisibleActors(UObject* self, Frame& frame, void*) {
    traceActors(self, frame, 4);
}

void nativeTraceTexture(UObject* self, Frame& frame, void*) {
    readParameter<UObject*>(frame);
    TraceOutputs out;
    out.actor = readInPlace<UObject*>(frame);
    Name* texture = readInPlace<Name>(frame);
    Name* textureOuter = readInPlace<Name>(frame);
    int32_t* flags = readInPlace<int32_t>(frame);
    out.location = readInPlace<Vector>(frame);
    out.normal = readInPlace<Vector>(frame);
    const std::vector<TraceHit> hits = readSegmentAndTrace(self, frame, 0);
    runHits(frame, hits, out, [&](const TraceHit& hit) {
        *texture = Name();
        *textureOuter = Name();
        *flags = 0;
        const BspSurf* surface = hitSurface(hit);
        if (surface == nullptr)
            return;
        if (surface->texture != nullptr) {
            *texture = surface->texture->name;
            if (surface->texture->outer != nullptr)
                *textureOuter = surface->texture->outer->name;
        }
        *flags = static_cast<int32_t>(surface->polyFlags);
    });
}

} // namespace hv::natives
