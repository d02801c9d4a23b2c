// A generated level of a few hundred brushes rebuilt in full, its geometry pinned: any change to the
// rebuild's code that moves a point, a node, a leaf or a zone link shows here.
#include "LevelFixture.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/ModelDigest.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"

#include <algorithm>
#include <cstring>

namespace hv {
namespace {

// FNV-1a over what the node, surface and vertex digest leaves out: leaves, zone links, render bounds,
// leaf hulls and the shared-side count.
uint64_t restDigest(const UModel& model) {
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto put = [&hash](const auto& value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (const unsigned char b : bytes) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    };
    for (const Leaf& leaf : model.leaves) {
        put(leaf.zone);
        put(leaf.firstPermeating);
        put(leaf.firstVolumetric);
        put(leaf.volumetricMask);
    }
    for (const ZoneProperties& zone : model.zones) {
        put(zone.connectivity);
        put(zone.visibility);
    }
    for (const Box& box : model.bounds) {
        put(box.min);
        put(box.max);
        put(box.isValid);
    }
    for (const int32_t hull : model.leafHulls)
        put(hull);
    put(model.sharedSideCount);
    return hash;
}

// `corners` as a poly facing away from `inside`.
Poly outward(std::vector<Vector> corners, const Vector& inside) {
    Poly poly = test::polyOf(corners);
    if (dot(poly.normal, corners[0] - inside) < 0.0f) {
        std::reverse(corners.begin(), corners.end());
        poly = test::polyOf(corners);
    }
    return poly;
}

// A ramp over [lo, hi]: its top rises along X from lo.z to hi.z.
std::vector<Poly> rampFaces(Vector lo, Vector hi) {
    const Vector a{lo.x, lo.y, lo.z}, b{hi.x, lo.y, lo.z}, c{hi.x, hi.y, lo.z}, d{lo.x, hi.y, lo.z};
    const Vector e{hi.x, lo.y, hi.z}, f{hi.x, hi.y, hi.z};
    const Vector inside{lo.x + (hi.x - lo.x) * 0.75f, (lo.y + hi.y) * 0.5f, lo.z + (hi.z - lo.z) * 0.25f};
    return {outward({a, b, c, d}, inside), outward({b, c, f, e}, inside), outward({a, d, f, e}, inside),
            outward({a, b, e}, inside), outward({d, c, f}, inside)};
}

class LevelRebuildPin : public test::LevelFixture {
protected:
    void generateLevel(size_t count);
};

// Rooms on a grid, each joined to the next by a corridor; every third room has a pillar added back, every
// fifth corridor a zone-portal sheet, every seventh room a semi-solid crate, every eleventh a ramp and
// every thirteenth a small subtracted alcove turned by an eighth.
void LevelRebuildPin::generateLevel(size_t count) {
    const size_t side = 12;
    size_t made = 0;
    for (size_t i = 0; made < count; ++i) {
        const float x = 256.0f * static_cast<float>(i % side);
        const float y = 256.0f * static_cast<float>(i / side);
        addBox({x, y, 0}, {x + 192, y + 192, 160}, CsgSubtract);
        ++made;
        if (i % 3 == 0) {
            addBox({x + 80, y + 80, 0}, {x + 112, y + 112, 160}, CsgAdd);
            ++made;
        }
        if (i % 7 == 3) {
            addBox({x + 16, y + 120, 0}, {x + 56, y + 160, 40}, CsgAdd, PolyFlags::Semisolid);
            ++made;
        }
        if (i % 11 == 5) {
            addBrush(rampFaces({x + 120, y + 8, 0}, {x + 184, y + 72, 48}), CsgAdd);
            ++made;
        }
        if (i % 13 == 6) {
            UObject* alcove = addBox({x + 40, y + 40, 100}, {x + 72, y + 72, 190}, CsgSubtract);
            set(alcove, offsets::Actor::Rotation, Rotator{0, 8192, 0});
            ++made;
        }
        if (i % side + 1 < side) {
            addBox({x + 192, y + 64, 0}, {x + 256, y + 128, 96}, CsgSubtract);
            ++made;
            if (i % 5 == 0) {
                const float s = x + 224;
                addBrush({test::axisQuad(0, s, 1, {s, y + 64, 0}, {s, y + 128, 96})}, CsgAdd,
                         PolyFlags::ZonePortal | PolyFlags::Semisolid);
                ++made;
            }
        }
    }
}

TEST_F(LevelRebuildPin, AGeneratedLevelRebuildsToItsPinnedBytes) {
    generateLevel(300);
    BuildContext build = levelBuildContext();
    const RebuildResult result = csgRebuild(build, level);
    EXPECT_GE(result.brushCount, 300u);
    EXPECT_GT(result.zoneCount, 10u);
    EXPECT_EQ(test::ModelDigest(*model).value(), 0xbf23011273bb5b31ull)
        << std::hex << test::ModelDigest(*model).value();
    EXPECT_EQ(restDigest(*model), 0xc2d30b897072a6cbull) << std::hex << restDigest(*model);
    EXPECT_EQ(result.discardCount, 0u);
}

} // namespace
} // namespace hv
