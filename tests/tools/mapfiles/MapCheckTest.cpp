// The map check on levels made of the game-data tree's own classes: every problem with its severity, its
// actor and its exact text, in the order the check finds them.

#include "BuildPaths.h"
#include "support/PackageBytes.h"
#include "support/TempDir.h"
#include "tools/assets/SeededRoot.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "geometry/TreePolys.h"
#include "mapfiles/MapCheck.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
namespace {

// A problem as the tests compare it: the severity by its name.
struct Seen {
    std::string severity;
    // Null marks a problem of the level as a whole. Otherwise the actor is compared by address, so
    // two actors that share a name still count as different rows.
    const UObject* actor = nullptr;
    std::string message;
    bool operator==(const Seen&) const = default;
};

// gtest finds this by argument-dependent lookup when a comparison fails, so a mismatch prints rows
// like "Error: (level): ..." instead of raw bytes.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.severity << ": " << (seen.actor != nullptr ? seen.actor->name.str() : "(level)")
               << ": " << seen.message;
}

// Keeps the order in which mapCheck returns its problems. Comparing the result with a vector
// therefore tests the order and the absence of extra rows as well as the texts.
std::vector<Seen> check(const ULevel& level) {
    std::vector<Seen> seen;
    for (const MapCheckProblem& problem : mapCheck(level))
        seen.push_back({mapCheckSeverityName(problem.severity), problem.actor, problem.message});
    return seen;
}

Seen error(const UObject* actor, std::string message) {
    return {"Error", actor, std::move(message)};
}
Seen warning(const UObject* actor, std::string message) {
    return {"Warning", actor, std::move(message)};
}

// Texts that several tests share. They are compared character by character with what mapCheck
// produces, so a change of wording there has to be repeated here.
constexpr const char* noPolygons = "Brush has no polygons";
constexpr const char* noGeometry = "the level has brushes but no geometry: rebuild, or undo the last CSG";
constexpr const char* inSolid = "Actor is outside the world, inside solid space";
constexpr const char* triggerNeverFires =
    "Trigger can never fire, its bCollideActors is False and no Event matches its Tag";

class MapCheck : public ::testing::Test {
protected:
    // The runtime has to be up before the first findEngineClass, and the package has to exist
    // before the objects made in it. A failed ASSERT here keeps the test body from running, so the
    // tests use level and level->model without checking them. The new model has no nodes, which
    // leaves the checks that need a BSP switched off until floorBsp is called.
    void SetUp() override {
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
        package = findOrCreatePackage(Name("CheckedMap"));
        level = dynamic_cast<ULevel*>(newObject(findEngineClass("Level"), package, Name("MyLevel"), 0));
        ASSERT_NE(level, nullptr);
        level->model = dynamic_cast<UModel*>(newObject(findEngineClass("Model"), package, Name(), 0));
        ASSERT_NE(level->model, nullptr);
    }

    // An actor of the class appended to the level's actor list, standing above the floor of floorBsp.
    UObject* add(std::string_view className, std::string_view name = {}) {
        // Throws because ASSERT macros need a function returning void. gtest reports the exception
        // as a failure of the test, and a mistyped class name is not passed on to newObject as
        // null.
        UClass* cls = findClass(className);
        if (cls == nullptr)
            throw std::runtime_error("no class " + std::string(className));
        UObject* actor = newObject(cls, package, name.empty() ? Name() : Name(name), 0);
        setScriptValueAt(*actor, offsets::Actor::Location, Vector{0, 0, 64});
        level->actors.push_back(actor);
        return actor;
    }

    // The actors a level needs to have no level-wide problem.
    void addEssentials() {
        // The LevelInfo goes in first because the check looks at entry 0. On an empty list the
        // three land at indices 0, 1 and 2, which some tests rely on.
        add("Engine.LevelInfo");
        add("Engine.PlayerStart");
        add("Halvan.HalvanLevelInfo");
    }

    // A brush actor of the class with that CSG operation, holding `model`.
    UObject* addBrush(std::string_view className, uint8_t operation, UObject* model) {
        // In these tests operation 0 stands for the builder brush and for movers, 1 for an added
        // brush and 2 for a subtractive one. The model is taken as a plain UObject so that a test
        // can also store null or an object of the wrong class.
        UObject* brush = add(className);
        setScriptValueAt(*brush, offsets::Brush::CsgOper, operation);
        setScriptValueAt(*brush, offsets::Actor::Brush, model);
        return brush;
    }

    // A brush model whose polygon list holds `count` triangles (no list at all when `withList` is false).
    UModel* brushModel(size_t count, bool withList = true) {
        // Gives two different ways of having no polygons: a count of 0 makes a list that is empty,
        // while withList false creates no list and ignores the count.
        auto* model = dynamic_cast<UModel*>(newObject(findEngineClass("Model"), package, Name(), 0));
        if (withList) {
            model->polys = dynamic_cast<UPolys*>(newObject(findEngineClass("Polys"), package, Name(), 0));
            Poly triangle;
            triangle.vertices = {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}};
            model->polys->polys.assign(count, triangle);
        }
        return model;
    }

    // The level's model becomes one node on the plane z = 0 whose front (above) is empty and whose back
    // is solid.
    void floorBsp() {
        BspNode floor;
        // The normal points up and the distance is 0, so a point at z = 64 or 16 lies in front, in
        // empty space, and one at z = -16 lies behind, in solid space.
        floor.plane = {0, 0, 1, 0};
        floor.vertexCount = 3;
        // Having a node also arms the solid-space and zone checks and silences the
        // missing-geometry error, so calling this changes more than where solid space lies.
        level->model->nodes = {floor};
        level->model->rootOutside = 1;
    }

    static void place(UObject* actor, float z) {
        setScriptValueAt(*actor, offsets::Actor::Location, Vector{0, 0, z});
    }
    static void setName(UObject* actor, uint64_t offset, std::string_view text) {
        setScriptValueAt(*actor, offset, text.empty() ? Name() : Name(text));
    }

    // As a member it is constructed before SetUp starts the runtime and stays in place until the
    // test is over.
    test::FakeHome home;
    UObject* package = nullptr;
    ULevel* level = nullptr;
};

TEST_F(MapCheck, AnEmptyActorListGivesExactlyTheThreeLevelWideProblemsInOrder) {
    EXPECT_EQ(
        check(*level),
        (std::vector<Seen>{
            error(nullptr, "The first actor of the level is not a LevelInfo"),
            error(nullptr, "No PlayerStart in the level, the player has nowhere to spawn"),
            warning(nullptr, "No HalvanLevelInfo in the level, mission scripts and level settings will be "
                             "missing"),
        }));
}

TEST_F(MapCheck, ALevelWithItsEssentialActorsHasNoProblem) {
    addEssentials();
    add("Engine.Brush"); // the builder brush, without a model
    EXPECT_EQ(check(*level), std::vector<Seen>{});
}

// The first entry is taken from the raw list; the other level-wide facts come from collected actors only.
TEST_F(MapCheck, LevelWideChecksTakeTheRawFirstEntryAndOnlyCollectedActors) {
    const Seen noLevelInfo = error(nullptr, "The first actor of the level is not a LevelInfo");
    const Seen noStart = error(nullptr, "No PlayerStart in the level, the player has nowhere to spawn");
    const Seen noGameInfo = warning(
        nullptr, "No HalvanLevelInfo in the level, mission scripts and level settings will be missing");

    // The null entry takes index 0 and pushes the LevelInfo to index 1. The check has to step over
    // the null, and a LevelInfo further down does not make up for the wrong first entry.
    level->actors.push_back(nullptr);
    addEssentials();
    EXPECT_EQ(check(*level), std::vector<Seen>{noLevelInfo}) << "a none first entry";

    // With the null gone the LevelInfo is first again, and indices 1 and 2 are the PlayerStart and
    // the HalvanLevelInfo, which are now marked deleted.
    level->actors.erase(level->actors.begin());
    level->actors[1]->pendingKill = 1;
    level->actors[2]->pendingKill = 1;
    EXPECT_EQ(check(*level), (std::vector<Seen>{noStart, noGameInfo})) << "deleted actors are not collected";

    // The first-entry check reads the raw list, so the LevelInfo still satisfies it although it is
    // no longer collected. The result stays the same as before.
    level->actors[0]->pendingKill = 1;
    EXPECT_EQ(check(*level), (std::vector<Seen>{noStart, noGameInfo}))
        << "a deleted LevelInfo still comes first";

    // The right side of an assignment is evaluated first, so the append inside add is finished
    // before actors[0] is looked up. The new PlayerStart is then both first and last, and pop_back
    // removes the second entry. Without its property block it does not count as a PlayerStart
    // either, hence all three rows.
    level->actors[0] = add("Engine.PlayerStart");
    level->actors.pop_back();
    level->actors[0]->freePropertyBlock();
    EXPECT_EQ(check(*level), (std::vector<Seen>{noLevelInfo, noStart, noGameInfo}))
        << "an actor without a property block is not collected";
}

TEST_F(MapCheck, NamesCompareWithoutCaseAndOnlyLaterActorsOfANameAreReported) {
    addEssentials();
    UObject* first = add("Engine.Light", "Light5");
    UObject* second = add("Engine.Light", "light5");
    UObject* third = add("Engine.Keypoint", "LIGHT5");
    // Gives both lights a type, a brightness and a radius, since a zero in one of them would add a
    // light warning to the expected rows. The Keypoint is not a light and needs none of this.
    for (UObject* light : {first, second}) {
        setScriptValueAt<uint8_t>(*light, offsets::Actor::LightType, 1);
        setScriptValueAt<uint8_t>(*light, offsets::Actor::LightBrightness, 64);
        setScriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius, 32);
    }
    // Both rows carry the name of the first actor and the same text, so just the actor pointer
    // tells them apart. The first holder of the name gets no row.
    const std::string text = "Actor name " + first->name.str() + " is used by more than one actor";
    EXPECT_EQ(check(*level), (std::vector<Seen>{error(second, text), error(third, text)}));
}

TEST_F(MapCheck, AnActorOfAnAbstractClassIsAnError) {
    addEssentials();
    UObject* decoration = add("Engine.Decoration");
    // The flag sits on the class, so it applies to every Decoration and not just to this actor. It
    // is set after the actor was created, so newObject still saw the class without it.
    decoration->objectClass->classFlags |= 0x1;
    EXPECT_EQ(check(*level),
              std::vector<Seen>{error(decoration, "Actor class Decoration is abstract and cannot "
                                                  "exist in a level")});
}

TEST_F(MapCheck, BrushesNeedPolygonsExceptTheBuilderBrush) {
    addEssentials();
    addBrush("Engine.Brush", 0, brushModel(0)); // the builder brush
    UObject* added = addBrush("Engine.Brush", 1, brushModel(0));
    // Operation 0 does not excuse a Mover: the exemption of the builder brush does not reach it.
    UObject* mover = addBrush("Engine.Mover", 0, brushModel(0));
    UObject* noModel = addBrush("Engine.Mover", 0, nullptr);
    // The Brush property points at a polygon list instead of a model. The list has a triangle, yet
    // the brush counts as having no polygons because the object is not a UModel.
    UObject* notModel = addBrush("Engine.Brush", 2, brushModel(1)->polys);
    UObject* noList = addBrush("Engine.Brush", 1, brushModel(0, false));
    addBrush("Engine.Mover", 0, brushModel(1));
    addBrush("Engine.Brush", 2, brushModel(2));
    // Subtractive brushes in a level without nodes: the level-wide row comes first.
    EXPECT_EQ(check(*level), (std::vector<Seen>{error(nullptr, noGeometry), error(added, noPolygons),
                                                error(mover, noPolygons),
                                                error(noModel, noPolygons), error(notModel, noPolygons),
                                                error(noList, noPolygons)}));
}

// Carved space with no tree is an error of the level; added brushes alone (nothing carved) and movers, whose
// operation is none, are not, nor is a subtractive brush once the tree has nodes.
TEST_F(MapCheck, ASubtractiveBrushWithoutGeometryIsALevelError) {
    addEssentials();
    addBrush("Engine.Brush", 0, brushModel(1)); // the builder brush
    addBrush("Engine.Brush", 1, brushModel(1));
    addBrush("Engine.Mover", 0, brushModel(1));
    EXPECT_EQ(check(*level), std::vector<Seen>{});

    addBrush("Engine.Brush", 2, brushModel(1));
    EXPECT_EQ(check(*level), std::vector<Seen>{error(nullptr, noGeometry)});

    // The actors stand at z = 64, in front of the floor plane, so the solid-space check that the
    // node arms adds no rows of its own.
    floorBsp();
    EXPECT_EQ(check(*level), std::vector<Seen>{});
}

// Only the polygon check leaves the builder brush out; the checks after it still run for it.
TEST_F(MapCheck, TheBuilderBrushStillGetsTheOtherChecks) {
    addEssentials();
    // The light takes the name first, which puts the duplicate-name error on the builder brush.
    // Its type, brightness and radius are all 1, just enough to avoid a light warning.
    UObject* light = add("Engine.Light", "Brush0");
    setScriptValueAt<uint8_t>(*light, offsets::Actor::LightType, 1);
    setScriptValueAt<uint8_t>(*light, offsets::Actor::LightBrightness, 1);
    setScriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius, 1);
    // Made with add, so it holds no model. Any other brush would get the polygon error for that.
    UObject* builder = add("Engine.Brush", "Brush0");
    setName(builder, offsets::Actor::Event, "Nowhere");
    EXPECT_EQ(check(*level),
              (std::vector<Seen>{error(builder, "Actor name Brush0 is used by more than one actor"),
                                 warning(builder, "Event Nowhere matches the Tag of no actor")}));
}

// A package holding a brush model (export 1) whose polygon list (export 2) holds one triangle.
std::vector<uint8_t> brushPackage() {
    test::PackageLayout p;
    const int32_t none = p.name("None");
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t modelClass = p.addImport("Core", "Class", engine, "Model");
    const int32_t polysClass = p.addImport("Core", "Class", engine, "Polys");
    test::PackageBytes model;
    model.compact(none);
    for (int i = 0; i < 6; ++i) // bounding box
        model.f32(0);
    model.u8(0);
    for (int i = 0; i < 4; ++i) // bounding sphere
        model.f32(0);
    model.compact(0).compact(0).compact(0).compact(0).compact(0); // vectors, points, nodes, surfs, verts
    // The 2 refers to the second export, the polygon list, since exports count from 1. The order
    // of the two addExport calls below has to agree with it.
    model.i32(0).i32(0).compact(2);                               // shared sides, zones, polygon list
    for (int i = 0; i < 6; ++i) // light maps, light bits, bounds, leaf hulls, leaves, lights
        model.compact(0);
    model.i32(0).i32(0); // root outside, linked
    test::PackageBytes polys;
    // The property list ends at once with None. The compact 3 announces three vertices, which the
    // nine floats further down fill: (0,0,0), (64,0,0) and (0,64,0).
    polys.compact(none).i32(1).i32(1).compact(3);
    for (int i = 0; i < 4 * 3; ++i) // base, normal, texture axes
        polys.f32(0);
    for (float v : {0.f, 0.f, 0.f, 64.f, 0.f, 0.f, 0.f, 64.f, 0.f})
        polys.f32(v);
    polys.u32(0).compact(0).compact(0).compact(none).compact(-1).compact(-1).u16(0).u16(0);
    p.addExport(modelClass, "MoverModel", 0, model.bytes());
    p.addExport(polysClass, "MoverPolys", 0, polys.bytes());
    return p.build();
}

// Movers whose model, or only whose polygon list, has not been read yet: the check loads what it reads.
TEST_F(MapCheck, BrushModelsAndTheirListsAreLoadedForTheCheck) {
    addEssentials();
    UObject* modelMover = addBrush("Engine.Mover", 0, nullptr);
    UModel* inMemory = brushModel(0, false);
    addBrush("Engine.Mover", 0, inMemory);
    test::TempDir dir;
    // The same bytes are loaded under two package names, so that one mover can use an unread model
    // while the other has a model in memory with an unread list.
    Linker* first = loadPackageFile(Name("MoverBrushes"), dir.write("MoverBrushes.q", brushPackage()), false);
    Linker* second = loadPackageFile(Name("ListBrushes"), dir.write("ListBrushes.q", brushPackage()), false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* model = dynamic_cast<UModel*>(first->objectAt(1));
    auto* list = dynamic_cast<UPolys*>(second->objectAt(2));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(list, nullptr);
    setScriptValueAt<UObject*>(*modelMover, offsets::Actor::Brush, model);
    inMemory->polys = list;
    // Guards the point of the test: objectAt has handed out the objects without reading their
    // data. If they were loaded already, the expectations below would pass without the check
    // loading anything.
    ASSERT_EQ(model->loaded, 0);
    ASSERT_EQ(list->loaded, 0);

    // An unread model or list looks empty, so a check that did not load them would report both
    // movers as having no polygons.
    EXPECT_EQ(check(*level), std::vector<Seen>{});
    EXPECT_NE(model->loaded, 0);
    ASSERT_NE(model->polys, nullptr);
    EXPECT_EQ(model->polys->polys.size(), 1u);
    EXPECT_NE(list->loaded, 0);
    EXPECT_EQ(list->polys.size(), 1u);
}

TEST_F(MapCheck, ActorsInSolidSpaceOnlyWithABspAndNeverTheFirstEntry) {
    UObject* first = add("Engine.Pawn");
    add("Engine.PlayerStart");
    add("Halvan.HalvanLevelInfo");
    UObject* below = add("Engine.Pawn");
    UObject* above = add("Engine.Pawn");
    UObject* mover = addBrush("Engine.Mover", 0, brushModel(1));
    // Three actors stand at z = -16, but just one is to be reported: the first entry is left out
    // by its position and the mover by its class.
    for (UObject* actor : {first, below, mover})
        place(actor, -16);
    place(above, 16);
    const Seen noLevelInfo = error(nullptr, "The first actor of the level is not a LevelInfo");

    // A model without nodes would count every point as solid (rootOutside clear): the check does not ask.
    ASSERT_TRUE(pointInSolid(*level->model, {0, 0, 16}));
    EXPECT_EQ(check(*level), std::vector<Seen>{noLevelInfo});

    floorBsp();
    EXPECT_EQ(check(*level), (std::vector<Seen>{noLevelInfo, warning(below, inSolid)}));
}

TEST_F(MapCheck, ALightReportsOnlyTheFirstRuleThatApplies) {
    struct Case {
        uint8_t type, brightness, radius;
        const char* message; // none: no problem
    };
    // The rules run in the order type, brightness, radius. The row {1, 0, 0} breaks the last two
    // and expects just the brightness text, and {0, 64, 0} stops at the type although its radius
    // is 0 too.
    const Case cases[] = {
        {0, 0, 0, "Light has no effect, its LightType is LT_None"},
        {0, 64, 0, "Light has no effect, its LightType is LT_None"},
        {1, 0, 0, "Light has no effect, its LightBrightness is 0"},
        {1, 64, 0, "Light has no effect, its LightRadius is 0"},
        {1, 64, 32, nullptr},
    };
    addEssentials();
    std::vector<Seen> expected;
    for (const Case& c : cases) {
        UObject* light = add("Engine.Light");
        setScriptValueAt(*light, offsets::Actor::LightType, c.type);
        setScriptValueAt(*light, offsets::Actor::LightBrightness, c.brightness);
        setScriptValueAt(*light, offsets::Actor::LightRadius, c.radius);
        if (c.message != nullptr)
            expected.push_back(warning(light, c.message));
    }
    // A LightType of 0 is a problem for lights alone, so this Keypoint adds no row.
    UObject* notALight = add("Engine.Keypoint");
    setScriptValueAt<uint8_t>(*notALight, offsets::Actor::LightType, 0);
    EXPECT_EQ(check(*level), expected);
}

TEST_F(MapCheck, EventsAndTriggersMatchOnlyTheTagsAndEventsOfCollectedActors) {
    addEssentials();
    UObject* door = add("Engine.Trigger");
    setName(door, offsets::Actor::Tag, "Door");
    setName(add("Engine.Keypoint"), offsets::Actor::Event, "Door");
    // A Trigger as placed collides; these two were made not to.
    UObject* gate = add("Engine.Trigger");
    setName(gate, offsets::Actor::Tag, "Gate");
    // Writes zero to the full 32-bit word at that offset, not to a single bit.
    setScriptValueAt<uint32_t>(*gate, offsets::Actor::bCollideActors, 0);
    UObject* untagged = add("Engine.Trigger");
    setScriptValueAt<uint32_t>(*untagged, offsets::Actor::bCollideActors, 0);
    // No Event names Hatch, but this trigger still collides, so it can be fired by touch and gets
    // no warning.
    UObject* touched = add("Engine.Trigger");
    setName(touched, offsets::Actor::Tag, "Hatch");
    // The deleted actor holds the one Event that would call Gate and the one Tag that would answer
    // Lift. Since it is not collected, both the gate and the caller are reported.
    UObject* gone = add("Engine.Keypoint");
    setName(gone, offsets::Actor::Tag, "Lift");
    setName(gone, offsets::Actor::Event, "Gate");
    gone->pendingKill = 1;
    UObject* caller = add("Engine.Keypoint");
    setName(caller, offsets::Actor::Event, "Lift");
    // Its Event matches its own Tag, which also differs in case. Both count as a match, so it gets
    // no row.
    UObject* self = add("Engine.Keypoint");
    setName(self, offsets::Actor::Tag, "Self");
    setName(self, offsets::Actor::Event, "self");

    EXPECT_EQ(check(*level),
              (std::vector<Seen>{warning(gate, triggerNeverFires), warning(untagged, triggerNeverFires),
                                 warning(caller, "Event Lift matches the Tag of no actor")}));
}

TEST_F(MapCheck, AZoneInfoNeedsAnEntryOfTheZoneTableOnceTheBspHasNodes) {
    addEssentials();
    UObject* inTable = add("Engine.ZoneInfo");
    UObject* outside = add("Engine.ZoneInfo");
    add("Engine.WarpZoneInfo")->pendingKill = 1;
    level->model->zones.resize(64);
    // Uses the last of the 64 entries, so a search that stopped short of the end of the table
    // would report this actor too.
    level->model->zones[63].zoneActor = inTable;
    EXPECT_EQ(check(*level), std::vector<Seen>{}) << "not armed without nodes";

    floorBsp();
    const Seen noZone = warning(outside, "ZoneInfo has no effect, it is not inside a zone of its own");
    EXPECT_EQ(check(*level), std::vector<Seen>{noZone}) << "the LevelInfo is a ZoneInfo and is left out";
    // An empty table with nodes present means that no ZoneInfo has a zone, so both are reported,
    // in the order of the actor list. The deleted WarpZoneInfo stays out.
    level->model->zones.clear();
    EXPECT_EQ(check(*level), (std::vector<Seen>{warning(inTable, noZone.message), noZone}));
}

// Runs on a seeded root instead of the game-data tree. Compared with the empty actor list in the
// fixture above, the HalvanLevelInfo warning is gone while the two errors remain.
TEST(MapCheckWithoutEngine, MissingClassesSwitchOffOnlyTheirOwnChecks) {
    test::SeededRoot root;
    initRuntime(root.path());
    ULevel level;
    EXPECT_EQ(
        check(level),
        (std::vector<Seen>{error(nullptr, "The first actor of the level is not a LevelInfo"),
                           error(nullptr, "No PlayerStart in the level, the player has nowhere to spawn")}));
}

TEST(MapCheckSeverity, NamesErrorAndEveryOtherValueWarning) {
    EXPECT_STREQ(mapCheckSeverityName(MapCheckSeverity::Error), "Error");
    EXPECT_STREQ(mapCheckSeverityName(MapCheckSeverity::Warning), "Warning");
    // 7 is no named severity. It has to give a usable string too, and falls to Warning rather than
    // Error.
    EXPECT_STREQ(mapCheckSeverityName(static_cast<MapCheckSeverity>(7)), "Warning");
}

} // namespace
} // namespace hv
