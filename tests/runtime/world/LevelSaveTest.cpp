// The saved level: the record read back by a standard-library reader, the exports and imports the walk
// chooses, the player left out, and a saved level saved again.
#include "BuildPaths.h"
#include "SaveWorld.h"

#include "ai/AIEvents.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"
#include "world/saves/LevelSave.h"
#include "world/saves/LevelSaveSteps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace savegame;
using test::linesStarting;
using Lines = std::vector<std::string>;

class LevelSave : public test::SaveWorld {
protected:
    // Each call writes the same path, so a second save in a test replaces the first. A failure is
    // recorded with EXPECT and the path is still returned, so the caller goes on to read whatever
    // is there.
    fs::path save(bool keepPlayer = true) {
        const fs::path file = dir.path() / "Lab.hvs";
        std::string error;
        EXPECT_TRUE(saveLevel(*world, file, keepPlayer, &error)) << error;
        return file;
    }

    // The name is matched with a space on both sides, so Item3 is not found in a line for Item33.
    // A class name sits between spaces too and would also match.
    static bool hasExportNamed(const Lines& lines, const std::string& name) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind("export ", 0) == 0 && line.find(" " + name + " ") != std::string::npos;
        });
    }

    // Export references count from 1, so the loop runs up to and including the count. The object
    // is preloaded and the load queue flushed before it is returned, so callers can use its
    // contents at once. A null linker or a class without an export gives null.
    static UObject* firstExportOfClass(Linker* linker, const char* className) {
        if (!linker)
            return nullptr;
        const auto count = static_cast<int32_t>(linker->packageFile().exports().size());
        for (int32_t i = 1; i <= count; ++i)
            if (linker->packageFile().className(i) == className) {
                UObject* object = linker->objectAt(i);
                preloadObject(object);
                flushLoadQueue();
                return object;
            }
        return nullptr;
    }
};

TEST_F(LevelSave, TheRecordReadsBackFieldByField) {
    UObject* a = addActor("Engine.PathNode", "PathNode0");
    // This null entry and the dying actor below must keep their slots in the record as None.
    // Closing the gap would move PathNode1 from slot 4 to slot 3.
    world->actors.push_back(nullptr);
    UObject* b = addActor("Engine.PathNode", "PathNode1");
    UObject* gone = addActor("Engine.Decoration", "Gone");
    gone->pendingKill = 1;
    // The #Door part follows the option and stays in its text, while the url line names the map as
    // Lab, without folder or extension.
    world->url = "Maps/Lab.hv?Name=Bob#Door";
    world->timeSeconds = 12.5f;
    level->reachSpecs = {{150, a, b, 40, 60, 1, 0}, {300, b, a, 20, 30, 9, 1}};
    level->travelInfo = {{"Health", "40"}, {"Name", "JC"}};
    const Lines lines = test::SaveWorld::dump(save());
    EXPECT_EQ(linesStarting(lines, "export"),
              (Lines{"export 1 Level 0 MyLevel 70000", "export 2 LevelInfo 0 LevelInfo0 70001",
                     "export 3 Brush 0 Brush0 70001", "export 4 PathNode 0 PathNode0 70001",
                     "export 5 PathNode 0 PathNode1 70001", "export 6 Model 0 LevelModel 70000",
                     "export 7 Polys 0 LevelPolys 70000", "export 8 Model 0 BrushModel 70000",
                     "export 9 Polys 0 BrushPolys 70000"}));
    // If the count line is missing, the record is empty and the comparison below fails, so the
    // search needs no check of its own.
    const Lines record(std::find(lines.begin(), lines.end(), "actors 6 6"), lines.end());
    Lines expected = {"actors 6 6",
                      "actor LevelInfo0",
                      "actor Brush0",
                      "actor PathNode0",
                      "actor None",
                      "actor PathNode1",
                      "actor None",
                      "url halvan||Lab||7790|1",
                      "option Name=Bob#Door",
                      "model LevelModel",
                      "reach 150 PathNode0 PathNode1 40 60 1 0",
                      "reach 300 PathNode1 PathNode0 20 30 9 1",
                      "time 12.500",
                      "deleted None"};
    for (int i = 0; i < 16; ++i)
        expected.push_back("block None");
    expected.insert(expected.end(), {"travel Health=40", "travel Name=JC", "left 0"});
    EXPECT_EQ(record, expected);
}

TEST_F(LevelSave, OptionsAreTheTextsBetweenQuestionMarksElseThePlayersNameAndClass) {
    UObject* player = make("Halvan.HalvanPlayer", package, "Player0");
    const struct {
        const char* url;
        bool withPlayer;
        Lines options;
    } cases[] = {
        {"Maps/03_Dock.hv?Difficulty=2??Mode=A", true, {"Difficulty=2", "Mode=A"}},
        {"Map?Name=Bob#Door", false, {"Name=Bob#Door"}},
        {"Maps/03_Dock.hv", true, {"Name=Player", "Class=Halvan.HalvanPlayer"}},
        {"Maps/03_Dock.hv??", true, {"Name=Player", "Class=Halvan.HalvanPlayer"}},
        {"Maps/03_Dock.hv", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savedUrlOptions(c.url, c.withPlayer ? player : nullptr), c.options) << c.url;
}

// Leaving out the player also leaves out what it owns through a chain of up to 32 owners: Item32
// has the player as its 32nd owner and goes, Item33 has it as its 33rd and stays. Slots 0 and 1
// hold the level info and the brush, slot 2 the player, slot k + 2 Item k and slot 36 Watcher.
TEST_F(LevelSave, WithoutThePlayerItsActorsGoAndReferencesToThemReadNone) {
    UObject* player = addActor("Halvan.HalvanPlayer", "Player0");
    world->setPlayer(player);
    // A chain of owners: item k has the player as its k-th owner.
    std::vector<UObject*> items;
    for (int k = 1; k <= 33; ++k) {
        items.push_back(addActor("Engine.Inventory", "Item" + std::to_string(k)));
        setReference(items.back(), "Owner", k == 1 ? player : items[k - 2]);
    }
    UObject* watcher = addActor("Engine.Decoration", "Watcher");
    // Watcher has no owner, so it is saved, yet it points at a dropped item and at the player.
    // Both references must load as null.
    setReference(watcher, "Target", items[0]);
    setReference(watcher, "Instigator", player);
    world->url = "Maps/Lab.hv";

    const fs::path file = save(false);
    const Lines lines = test::SaveWorld::dump(file);
    EXPECT_FALSE(hasExportNamed(lines, "Player0"));
    for (int k = 1; k <= 32; ++k)
        EXPECT_FALSE(hasExportNamed(lines, "Item" + std::to_string(k))) << k;
    EXPECT_TRUE(hasExportNamed(lines, "Item33"));
    // The trailing space keeps the "actors" count line out of the result, so index 2 is actor slot
    // 2, the player's.
    EXPECT_EQ(linesStarting(lines, "actor ")[2], "actor None");
    // The world still has its player, so its name and class stand for the missing options.
    EXPECT_EQ(linesStarting(lines, "option"),
              (Lines{"option Name=Player", "option Class=Halvan.HalvanPlayer"}));

    ULevel* reopened = reopen(file);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->actors.size(), world->actors.size());
    EXPECT_EQ(reopened->actors[2], nullptr);
    UObject* watcherBack = reopened->actors.back();
    ASSERT_NE(watcherBack, nullptr);
    EXPECT_EQ(watcherBack->name, Name("Watcher"));
    EXPECT_EQ(reference(watcherBack, "Target"), nullptr);
    EXPECT_EQ(reference(watcherBack, "Instigator"), nullptr);
    // Slot 35 is Item33. Its owner Item32 was left out, so Owner reads null although Item33 itself
    // was saved.
    EXPECT_EQ(reopened->actors[35]->name, Name("Item33"));
    EXPECT_EQ(reference(reopened->actors[35], "Owner"), nullptr);

    // The same world is saved again with the player kept. Player0 and Item1 are back, so the first
    // save left them out of the file without taking them out of the world.
    const Lines kept = test::SaveWorld::dump(save(true));
    EXPECT_TRUE(hasExportNamed(kept, "Player0"));
    EXPECT_TRUE(hasExportNamed(kept, "Item1"));
    EXPECT_EQ(linesStarting(kept, "option"),
              (Lines{"option Name=Player", "option Class=Halvan.HalvanPlayer"}));
}

// References end in one of three ways here. Content of a loaded package becomes an import, a save
// info in the transient package is exported with the level, and a transient texture or canvas
// becomes neither, so references to it load as null.
TEST_F(LevelSave, SharedContentIsImportedAndRunTimeObjectsOfTheLevelAreExportedOnce) {
    UObject* texture = firstExportOfClass(loadPackage(Name("DemoTextures")), "Texture");
    ASSERT_NE(texture, nullptr);
    UObject* transient = findOrCreatePackage(Name("Transient"));
    UObject* madeTexture = make("Engine.Texture", transient, "MadeTexture");
    UObject* shared = make("Halvan.HalvanSaveInfo", transient, "SharedInfo");
    UObject* canvas = make("Engine.Canvas", transient, "Canvas0");
    UObject* first = addActor("Engine.Decoration", "First");
    UObject* second = addActor("Engine.Decoration", "Second");
    setReference(first, "MultiSkins", texture, 3);
    setReference(first, "Skin", madeTexture);
    setReference(second, "ConListItems", shared);
    setReference(first, "ConListItems", shared);
    setReference(second, "AmbientSound", canvas);

    const fs::path file = save();
    const Lines lines = test::SaveWorld::dump(file);
    const Lines exports = linesStarting(lines, "export");
    // Ten exports: the level, its info and brush, First and Second, two models with a polys object
    // each, and SharedInfo. It is an assertion because the next line indexes the tenth.
    ASSERT_EQ(exports.size(), 10u);
    EXPECT_EQ(exports[9], "export 10 HalvanSaveInfo 0 SharedInfo 70000");
    EXPECT_FALSE(hasExportNamed(lines, "MadeTexture"));
    EXPECT_FALSE(hasExportNamed(lines, "Canvas0"));
    const Lines imports = linesStarting(lines, "import");
    EXPECT_TRUE(std::any_of(imports.begin(), imports.end(), [&](const std::string& line) {
        return line.ends_with(" Engine.Texture " + texture->name.str());
    }));
    for (const std::string& line : imports) {
        EXPECT_EQ(line.find("MadeTexture"), std::string::npos) << line;
        EXPECT_EQ(line.find("Canvas0"), std::string::npos) << line;
    }

    ULevel* reopened = reopen(file);
    ASSERT_NE(reopened, nullptr);
    UObject* firstBack = reopened->actors[2];
    UObject* secondBack = reopened->actors[3];
    // The import resolves to the texture already in memory, so the pointers are equal. SharedInfo
    // below comes back as a new object, the same one for both actors.
    EXPECT_EQ(reference(firstBack, "MultiSkins", 3), texture);
    EXPECT_EQ(reference(firstBack, "Skin"), nullptr);
    EXPECT_EQ(reference(secondBack, "AmbientSound"), nullptr);
    UObject* sharedBack = reference(firstBack, "ConListItems");
    ASSERT_NE(sharedBack, nullptr);
    EXPECT_EQ(sharedBack, reference(secondBack, "ConListItems"));
    EXPECT_NE(sharedBack, shared);
    EXPECT_TRUE(sharedBack->linker && sharedBack->linker->saveGame);

    // Saved again, the level's objects are its own: exported, never imported.
    World again;
    // A world has its own actor list beside the level's, so both are filled in from the reopened
    // level before saving.
    again.level = reopened;
    again.actors = reopened->actors;
    again.url = "Maps/Lab.hv";
    const fs::path resavedFile = dir.path() / "Again.hvs";
    std::string error;
    ASSERT_TRUE(saveLevel(again, resavedFile, true, &error)) << error;
    const Lines resaved = test::SaveWorld::dump(resavedFile);
    EXPECT_EQ(linesStarting(resaved, "export"), exports);
    for (const std::string& line : linesStarting(resaved, "import"))
        EXPECT_EQ(line.find("SharedInfo"), std::string::npos) << line;
}

TEST_F(LevelSave, ABrushModelOfAnotherPackageStaysAnImport) {
    Linker* map = loadPackageFile(Name("01_NYC_TELMARIsland"),
                                  fs::path(HV_GAME_DATA_TREE) / "Maps" / "01_NYC_TELMARIsland.hv", false);
    UObject* model = firstExportOfClass(map, "Model");
    ASSERT_NE(model, nullptr);
    UObject* other = addActor("Engine.Brush", "OtherBrush");
    setReference(other, "Brush", model);
    const Lines lines = test::SaveWorld::dump(save());
    // Eight exports: the level, its info, two brush actors and two models with their polys. A
    // ninth would mean that OtherBrush's model had been copied into the save.
    EXPECT_EQ(linesStarting(lines, "export").size(), 8u);
    EXPECT_FALSE(hasExportNamed(lines, model->name.str()));
    const Lines imports = linesStarting(lines, "import");
    EXPECT_TRUE(std::any_of(imports.begin(), imports.end(), [&](const std::string& line) {
        return line.ends_with(" Engine.Model " + model->name.str());
    }));
}

TEST_F(LevelSave, NoLevelWritesNothing) {
    world->level = nullptr;
    // The earlier text shows that a failure replaces what the string held. The last call below
    // passes no string at all, which must work too.
    std::string error = "earlier";
    EXPECT_FALSE(saveLevel(*world, dir.path() / "Lab.hvs", true, &error));
    EXPECT_EQ(error, "no level loaded");
    EXPECT_FALSE(fs::exists(dir.path() / "Lab.hvs"));
    EXPECT_FALSE(saveLevel(*world, dir.path() / "Lab.hvs", true, nullptr));
}

TEST_F(LevelSave, AFailedWriteLeavesThePreviousFile) {
    const fs::path file = save();
    const std::string before = test::readFile(file);
    fs::create_directory(dir.path() / "Lab.hvs.tmp"); // the writer cannot make its temporary
    // The extra actor would change the file's content, so equal bytes afterwards show that the
    // failed save did not touch it.
    addActor("Engine.Decoration", "Later");
    std::string error;
    EXPECT_FALSE(saveLevel(*world, file, true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::readFile(file), before);
}

TEST_F(LevelSave, AnExtensionStringKeepsItsText) {
    UObject* text = make("Extension.ExtString", package, "Note");
    setValue<std::string>(text, "Text", "Meet at the docks");
    // The string object is no actor. It gets into the save because Holder refers to it.
    setReference(addActor("Engine.Decoration", "Holder"), "ConListItems", text);
    ULevel* reopened = reopen(save());
    ASSERT_NE(reopened, nullptr);
    UObject* back = reference(reopened->actors[2], "ConListItems");
    ASSERT_NE(back, nullptr);
    // A different pointer shows that the text below came from the file and not from the object
    // still in memory.
    EXPECT_NE(back, text);
    EXPECT_EQ(value<std::string>(back, "Text"), "Meet at the docks");
}

// The manager's events hang outside its properties: only the AI layer's hooks find and write them.
TEST_F(LevelSave, TheEventManagerAndItsEventsComeBack) {
    auto* manager = dynamic_cast<UEventManager*>(make("Engine.EventManager", package, "Events"));
    ASSERT_NE(manager, nullptr);
    manager->level = level;
    // The manager is not in the actor list, so this reference from the level info is what leads
    // the save to it.
    setReference(world->levelInfo, "EventManager", manager);
    UObject* listener = addActor("Engine.Decoration", "Listener");
    ASSERT_NE(
        manager->setReceiver(listener, Name("Noise"), Name("Heard"), Name(), false, false, false, false),
        nullptr);

    const fs::path file = save();
    const Lines exports = linesStarting(test::SaveWorld::dump(file), "export");
    for (const char* className : {"EventManager", "AIEventType", "AIReceiverEvent"})
        EXPECT_TRUE(std::any_of(exports.begin(), exports.end(), [&](const std::string& line) {
            return line.find(std::string(" ") + className + " ") != std::string::npos;
        })) << className;

    ULevel* reopened = reopen(file);
    ASSERT_NE(reopened, nullptr);
    auto* managerBack = dynamic_cast<UEventManager*>(reference(reopened->actors[0], "EventManager"));
    ASSERT_NE(managerBack, nullptr);
    // The manager's own data must have finished loading before its events can be looked up.
    preloadObject(managerBack);
    flushLoadQueue();
    // The lookup uses the reopened listener in slot 2, so it succeeds only if the loaded event
    // refers to the loaded actor and not to the one it was made with.
    auto* receiver =
        dynamic_cast<UAIReceiverEvent*>(managerBack->findEvent(true, Name("Noise"), reopened->actors[2]));
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->callbackName, Name("Heard"));
}

} // namespace
} // namespace hv
