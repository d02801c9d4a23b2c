/*
 * Drives an editor through the life of a map: creating, opening, reopening, saving, and spawning
 * and deleting actors. The tests act through the editor and its document, then look at the level's
 * own list, at the document's filtered copy of it and at raw script values read by slot offset.
 * The two lists differ until a refresh, which callers have to ask for after changing the level by
 * hand. Edits go between the history's begin, which names the objects about to change, and its
 * commit. The last test applies random edits in that way and compares text fingerprints after
 * undoing and redoing them.
 */
#include "LevelFixture.h"

#include "brush/PrimitiveBrushes.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"

#include <gmock/gmock.h>

#include <random>

namespace hv::editor::test {
namespace {

using ::testing::HasSubstr;

Vector locationOf(UObject* actor) {
    return scriptValueAt<Vector>(*actor, offsets::Actor::Location);
}

// Gives null both for an empty reference and for an object that is not a model, so callers can use
// the result to ask whether an actor has a brush.
UModel* brushOf(UObject* actor) {
    return dynamic_cast<UModel*>(scriptValueAt<UObject*>(*actor, offsets::Actor::Brush));
}

using LevelLifeCycle = LevelFixture;

TEST_F(LevelLifeCycle, NewMapMakesFourActorsAndAnUntexturedCube) {
    ASSERT_TRUE(editor->newMap("T"));
    EXPECT_EQ(editor->document().status(), "opened T");
    ULevel* level = editor->document().level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name.str(), "MyLevel");
    // The level's outer is the package named after the map. The actors share that outer, so they
    // sit beside the level in the package and not inside it.
    EXPECT_EQ(level->outer->name.str(), "T");
    EXPECT_EQ(level->objectFlags, 0x70001u);
    ASSERT_NE(level->model, nullptr);
    const char* classes[] = {"LevelInfo", "Brush", "HalvanLevelInfo", "PlayerStart"};
    // The builder brush carries the extra bits 0x300000 on top of the 0x70001 that the other
    // actors have; its model is checked for the same value below.
    const uint32_t flags[] = {0x70001, 0x370001, 0x70001, 0x70001};
    ASSERT_EQ(level->actors.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(classes[i]);
        UObject* actor = level->actors[i];
        EXPECT_EQ(actor->objectClass->name.str(), classes[i]);
        EXPECT_EQ(actor->objectFlags, flags[i]);
        EXPECT_EQ(actor->outer, level->outer);
        // The Level slot of an actor refers to the level info, the first actor, and not to the
        // ULevel object. The level info refers to itself.
        EXPECT_EQ(scriptValueAt<UObject*>(*actor, offsets::Actor::Level), level->actors[0]);
    }
    EXPECT_EQ(editor->document().actors(), level->actors);
    EXPECT_EQ(editor->document().levelInfo(), level->actors[0]);

    UModel* cube = brushOf(level->actors[1]);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->objectFlags, 0x370001u);
    ASSERT_NE(cube->polys, nullptr);
    ASSERT_EQ(cube->polys->polys.size(), 6u);
    for (const Poly& poly : cube->polys->polys) {
        EXPECT_EQ(poly.texture, nullptr);
        // With every coordinate at 128 or -128, the polygons can span nothing but a cube of side
        // 256 around the origin.
        for (const Vector& v : poly.vertices)
            for (float c : {v.x, v.y, v.z})
                EXPECT_EQ(std::abs(c), 128.0f);
    }
    EXPECT_EQ(cube->boundingBox.min.x, -128.0f);
    EXPECT_EQ(cube->boundingBox.max.z, 128.0f);
    // The builder brush has operation 0, unlike brushes made by adding or subtracting, which store
    // 1 or 2.
    EXPECT_EQ(scriptValueAt<uint8_t>(*level->actors[1], offsets::Brush::CsgOper), 0);

    EXPECT_EQ(editor->viewports().camera().location.x, 0.0f);
    // The camera is put 40 above the player start, which stands at the origin of a new map.
    EXPECT_EQ(editor->viewports().camera().location.z, 40.0f);
    for (const OrthoView& view : editor->viewports().orthoViews()) {
        EXPECT_EQ(view.zoom, 0.08f);
        // Top centres on (x, y) = (0, 0); Front and Side take z = 40 on their vertical axis.
        EXPECT_EQ(view.centre[0], 0.0f);
        EXPECT_EQ(view.centre[1], view.verticalAxis == 2 ? 40.0f : 0.0f);
    }
    // A new map has no file yet; the path stays empty until a save succeeds.
    EXPECT_TRUE(editor->document().mapPath().empty());
}

TEST_F(LevelLifeCycle, CamerasFollowTheFirstPlayerStartAndTheSelection) {
    ASSERT_TRUE(editor->newMap("T"));
    UObject* start = editor->document().level()->actors[3];
    setScriptValueAt(*start, offsets::Actor::Location, Vector{100, 200, 300});
    setScriptValueAt(*start, offsets::Actor::Rotation, Rotator{-2000, 16384, 500});
    // Disturbed on purpose, so that the default zoom seen after the reset must have been written
    // by it.
    editor->viewports().orthoViews()[0].zoom = 3.0f;
    editor->viewports().resetCameras();
    // 300 from the player start plus the 40 above it.
    EXPECT_EQ(editor->viewports().camera().location.z, 340.0f);
    EXPECT_EQ(editor->viewports().camera().rotation.pitch, -2000);
    EXPECT_EQ(editor->viewports().camera().rotation.yaw, 16384);
    // Pitch and yaw are taken from the start, but its roll of 500 is dropped so that the view
    // stays level.
    EXPECT_EQ(editor->viewports().camera().rotation.roll, 0);
    EXPECT_EQ(editor->viewports().orthoViews()[0].zoom, 0.08f);
    EXPECT_EQ(editor->viewports().orthoViews()[2].centre[0], 200.0f); // Side: Y across
    EXPECT_EQ(editor->viewports().orthoViews()[2].centre[1], 340.0f);

    editor->viewports().camera().rotation = {0, 16384, 0}; // facing +Y
    editor->viewports().orthoViews()[1].zoom = 2.0f;
    editor->document().selection().select(start);
    // Focusing backs the camera away from the actor by 256 against its viewing direction and
    // leaves the rotation alone. Facing +Y, it ends at Y 200 - 256 = -56.
    editor->viewports().focusSelection();
    EXPECT_NEAR(editor->viewports().camera().location.x, 100.0f, 1e-3f);
    EXPECT_NEAR(editor->viewports().camera().location.y, 200.0f - 256.0f, 1e-3f);
    EXPECT_NEAR(editor->viewports().camera().location.z, 300.0f, 1e-3f);
    // The actor's own height is used here, without the 40 that a reset adds.
    EXPECT_EQ(editor->viewports().orthoViews()[1].centre[1], 300.0f);
    // Focusing moves the centres but keeps the user's zoom, whereas a reset puts it back to 0.08.
    EXPECT_EQ(editor->viewports().orthoViews()[1].zoom, 2.0f);
}

// The fixture's map whose PlayerStart's properties name a name outside the name table, registered as Deck.
void registerMapWithABrokenStart(const hv::test::TempDir& dir) {
    hv::test::PackageLayout p;
    const int32_t none = p.name("None");
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t levelClass = p.addImport("Core", "Class", engine, "Level");
    const int32_t infoClass = p.addImport("Core", "Class", engine, "LevelInfo");
    const int32_t startClass = p.addImport("Core", "Class", engine, "PlayerStart");
    hv::test::PackageBytes noProperties;
    noProperties.compact(none);
    hv::test::PackageBytes badName;
    badName.compact(999);
    const int32_t info = p.addExport(infoClass, "LevelInfo0", 0, noProperties.bytes(), 0x70001);
    const int32_t start = p.addExport(startClass, "PlayerStart0", 0, badName.bytes(), 0x70001);
    hv::test::PackageBytes level;
    // The level's own data is sound and lists both actors, so the damage stays with one of them
    // and the map can still open.
    level.compact(none).i32(2).i32(2).compact(info).compact(start);
    level.string("").string("").string("Deck").string("").compact(0).i32(0).u32(1); // URL
    level.compact(0).compact(0).f32(0.0f).compact(0);                             // model, reach, time
    for (int i = 0; i < 17; ++i)                                                    // 16 lists, travel pairs
        level.compact(0);
    p.addExport(levelClass, "MyLevel", 0, level.bytes(), 0x70001);
    setPackageFile(Name("Deck"), dir.write("Maps/Deck.hv", p.build()));
}

// An actor whose data cannot be read is no actor of the map, and the status says the map is not whole.
TEST_F(LevelLifeCycle, AMapWithAnActorThatFailsToLoadSaysSo) {
    registerMapWithABrokenStart(dir);
    hv::test::StderrCapture capture;
    ASSERT_TRUE(editor->openMapByName("Deck"));
    EXPECT_EQ(editor->document().status(), "opened Deck (1 objects failed to load)");
    EXPECT_THAT(capture.text(), HasSubstr("warning: failed loading PlayerStart Deck.PlayerStart0: "));
    ULevel* level = editor->document().level();
    ASSERT_NE(level, nullptr);
    // The slot of the failed actor stays as a null entry, so the list keeps its length and the
    // places of the others. Code that walks the level's own list has to expect such nulls.
    ASSERT_EQ(level->actors.size(), 2u);
    EXPECT_EQ(level->actors[0]->name.str(), "LevelInfo0");
    EXPECT_EQ(level->actors[1], nullptr);
}

TEST_F(LevelLifeCycle, OpenByNameAndByPath) {
    registerMap("Deck");
    ASSERT_TRUE(editor->openMapByName("Deck"));
    EXPECT_EQ(editor->document().status(), "opened Deck");
    EXPECT_EQ(editor->document().mapName(), "Deck");
    // Opening by name leaves the path empty although the package has a registered file; only the
    // open by path below records one.
    EXPECT_TRUE(editor->document().mapPath().empty());
    ASSERT_EQ(editor->document().actors().size(), 2u);
    EXPECT_EQ(editor->viewports().camera().location.z, 40.0f);

    // This map is written but not registered, so it can be reached by its path alone; the map name
    // comes from the file's stem.
    const std::filesystem::path other = writeMap("Other");
    ASSERT_TRUE(editor->openMapFile(other));
    EXPECT_EQ(editor->document().mapName(), "Other");
    EXPECT_EQ(editor->document().mapPath(), other);

    {
        // The inner block limits the capture to the two failed opens, so that the text can be
        // compared from its first character.
        hv::test::StderrCapture capture;
        EXPECT_FALSE(editor->openMapByName("Nowhere"));
        EXPECT_EQ(editor->document().status(), "map not found: Nowhere");
        EXPECT_FALSE(editor->openMapFile(dir.path() / "missing.hv"));
        EXPECT_EQ(editor->document().status(), "cannot open " + (dir.path() / "missing.hv").string());
        // The reason of a failed open by path reaches standard error after the short status.
        const std::string prefix =
            "map not found: Nowhere\ncannot open " + (dir.path() / "missing.hv").string() + ": ";
        const std::string text = capture.text();
        EXPECT_EQ(text.substr(0, prefix.size()), prefix);
        // One more than the prefix would be the closing newline alone, so the text must be longer
        // than that to hold a reason.
        EXPECT_GT(text.size(), prefix.size() + 1) << "a reason follows";
        EXPECT_EQ(text.back(), '\n');
    }
    // Neither failure has replaced the map that was open before.
    EXPECT_EQ(editor->document().mapName(), "Other");
}

// A failed or throwing open leaves the current level, its selection and its history as they were.
TEST_F(LevelLifeCycle, FailedOpensLeaveTheCurrentLevel) {
    registerMap("Deck");
    registerMap("Empty", false);
    registerMap("Broken", true, true);
    ASSERT_TRUE(editor->openMapByName("Deck"));
    ULevel* level = editor->document().level();
    UObject* selected = editor->document().actors()[1];
    editor->document().selection().select(selected);
    // A step without a change still counts as one, which gives the failed opens a history they
    // could wrongly clear.
    editor->document().history().begin(level, {selected}, "Move");
    editor->document().history().commit();
    // Puts a recognisable byte into the stash, so that a failed open which cleared or rebuilt it
    // would be noticed.
    editor->document().regionStash()[selected][8] = 5;

    // Compares by pointer, so a reloaded level with equal contents would not pass as the current
    // one.
    auto expectUnchanged = [&] {
        EXPECT_EQ(editor->document().level(), level);
        EXPECT_EQ(editor->document().mapName(), "Deck");
        EXPECT_EQ(editor->document().selection().primary(), selected);
        EXPECT_EQ(editor->document().selection().actors().size(), 1u);
        EXPECT_EQ(editor->document().history().undoCount(), 1u);
        EXPECT_EQ(editor->document().regionStash().at(selected)[8], 5);
    };
    {
        hv::test::StderrCapture capture;
        // A package without a level is an ordinary refusal: false, a status and the same line on
        // standard error. The damaged export below throws instead, and callers have to be ready
        // for both.
        EXPECT_FALSE(editor->openMapByName("Empty"));
        EXPECT_EQ(editor->document().status(), "no level in Empty");
        EXPECT_EQ(capture.text(), "no level in Empty\n");
    }
    expectUnchanged();
    // The cast discards the result, since the call is expected to leave by an exception. Nothing
    // of the document may have been changed before that point.
    EXPECT_ANY_THROW(static_cast<void>(editor->openMapByName("Broken")));
    expectUnchanged();
    EXPECT_ANY_THROW(static_cast<void>(editor->openMapFile(writeMap("Broken2", true, true))));
    expectUnchanged();
    EXPECT_FALSE(editor->openMapFile(writeMap("NoLevel", false)));
    expectUnchanged();
}

TEST_F(LevelLifeCycle, ReopeningReadsTheFileAgain) {
    const std::filesystem::path path = registerMap("Deck");
    ASSERT_TRUE(editor->openMapFile(path));
    Linker* first = findLinker(Name("Deck"));
    ASSERT_TRUE(editor->openMapFile(path));
    // The second open's linker is the registered one and the level comes from it.
    Linker* second = findLinker(Name("Deck"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Checks that the level belongs to the new linker; a level kept from the first open would
    // still point to the old one.
    EXPECT_EQ(editor->document().level()->linker, second);

    // By name: the edited level is not handed back; the file is read again.
    ULevel* edited = editor->document().level();
    // Marks the level in memory: it now has three entries while the file has two, so the count
    // after the next open tells which of them was used.
    edited->actors.push_back(nullptr);
    ASSERT_TRUE(editor->openMapByName("Deck"));
    EXPECT_NE(editor->document().level(), edited);
    EXPECT_EQ(editor->document().level()->actors.size(), 2u);
    EXPECT_NE(findLinker(Name("Deck")), nullptr);
    // The path recorded by the earlier open by file does not survive an open by name.
    EXPECT_TRUE(editor->document().mapPath().empty());
}

// Regions go back into the actors for the writer and out again afterwards; the status reaches stderr.
TEST_F(LevelLifeCycle, SaveWritesFullRegionsThroughTheWriter) {
    ASSERT_TRUE(editor->newMap("T"));
    UObject* start = editor->document().level()->actors[3];
    UObject* zone = editor->document().level()->actors[0];
    // Puts the stashed values back into the actors before the test writes its own, so that the
    // stash call further down starts from the normal order: restore, change, stash.
    editor->document().restoreActorRegions();
    Document::RegionValue region{};
    // The zone pointer fills the first bytes of the region value, eight on a 64-bit platform; the
    // leaf is at byte 8 and the zone number at byte 12.
    std::memcpy(region.data(), &zone, sizeof zone);
    region[8] = 7;  // leaf 7
    region[12] = 3; // zone 3
    setScriptValueAt(*start, offsets::Actor::Region, region);
    editor->document().stashActorRegions();
    // Stashing takes the zone reference out of the actor. While a map is being edited, a null here
    // is the normal state.
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Region), nullptr);

    Document::RegionValue written{};
    std::filesystem::path writtenTo;
    editor->setMapWriter([&](ULevel* level, const std::filesystem::path& path, std::string&) {
        written = scriptValueAt<Document::RegionValue>(*level->actors[3], offsets::Actor::Region);
        writtenTo = path;
        return true;
    });
    {
        hv::test::StderrCapture capture;
        EXPECT_TRUE(editor->saveMap(dir.path() / "Maps" / "T.hv"));
        EXPECT_EQ(capture.text(), "saved T.hv\n");
    }
    // The writer saw the pointer, leaf and zone number together, exactly as they were set before
    // stashing.
    EXPECT_EQ(written, region);
    EXPECT_EQ(writtenTo, dir.path() / "Maps" / "T.hv");
    // A successful save makes its target the map's path.
    EXPECT_EQ(editor->document().mapPath(), dir.path() / "Maps" / "T.hv");
    const auto after = scriptValueAt<Document::RegionValue>(*start, offsets::Actor::Region);
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Region), nullptr);
    // Only the reference is cleared after the save; the leaf number stays readable in the actor.
    EXPECT_EQ(after[8], 7);

    editor->setMapWriter([](ULevel*, const std::filesystem::path&, std::string& error) {
        error = "disk full";
        return false;
    });
    {
        hv::test::StderrCapture capture;
        EXPECT_FALSE(editor->saveMap(dir.path() / "Other.hv"));
        EXPECT_EQ(capture.text(), "save failed: disk full\n");
    }
    // The failed save to Other.hv must not become the map's path, so it is still the target of the
    // last successful one.
    EXPECT_EQ(editor->document().mapPath(), dir.path() / "Maps" / "T.hv");
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Region), nullptr);

    // A writer that throws still has the zone references taken out again.
    editor->setMapWriter([](ULevel*, const std::filesystem::path&, std::string&) -> bool {
        throw std::runtime_error("writer broke");
    });
    // The exception passes through saveMap to the caller, so the stashing has to happen while it
    // unwinds and not just after a normal return.
    EXPECT_THROW(static_cast<void>(editor->saveMap(dir.path() / "T.hv")), std::runtime_error);
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Region), nullptr);
}

// Game data whose Actor lacks Region leaves the slot unbound. Opening a map and saving it then keep every
// actor byte for byte; nothing lands at the start of a block, where the object's name is.
TEST_F(LevelLifeCycle, WithoutARegionSlotOpenAndSaveKeepEveryActorByte) {
    offsets::Actor::Region = unboundOffset; // as binding leaves it for such game data
    registerMap("Deck");
    // The level is loaded by hand and not through the editor, so that the bytes can be recorded
    // before the document touches any actor.
    Linker* linker = loadPackage(Name("Deck"));
    ASSERT_NE(linker, nullptr);
    auto* level =
        dynamic_cast<ULevel*>(linker->objectAt(linker->findExport(Name("MyLevel"), Name("Level"), "*")));
    ASSERT_NE(level, nullptr);
    preloadObject(level);
    // Walks a copy of the list, so that the loop does not depend on the level's own list while
    // loading is under way. The flush afterwards finishes the loads that were queued.
    for (UObject* actor : std::vector<UObject*>(level->actors))
        preloadObject(actor);
    flushLoadQueue();
    ASSERT_EQ(level->actors.size(), 2u);
    // Copies the whole property block of each actor, so a later comparison finds a changed byte
    // wherever it lies.
    auto blocks = [&] {
        std::vector<std::vector<uint8_t>> bytes;
        for (const UObject* actor : level->actors)
            bytes.emplace_back(actor->propertyBlock, actor->propertyBlock + actor->propertyBlockSize);
        return bytes;
    };
    // The first four bytes of a block hold the index of the object's name. A region write that
    // took the unbound slot for offset zero would land here.
    for (const UObject* actor : level->actors)
        ASSERT_EQ(*reinterpret_cast<const uint32_t*>(actor->propertyBlock), actor->name.index());
    const auto before = blocks();

    ASSERT_TRUE(editor->openLevel(level, "Deck"));
    EXPECT_EQ(blocks(), before);

    editor->setMapWriter([&](ULevel*, const std::filesystem::path&, std::string&) {
        // Compared inside the writer too, because that is when regions are back in the actors; a
        // write undone after the save would escape the check below.
        EXPECT_EQ(blocks(), before);
        return true;
    });
    hv::test::StderrCapture capture;
    ASSERT_TRUE(editor->saveMap(dir.path() / "Deck.hv"));
    EXPECT_EQ(blocks(), before);
}

TEST_F(LevelLifeCycle, SaveWithoutALevelFails) {
    hv::test::StderrCapture capture;
    // No map was opened in this test, so the editor has no level. The save reports that and leaves
    // the path empty.
    EXPECT_FALSE(editor->saveMap(dir.path() / "T.hv"));
    EXPECT_EQ(editor->document().status(), "save failed: no level");
    EXPECT_EQ(capture.text(), "save failed: no level\n");
    EXPECT_TRUE(editor->document().mapPath().empty());
}

TEST_F(LevelLifeCycle, SpawnedBrushesGetModelsOfTheirOwn) {
    ASSERT_TRUE(editor->newMap("T"));
    UObject* builder = editor->document().level()->actors[1];
    UClass* brushClass = findClass("Engine.Brush");
    // The builder brush serves as the template: its values are copied, then the place and rotation
    // passed here take precedence over the template's.
    UObject* a = editor->document().spawnActor(brushClass, {10, 0, 0}, {0, 100, 0}, builder);
    UObject* b = editor->document().spawnActor(brushClass, {20, 0, 0}, {}, builder);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The level's own list grows at once by the two brushes, to 4 + 2 = 6.
    EXPECT_EQ(editor->document().level()->actors.size(), 6u);
    EXPECT_EQ(editor->document().level()->actors[4], a);
    EXPECT_EQ(a->objectFlags, 0x370001u);
    EXPECT_EQ(a->name.str() == builder->name.str(), false);
    EXPECT_EQ(a->outer, editor->document().level()->outer);
    EXPECT_EQ(locationOf(a).x, 10.0f);
    EXPECT_EQ(scriptValueAt<Rotator>(*a, offsets::Actor::Rotation).yaw, 100);
    EXPECT_EQ(scriptValueAt<UObject*>(*a, offsets::Actor::Level), editor->document().level()->actors[0]);
    // The copied block keeps the new actor's own name and outer, not the template's.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(a->propertyValue(Name("Name"))), a->name.index());
    // Name and Outer live in the same block as the other properties, so copying the template's
    // block as a whole would give the new actor another object's identity.
    EXPECT_EQ(*reinterpret_cast<UObject**>(a->propertyValue(Name("Outer"))), a->outer);

    UModel* modelA = brushOf(a);
    UModel* modelB = brushOf(b);
    UModel* builderModel = brushOf(builder);
    ASSERT_NE(modelA, nullptr);
    ASSERT_NE(modelB, nullptr);
    EXPECT_NE(modelA, modelB);
    EXPECT_NE(modelA, builderModel);
    // The polygon lists must be separate as well; two models sharing one list would change
    // together on any vertex edit.
    EXPECT_NE(modelA->polys, modelB->polys);
    EXPECT_EQ(modelA->objectFlags, 0x370001u);
    ASSERT_EQ(modelA->polys->polys.size(), 6u);
    EXPECT_EQ(modelA->boundingBox.max.x, 128.0f);
    modelA->polys->polys[0].vertices[0] = {1, 2, 3};
    // The first spawned brush has just had this vertex's Z set to 3. The second must still agree
    // with the template, which shows that the vertices were copied and not shared.
    EXPECT_EQ(modelB->polys->polys[0].vertices[0].z, builderModel->polys->polys[0].vertices[0].z);

    // Without a template: class defaults and map flags; actors is refreshed by the caller.
    UObject* light =
        editor->document().spawnActor(editor->document().qualifyClassName("Light"), {1, 2, 3}, {});
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->objectFlags, 0x70001u);
    // Spawning adds to the level but not to the document's list, which still has the four actors
    // of the new map. After the refresh it has 4 + 2 brushes + 1 light = 7.
    EXPECT_EQ(editor->document().actors().size(), 4u);
    editor->document().refreshActorList();
    EXPECT_EQ(editor->document().actors().size(), 7u);

    // A template of an unrelated, smaller class is not read as a value of the larger class.
    UClass* infoClass = findClass("Engine.LevelInfo");
    UObject* start = editor->document().level()->actors[3];
    // The test means something only while a level info's block is larger than the template's.
    // Reading a full level info out of a player start would then run past the end of its block.
    ASSERT_GT(infoClass->size, start->propertyBlockSize);
    UObject* info = editor->document().spawnActor(infoClass, {}, {}, start);
    ASSERT_NE(info, nullptr);
    // The template is still used for its object flags, even though its property values cannot be
    // taken over.
    EXPECT_EQ(info->objectFlags, start->objectFlags);
}

TEST_F(LevelLifeCycle, ActorListAndSelectionFollowDeletes) {
    ASSERT_TRUE(editor->newMap("T"));
    UObject* brush = editor->document().level()->actors[1];
    UObject* start = editor->document().level()->actors[3];
    editor->document().selection().select(start);
    // Selected second, so the start stays the primary and the brush is a further member of the
    // selection.
    editor->document().selection().add(brush);
    editor->document().selection().surfaces() = {1, 2};
    // The history is told of the start before it is marked, so that undo can put back both the
    // flag and the level's list.
    editor->document().history().begin(editor->document().level(), {start}, "Delete");
    start->pendingKill = 1;
    // The start is the last of the four actors, so this removes the one just marked.
    editor->document().level()->actors.pop_back();
    editor->document().history().commit();
    editor->refreshLevelViews();
    // The deleted primary leaves the selection without a successor: the brush is still selected
    // but is not promoted to primary.
    EXPECT_EQ(editor->document().selection().primary(), nullptr);
    EXPECT_EQ(editor->document().selection().actors().size(), 1u);
    // Surface selections are dropped by the refresh as well.
    EXPECT_TRUE(editor->document().selection().surfaces().empty());
    ASSERT_TRUE(editor->document().history().undo());
    editor->refreshLevelViews();
    EXPECT_EQ(editor->document().actors().size(), 4u);
    // Here the brush is marked but left in the level's list; the mark alone is enough for the
    // refresh to leave it out and to take it from the selection.
    brush->pendingKill = 1;
    editor->document().refreshActorList();
    EXPECT_EQ(editor->document().actors().size(), 3u);
    EXPECT_TRUE(editor->document().selection().actors().empty());
}

TEST_F(LevelLifeCycle, ClassNamesAndTheClassTree) {
    EXPECT_EQ(editor->document().qualifyClassName("Engine.Actor"), findClass("Engine.Actor"));
    EXPECT_EQ(editor->document().qualifyClassName("PlayerStart"), findClass("Engine.PlayerStart"));
    EXPECT_EQ(editor->document().qualifyClassName("HalvanLevelInfo"), findClass("Halvan.HalvanLevelInfo"));
    // A name with a package is looked up in that package alone: PlayerStart is found when bare,
    // but it belongs to Engine and not to Halvan.
    EXPECT_EQ(editor->document().qualifyClassName("Halvan.PlayerStart"), nullptr);
    EXPECT_EQ(editor->document().qualifyClassName("NoSuchClass"), nullptr);

    editor->document().buildClassList();
    EXPECT_EQ(editor->document().actorClass(), findClass("Engine.Actor"));
    UClass* gameInfo = findClass("Halvan.HalvanLevelInfo");
    // The tree maps a class to its direct subclasses, so the class is looked for under its own
    // superclass.
    const std::vector<UClass*>& siblings = editor->document().classTree().at(gameInfo->superClass());
    EXPECT_NE(std::find(siblings.begin(), siblings.end(), gameInfo), siblings.end());
    EXPECT_FALSE(editor->document().classTree().at(findClass("Engine.Actor")).empty());
    for (const auto& [parent, children] : editor->document().classTree()) {
        // The strict comparison asks for siblings sorted by name and also rules out a class listed
        // twice.
        for (size_t i = 1; i < children.size(); ++i)
            EXPECT_LT(children[i - 1]->name.str(), children[i]->name.str());
        for (UClass* child : children)
            EXPECT_EQ(child->superClass(), parent);
    }
}

} // namespace
} // namespace hv::editor::test

namespace hv::editor::test {
namespace {

// What an undo must give back of one object: the deleted flag, the placement, the brush reference,
// and for a brush its model's pools and polygons.
std::string fingerprint(UObject* actor) {
    std::string text = std::to_string(actor->pendingKill) + "@";
    const Vector l = locationOf(actor);
    const Rotator r = scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation);
    text += std::to_string(l.x) + "," + std::to_string(l.y) + "," + std::to_string(l.z) + "/" +
            std::to_string(r.yaw);
    if (UModel* model = brushOf(actor)) {
        // The addresses of the model and its polygon list are part of the text, so undo has to
        // bring back the same objects; equal copies would not match.
        text += " model " + std::to_string(reinterpret_cast<uintptr_t>(model)) + " points " +
                std::to_string(model->points.size()) + " polys " +
                std::to_string(reinterpret_cast<uintptr_t>(model->polys));
        if (model->polys != nullptr)
            for (const Poly& poly : model->polys->polys)
                for (const Vector& v : poly.vertices)
                    text += " " + std::to_string(v.x) + ":" + std::to_string(v.y) + ":" + std::to_string(v.z);
    }
    return text;
}

// The level part records the order of the list by address. Tracked actors are passed separately
// because a deleted one is no longer in that list but its state still has to be compared.
std::string fingerprint(ULevel* level, const std::vector<UObject*>& tracked) {
    std::string text;
    for (UObject* actor : level->actors)
        text += std::to_string(reinterpret_cast<uintptr_t>(actor)) + " ";
    for (UObject* actor : tracked)
        text += "\n" + fingerprint(actor);
    return text;
}

// Applies up to 150 random moves, spawns, deletions and brush edits, then undoes them back to the
// start and redoes them to the end.
TEST_F(LevelLifeCycle, RandomEditsUndoneAndRedone) {
    ASSERT_TRUE(editor->newMap("T"));
    ULevel* level = editor->document().level();
    UObject* builder = level->actors[1];
    const std::vector<UObject*> original = level->actors;
    const std::string start = fingerprint(level, original);
    UClass* brushClass = findClass("Engine.Brush");
    UClass* lightClass = editor->document().qualifyClassName("Light");
    // The fixed seed repeats the same sequence on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937 random(11);
    std::vector<UObject*> spawned;
    EditorHistory& history = editor->document().history();

    for (int step = 0; step < 150; ++step) {
        // Spawns and deletions of the previous round change the level's list alone, so the
        // document's list is brought up to date before an actor is drawn from it.
        editor->document().refreshActorList();
        const std::vector<UObject*>& live = editor->document().actors();
        // Index 0 is the level info, which is never drawn. The builder brush is never deleted, so
        // the list keeps at least two entries and the range from 1 to size - 1 is never empty.
        UObject* actor = live[std::uniform_int_distribution<size_t>(1, live.size() - 1)(random)];
        switch (random() % 4) {
        case 0:
            history.begin(level, {actor}, "Move");
            setScriptValueAt(*actor, offsets::Actor::Location,
                             Vector{float(random() % 512), float(step), 1.0f});
            setScriptValueAt(*actor, offsets::Actor::Rotation, Rotator{0, int32_t(random() % 65536), 0});
            break;
        case 1: {
            // No object is named because the new actor does not exist yet; the history works out
            // the addition from the level.
            history.begin(level, {}, "Spawn");
            const bool brush = random() % 2 == 0;
            spawned.push_back(
                brush ? editor->document().spawnActor(brushClass, {float(step), 0, 0}, {}, builder)
                      : editor->document().spawnActor(lightClass, {0, float(step), 0}, {}));
            break;
        }
        case 2:
            // Skipped before begin, so that no step is left open without its commit. The missing
            // brush or polygon list below is handled in the same way.
            if (actor == builder)
                continue;
            history.begin(level, {actor}, "Delete");
            actor->pendingKill = 1;
            std::erase(level->actors, actor);
            break;
        default: {
            UModel* model = brushOf(actor);
            if (model == nullptr || model->polys == nullptr)
                continue;
            // The points belong to the model and the vertices to the polygon list, so both are
            // named along with the actor; a change to an object left out here could not be undone.
            history.begin(level, {actor, model, model->polys}, "Brush edit");
            model->polys->polys[random() % model->polys->polys.size()].vertices[0].z += 8.0f;
            model->points.resize(model->points.size() + 3);
            if (random() % 3 == 0)
                model->polys->polys.pop_back();
            break;
        }
        }
        history.commit();
    }
    // The end state includes the spawned actors, whether or not they were deleted again later.
    std::vector<UObject*> tracked = original;
    tracked.insert(tracked.end(), spawned.begin(), spawned.end());
    const std::string end = fingerprint(level, tracked);

    // Undo returns false when nothing is left, so the loop runs through the whole history; a step
    // dropped along the way would keep the start state from being reached.
    while (history.undo()) {
    }
    EXPECT_EQ(fingerprint(level, original), start);
    // An undone spawn leaves the object in memory but marked as deleted, which allows redo to
    // revive the same pointer.
    for (UObject* actor : spawned)
        EXPECT_EQ(actor->pendingKill, 1);
    while (history.redo()) {
    }
    // Compared with the spawned actors included, so the redo has to restore their marks, places
    // and models as well as the order of the level's list.
    EXPECT_EQ(fingerprint(level, tracked), end);
}

} // namespace
} // namespace hv::editor::test
