#include "LevelFixture.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/ModelQueries.h"
#include "geometry/PolyFlags.h"
#include "geometry/ZoneReverb.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"
#include "world/zones/ZoneBuild.h"

#include <array>
#include <cmath>

namespace hv {
namespace {

using ZoneActors = test::LevelFixture;

// Draws that make every probe direction (−1, 0, 0): 0 becomes −1 and 2^30 becomes 0.
uint32_t drawsAlongMinusX() {
    static int k = 0;
    return k++ % 3 == 0 ? 0u : 0x40000000u;
}

// Draws that cycle the probe directions through −x, +x, −y, +y, −z, +z: 0 becomes −1, 2^30 becomes 0 and
// 2^31 − 1 becomes 1 (it rounds to 2^31 in float).
int axisDraw = 0;
uint32_t drawsAlongTheAxes() {
    constexpr uint32_t m = 0, o = 0x40000000u, p = 0x7FFFFFFFu;
    constexpr uint32_t draws[] = {m, o, o, p, o, o, o, m, o, o, p, o, o, o, m, o, o, p};
    return draws[axisDraw++ % 18];
}

template <class T> bool sameVector(const Vector& v, const T& expected) {
    return v.x == expected.x && v.y == expected.y && v.z == expected.z;
}

// A room [0, 512] × [0, 256]² cut in two zones by a zone-portal sheet at x = 128 (zone a below, b above),
// with zone, warp-zone, light and plain actors standing in it.
TEST_F(ZoneActors, ZoneActorsRegionsReverbWarpFramesAndLights) {
    addBox({0, 0, 0}, {512, 256, 256}, CsgSubtract);
    Poly sheet = test::axisQuad(0, 128, 1, {128, 0, 0}, {128, 256, 256});
    sheet.textureU = {0, 2, 0};
    sheet.textureV = {0, 0, 3};
    addBrush({sheet}, CsgAdd, PolyFlags::ZonePortal);

    auto reverbZone = [&](Vector at) {
        UObject* zone = addActor("Engine.ZoneInfo", at);
        set<uint32_t>(zone, offsets::ZoneInfo::bReverbZone, 1);
        set<uint32_t>(zone, offsets::ZoneInfo::bRaytraceReverb, 1);
        set<float>(zone, offsets::ZoneInfo::SpeedOfSound, 255.0f);
        return zone;
    };
    UObject* first = reverbZone({64, 128, 128});
    set<uint32_t>(first, offsets::ZoneInfo::bFogZone, 1);
    UObject* second = reverbZone({96, 128, 128});
    UObject* buried = addActor("Engine.ZoneInfo", {-100, 128, 128});
    UObject* warp = addActor("Engine.WarpZoneInfo", {300, 128, 128});
    UObject* plain = addActor("Engine.Actor", {400, 128, 128});
    UObject* light = addActor("Engine.Light", {32, 128, 128});
    set<uint8_t>(light, offsets::Actor::LightType, 1);
    set<uint32_t>(light, offsets::Actor::bStatic, 1);
    set<uint8_t>(light, offsets::Actor::VolumeRadius, 1);
    set<uint8_t>(light, offsets::Actor::VolumeBrightness, 1);

    setReverbRandom(drawsAlongMinusX);
    hv::test::rebuildLevel(level);
    setReverbRandom(nullptr);

    int32_t leafA = -1, leafB = -1;
    const uint8_t a = pointRegion(*model, {64, 128, 128}, &leafA);
    const uint8_t b = pointRegion(*model, {300, 128, 128}, &leafB);
    ASSERT_NE(a, b);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(model->zones[a].zoneActor, first);
    EXPECT_EQ(model->zones[b].zoneActor, warp);
    EXPECT_EQ(model->zones[a].connectivity, (1u << a) | (1u << b));
    for (size_t z = 3; z < 64; ++z)
        EXPECT_EQ(model->zones[z].zoneActor, nullptr);

    struct Expected {
        UObject* actor;
        Region region;
    };
    for (const auto& [actor, region] : {Expected{first, {first, leafA, a}}, Expected{second, {first, leafA, a}},
                                        Expected{buried, {levelInfo, -1, 0}}, Expected{plain, {warp, leafB, b}}}) {
        const Region got = regionOf(actor);
        EXPECT_EQ(got.zone, region.zone);
        EXPECT_EQ(got.leaf, region.leaf);
        EXPECT_EQ(got.number, region.number);
    }

    // Every probe runs 63.5 units to the wall at x = 0: 63.5 / 255 s × 1000 = 249.
    using Bytes = std::array<uint8_t, 6>;
    EXPECT_EQ(get<Bytes>(first, offsets::ZoneInfo::Delay), (Bytes{249, 249, 249, 249, 249, 249}));
    EXPECT_EQ(get<Bytes>(first, offsets::ZoneInfo::Gain), (Bytes{250, 0, 0, 0, 0, 0}));
    EXPECT_EQ(get<Bytes>(second, offsets::ZoneInfo::Gain), Bytes{});

    // The warp frame: the sheet's centre, its texture axes and normal normalised, the zone beyond it.
    const uint64_t frame = offsets::WarpZoneInfo::WarpCoords;
    EXPECT_TRUE(sameVector(get<Vector>(warp, frame), Vector{128, 128, 128}));
    EXPECT_TRUE(sameVector(get<Vector>(warp, frame + 12), Vector{0, 1, 0}));
    EXPECT_TRUE(sameVector(get<Vector>(warp, frame + 24), Vector{0, 0, 1}));
    const Vector z = get<Vector>(warp, frame + 36);
    EXPECT_EQ(std::abs(z.x), 1.0f);
    EXPECT_EQ(get<int32_t>(warp, offsets::WarpZoneInfo::iWarpZone), a);

    // The light lists its own leaf; its fog volume (zone a is a fog zone) fills that leaf, not zone b's.
    const Leaf& lit = model->leaves[static_cast<size_t>(leafA)];
    ASSERT_GE(lit.firstPermeating, 0);
    EXPECT_EQ(model->lights[static_cast<size_t>(lit.firstPermeating)], light);
    ASSERT_GE(lit.firstVolumetric, 0);
    EXPECT_EQ(model->lights[static_cast<size_t>(lit.firstVolumetric)], light);
    EXPECT_EQ(model->leaves[static_cast<size_t>(leafB)].firstVolumetric, -1);
}

// A closed room probed along its six axes: each wall gives one echo, at the wall's distance less half a
// unit. 256 rays in turn give the directions 43, 43, 43, 43, 42 and 42 rays (gains 42 and 41), and the
// merge joins only equal times. SpeedOfSound is read as its class declares it.
TEST_F(ZoneActors, ReverbDelaysFollowTheSpeedOfSoundOfTheDeclaredKind) {
    using Bytes = std::array<uint8_t, 6>;
    struct Case {
        const char* what;
        bool byteKind;
        float speed;
        Vector room;
        Vector at; // walls at −x, +x, −y, +y, −z, +z: at.x, room.x − at.x, …
        Bytes delay;
        Bytes gain;
    };
    const Case cases[] = {
        // Times 499.5, 999.5, 1095.5, 1547.5, 2999.5, 7191.5 units / 262144 × 1000 = 1.9, 3.8, 4.2, 5.9,
        // 11.4, 27.4.
        {"float", false, 262144.0f, {8192, 4096, 2048}, {1000, 3000, 500},
         {1, 3, 4, 5, 11, 27}, {41, 42, 42, 41, 42, 42}},
        // Times 11.5, 24.5, 27.5, 29.5, 54.5, 69.5 units / 255 × 1000 = 45.1, 96.1, 107.8, 115.7, 213.7,
        // 272.5 (clamped).
        {"byte", true, 255.0f, {100, 80, 40}, {30, 55, 12},
         {45, 96, 107, 115, 213, 255}, {41, 42, 41, 42, 42, 42}},
    };
    for (const Case& c : cases) {
        makeLevel();
        // As game data that declares it a byte has it; the layout keeps the float's place.
        UProperty* speed = test::scriptClass("Engine.ZoneInfo")->findProperty(Name("SpeedOfSound"));
        if (c.byteKind)
            speed->kind = PropertyKind::Byte;
        addBox({0, 0, 0}, c.room, CsgSubtract);
        UObject* zone = addActor("Engine.ZoneInfo", c.at);
        set<uint32_t>(zone, offsets::ZoneInfo::bReverbZone, 1);
        set<uint32_t>(zone, offsets::ZoneInfo::bRaytraceReverb, 1);
        if (c.byteKind)
            set<uint8_t>(zone, offsets::ZoneInfo::SpeedOfSound, static_cast<uint8_t>(c.speed));
        else
            set<float>(zone, offsets::ZoneInfo::SpeedOfSound, c.speed);

        axisDraw = 0;
        setReverbRandom(drawsAlongTheAxes);
        hv::test::rebuildLevel(level);
        setReverbRandom(nullptr);

        ASSERT_EQ(model->zones[1].zoneActor, zone) << c.what;
        EXPECT_EQ(get<Bytes>(zone, offsets::ZoneInfo::Delay), c.delay) << c.what;
        EXPECT_EQ(get<Bytes>(zone, offsets::ZoneInfo::Gain), c.gain) << c.what;
    }
}

TEST_F(ZoneActors, ZoneBuildUndoesTheLightBuildAndSkipsAnEmptyModel) {
    BuildContext build;
    UObject* plain = addActor("Engine.Actor", {64, 64, 64});
    set<UObject*>(plain, offsets::Actor::Region, plain);
    buildZones(build, level, *model);
    EXPECT_TRUE(model->zones.empty());
    EXPECT_EQ(regionOf(plain).zone, plain);

    addBox({0, 0, 0}, {256, 256, 256}, CsgSubtract);
    hv::test::rebuildLevel(level);
    ASSERT_FALSE(model->surfs.empty());
    for (BspSurf& surf : model->surfs)
        surf.lightMap = 0;
    model->lights = {plain, nullptr};
    model->zones[5].zoneActor = plain;
    buildZones(build, level, *model);
    for (const BspSurf& surf : model->surfs)
        EXPECT_EQ(surf.lightMap, -1);
    EXPECT_TRUE(model->lights.empty());
    EXPECT_EQ(model->zones[5].zoneActor, nullptr);
    EXPECT_EQ(regionOf(plain).zone, levelInfo);
    EXPECT_EQ(regionOf(plain).number, 1);
}

} // namespace
} // namespace hv
