/*
 * Builds small lit rooms for the light build's tests and checks the resulting shadow bitmaps
 * against an independent geometric answer. A room is carved by CSG into a level model, lights and
 * movers are appended to the level's actors, and after the build the bits of one light on one
 * surface are read back. For each sample a segment is traced from the light to the sample's point
 * against plain boxes, in double precision. The checks assume the room's fixed size, so they fit
 * levels made by roomLevel.
 */
#include "runtime/world/LightBuildFixture.h"

#include "geometry/BuildContext.h"
#include "runtime/world/BrushActors.h"

#include "geometry/Csg.h"
#include "geometry/SurfaceFrame.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCsg.h"
#include "world/lighting/LightBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace hv::test {

namespace {

constexpr float roomSize = 480.0f;
// Shared by all fixtures in the process and never reset, so names stay distinct from one level to
// the next.
int objects = 0;

std::string uniqueName(std::string_view base) {
    return std::string(base) + std::to_string(++objects);
}

struct Point {
    double x, y, z;
};

// The segment [a, b] meets the box [lo, hi] (slab test).
bool segmentHitsBox(Point a, Point b, Point lo, Point hi) {
    // The interval [t0, t1] is the part of the segment inside the slabs handled so far. For z from
    // 400 to 0 and a box from 100 to 160, near and far come out as 0.75 and 0.6 and are swapped.
    // Touching a face counts as a hit.
    double t0 = 0.0, t1 = 1.0;
    const std::array<double, 3> start{a.x, a.y, a.z}, end{b.x, b.y, b.z}, low{lo.x, lo.y, lo.z},
        high{hi.x, hi.y, hi.z};
    for (size_t k = 0; k < 3; ++k) {
        const double d = end[k] - start[k];
        // A segment parallel to the slab would divide by zero, so it is decided by its start
        // alone.
        if (std::fabs(d) < 1e-12) {
            if (start[k] < low[k] || start[k] > high[k])
                return false;
            continue;
        }
        double near = (low[k] - start[k]) / d, far = (high[k] - start[k]) / d;
        if (near > far)
            std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1)
            return false;
    }
    return true;
}

// A positive grow enlarges the boxes and a negative one shrinks them. Where the two answers
// differ, the segment passes close to a box's edge.
bool hitsAny(Point a, Point b, const std::vector<Box3>& boxes, double grow) {
    for (const Box3& box : boxes)
        if (segmentHitsBox(a, b, {box.lo.x - grow, box.lo.y - grow, box.lo.z - grow},
                           {box.hi.x + grow, box.hi.y + grow, box.hi.z + grow}))
            return true;
    return false;
}

} // namespace

// The classes must exist before the offsets are bound, and the offsets must be bound before a
// property is set.
void LightBuildFixture::SetUp() {
    registerEngineResources();
    buildScriptClasses({"Engine"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
}


ULevel* LightBuildFixture::roomLevel(const std::vector<Box3>& solids) {
    BuildContext build;
    auto* level = makeObject<ULevel>(uniqueName("Level"));
    level->model = makeObject<UModel>(uniqueName("LevelModel"));
    level->actors.push_back(makeScriptObject("Engine.LevelInfo", uniqueName("LevelInfo")));
    UObject* room =
        boxBrush("Engine.Brush", uniqueName("Room"), {0, 0, 0}, {roomSize, roomSize, roomSize}, {});
    // The room is carved first. Solids added before it would be cut away again by the subtraction.
    csgBrush(build, room, *level->model, 0, CsgSubtract, false);
    for (const Box3& solid : solids)
        csgBrush(build, boxBrush("Engine.Brush", uniqueName("Solid"), solid.lo, solid.hi, {}), *level->model,
                 0, CsgAdd, false);
    return level;
}

UObject* LightBuildFixture::addLight(ULevel* level, Vector location, uint8_t radius) {
    UObject* light = makeScriptObject("Engine.Light", uniqueName("Light"));
    setProperty(light, offsets::Actor::Location, location);
    setProperty(light, offsets::Actor::LightRadius, radius);
    // The type is spelled out because a plain 1 would be deduced as int, while this property is
    // set as a byte. Lights of type 0 or without bStatic are not taken by the build.
    setProperty<uint8_t>(light, offsets::Actor::LightType, 1);
    setProperty<uint32_t>(light, offsets::Actor::bStatic, 1);
    level->actors.push_back(light);
    return light;
}

UObject* LightBuildFixture::addMover(ULevel* level, std::string_view name, float size, Vector base) {
    UObject* mover = boxBrush("Engine.Mover", name, {0, 0, 0}, {size, size, size}, base);
    setProperty(mover, offsets::Mover::BasePos, base);
    level->actors.push_back(mover);
    return mover;
}

bool LightBuildFixture::segmentClear(Vector a, Vector b, const std::vector<Box3>& boxes) {
    return !hitsAny({a.x, a.y, a.z}, {b.x, b.y, b.z}, boxes, 0.0);
}

int32_t LightBuildFixture::floorSurface(const UModel& model) {
    for (size_t s = 0; s < model.surfs.size(); ++s) {
        // The tops of added solids face up as well, so the height of the base tells the floor
        // apart from them.
        const SurfaceFrame frame = surfaceFrame(model, model.surfs[s]);
        if (frame.normal == Vector{0, 0, 1} && frame.base.z == 0.0f)
            return static_cast<int32_t>(s);
    }
    return -1;
}

std::pair<int, int> LightBuildFixture::expectShadows(const UModel& model, int32_t surf, const UObject* light,
                                                     const std::vector<Box3>& occluders) {
    // A surface index of -1 turns into a huge size_t here, and at() throws instead of reading
    // outside the array.
    const BspSurf& s = model.surfs.at(static_cast<size_t>(surf));
    const LightMapIndex& record = model.lightMaps.at(static_cast<size_t>(s.lightMap));
    const SurfaceFrame frame = surfaceFrame(model, s);
    // The oracle places samples along orthonormal texture axes.
    EXPECT_NEAR(dot(frame.textureU, frame.textureU), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(frame.textureV, frame.textureV), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(frame.textureU, frame.textureV), 0.0f, 1e-6f);

    // Rows are padded to whole bytes: 15 samples take (15 + 7) / 8 = 2 bytes, so 15 rows take 30.
    const size_t stride = static_cast<size_t>((record.samplesU + 7) / 8);
    const size_t size = stride * static_cast<size_t>(record.samplesV);
    size_t index = 0;
    // A surface's lights are a null-terminated run, and a light's position in it is also the
    // position of its bitmap. Reaching the null means that the light has no bitmap here.
    while (model.lights.at(static_cast<size_t>(record.firstLight) + index) != light) {
        EXPECT_NE(model.lights.at(static_cast<size_t>(record.firstLight) + index), nullptr) << "no bitmap";
        if (model.lights[static_cast<size_t>(record.firstLight) + index] == nullptr)
            return {0, 0};
        ++index;
    }
    const uint8_t* bits = model.lightBits.data() + record.bitsOffset + index * size;

    const Vector at = *reinterpret_cast<const Vector*>(light->propertyBlock + offsets::Actor::Location);
    const Point l{at.x, at.y, at.z};
    const double reach = (light->propertyBlock[offsets::Actor::LightRadius] + 1) * 25.0;
    int lit = 0, shadowed = 0;
    for (int32_t j = 0; j < record.samplesV; ++j) {
        int lastInRange = -1; // the last in-range sample's bit in the current byte
        for (int32_t i = 0; i < record.samplesU; ++i) {
            if (i % 8 == 0)
                lastInRange = -1;
            // Samples lie along the texture axes from the record's pan, lifted 4 units off the
            // surface along its normal.
            const double u = record.pan.x + static_cast<double>(i) * record.spacingU;
            const double v = record.pan.y + static_cast<double>(j) * record.spacingV;
            const Point p{frame.base.x + 4.0 * frame.normal.x + u * frame.textureU.x + v * frame.textureV.x,
                          frame.base.y + 4.0 * frame.normal.y + u * frame.textureU.y + v * frame.textureV.y,
                          frame.base.z + 4.0 * frame.normal.z + u * frame.textureU.z + v * frame.textureV.z};
            // The lowest bit comes first: sample 10 is bit 2 of the row's second byte.
            const int bit =
                (bits[static_cast<size_t>(j) * stride + static_cast<size_t>(i) / 8] >> (i % 8)) & 1;
            const double distance =
                std::sqrt((p.x - l.x) * (p.x - l.x) + (p.y - l.y) * (p.y - l.y) + (p.z - l.z) * (p.z - l.z));
            // Updated before the skip below, since the padding depends on samples near an edge
            // too.
            if (distance < reach)
                lastInRange = bit;
            // Distance to the nearest wall, negative for a sample outside the room, which is
            // expected dark.
            const double edge = std::min({p.x, p.y, p.z, roomSize - p.x, roomSize - p.y, roomSize - p.z});
            if (std::fabs(distance - reach) < 1.0 || std::fabs(edge) < 1.0 ||
                hitsAny(l, p, occluders, 1.0) != hitsAny(l, p, occluders, -1.0))
                continue;
            const bool expected = distance < reach && edge > 0 && !hitsAny(l, p, occluders, 0.0);
            EXPECT_EQ(bit, expected ? 1 : 0)
                << "sample " << i << ", " << j << " at " << p.x << " " << p.y << " " << p.z;
            (expected ? lit : shadowed) += 1;
        }
        // With 15 samples this checks bit 7 alone; with a multiple of 8 there is no padding and
        // the loop does not run.
        for (int32_t k = record.samplesU % 8; k != 0 && k < 8; ++k) {
            const int padding = (bits[static_cast<size_t>(j) * stride + stride - 1] >> k) & 1;
            EXPECT_EQ(padding, lastInRange == 1 ? 1 : 0) << "padding bit " << k << " of row " << j;
        }
    }
    return {lit, shadowed};
}

} // namespace hv::test
