/*
 * Works out a world box for an actor and returns it to script through two output vectors and a
 * success flag. nativeActorBounds reads the parameters, then picks one source in a fixed order:
 * the brush model, else the mesh, else the collision cylinder. The brush and mesh helpers each
 * build a frame from the given location and rotation and grow an empty box from points taken
 * through it. Script may pass a location and rotation other than the actor's own, so the box can
 * describe a place the actor does not occupy.
 */
#include "natives/frames/BoundsFrames.h"
#include "natives/frames/FrameHandlers.h"
#include "natives/frames/RotationFrames.h"

#include "package/ExportObjects.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/system/NativeParameters.h"
#include "world/actors/ActorState.h"
#include "world/build/BrushCoords.h"

#include <algorithm>

namespace hv::natives {

namespace {

// The brush model's box in the world: its polygons' vertices in exact mode when it has a polygon list,
// else its bounding box's corners.
Box brushBounds(UObject& self, UModel& model, bool exact, const Vector& location, const Rotator& rotation) {
    Coords f;
    f.origin = -location;
    // Scaling and turning do not commute, so the order counts: a brush has one scale on each side
    // of its rotation, and PrePivot goes into the origin last. Another actor with a model gets the
    // rotation alone.
    if (actor::isBrush(&self)) {
        f = applyBrushScale(f, scaleProperty(self, offsets::Brush::PostScale));
        f = frameWithInverseRotation(f, rotation);
        f = applyBrushScale(f, scaleProperty(self, offsets::Brush::MainScale));
        f.origin = f.origin + scriptValueAt<Vector>(self, offsets::Actor::PrePivot);
    } else {
        f = frameWithInverseRotation(f, rotation);
    }
    Box bounds;
    if (exact && model.polys) {
        // The polygon list is an object of its own, so it is preloaded separately from the model.
        preloadObject(model.polys);
        for (const Poly& poly : model.polys->polys)
            for (const Vector& vertex : poly.vertices)
                accumulatePoint(bounds, vertex, f);
        return bounds;
    }
    accumulateBoxCorners(bounds, model.boundingBox.min, model.boundingBox.max, f);
    return bounds;
}

// The mesh's box in the world at the actor's animation frame, one unit larger on every side.
Box meshBounds(const UObject& self, const UMesh& mesh, const Vector& location, const Rotator& rotation) {
    Box box = mesh.boundingBox;
    if (const MeshSequence* sequence = mesh.findSequence(scriptValueAt<Name>(self, offsets::Actor::AnimSequence))) {
        const auto frames = meshFrameBoxes(scriptValueAt<float>(self, offsets::Actor::AnimFrame),
                                           sequence->startFrame, sequence->numFrames, mesh.boxes.size());
        if (frames) {
            // The union covers both frames of the pair: minimums of -4 and -6 give -6. Without a
            // known sequence or a frame pair, the whole mesh's box stands.
            const Box& a = mesh.boxes[static_cast<size_t>(frames->first)];
            const Box& b = mesh.boxes[static_cast<size_t>(frames->second)];
            box.min = {std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)};
            box.max = {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)};
        }
    }
    const float s = actor::flag(self, offsets::Actor::bParticles)
                        ? 1.5f
                        : scriptValueAt<float>(self, offsets::Actor::DrawScale);
    const Vector k = mesh.scale;
    // The pad is added after scaling, so it stays one unit at any scale: with origin 0 and a
    // combined scale of 2, a minimum of -10 becomes -21 and a maximum of 10 becomes 21.
    const auto local = [&](const Vector& p, float pad) {
        const Vector q = p - mesh.origin;
        return Vector{q.x * s * k.x + pad, q.y * s * k.y + pad, q.z * s * k.z + pad};
    };
    Coords f = frameWithRotation(frameWithRotation(Coords{}, mesh.rotation), rotation);
    f.origin = location + scriptValueAt<Vector>(self, offsets::Actor::PrePivot);
    Box bounds;
    // The frame takes world directions into the mesh's, so the corners need its transpose to reach
    // the world.
    accumulateBoxCorners(bounds, local(box.min, -1.0f), local(box.max, 1.0f), f.transposed());
    return bounds;
}

} // namespace

void nativeActorBounds(UObject* self, Frame& frame, void* result) {
    Vector* minimum = vm::readInPlace<Vector>(frame);
    Vector* maximum = vm::readInPlace<Vector>(frame);
    const bool exact = vm::readOptionalParameter<bool>(frame, false);
    const Vector location = vm::readOptionalParameter<Vector>(frame, actor::location(*self));
    const Rotator rotation = vm::readOptionalParameter<Rotator>(frame, actor::rotation(*self));
    frame.endParameters();

    Box bounds;
    // dynamic_cast gives null for a null reference as well as for another type, so either case
    // moves on to the next source.
    if (auto* model = dynamic_cast<UModel*>(actor::ref(*self, offsets::Actor::Brush))) {
        preloadObject(model);
        bounds = brushBounds(*self, *model, exact, location, rotation);
    } else if (auto* mesh = dynamic_cast<UMesh*>(actor::ref(*self, offsets::Actor::Mesh))) {
        preloadObject(mesh);
        bounds = meshBounds(*self, *mesh, location, rotation);
    } else {
        bounds = cylinderBounds(location, scriptValueAt<float>(*self, offsets::Actor::CollisionRadius),
                                scriptValueAt<float>(*self, offsets::Actor::CollisionHeight));
    }
    *minimum = bounds.min;
    *maximum = bounds.max;
    // Both outputs are written even when no point reached the box; this flag tells the caller
    // whether they mean anything.
    vm::storeResult(result, bounds.isValid != 0);
}

} // namespace hv::natives
