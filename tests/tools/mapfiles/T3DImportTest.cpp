/*
 * Imports T3D text into the fixture's level and checks the actors that come out: their names,
 * properties, references, brush models and places in the actor list. importT3D returns the new
 * actors in text order, so made[0] belongs to the first block that was not skipped. Merge appends
 * to the level's list, while Replace retires the old actors but always leaves a slot for the level
 * info and one for the builder brush. The last test sends exported text through a merge and
 * exports the result again to show that only names change.
 */
#include "T3DFixture.h"

#include "core/UClass.h"
#include "geometry/Poly.h"
#include "mapfiles/T3DImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <string>

namespace hv {
namespace {

using T3DImport = test::T3DFixture;

// The surrounding "Begin Map" and "End Map" lines do no harm. The actor gets the map as its outer
// and the level's own info as its Level, although the text mentions neither.
TEST_F(T3DImport, PastedActorsTakeFreshNamesAndJoinTheLevel) {
    const std::vector<UObject*> made = importT3D(*level,
                                                 "Begin Map\r\n"
                                                 "Begin Actor Class=Light Name=Light3\r\n"
                                                 "    LightBrightness=200\r\n"
                                                 "End Actor\r\n"
                                                 "End Map\r\n",
                                                 T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 1u);
    UObject* light = made[0];
    EXPECT_EQ(light->objectClass, test::scriptClass("Engine.Light"));
    EXPECT_NE(light->name, Name("Light3"));
    // rfind with position 0 can only match at the start, so this is a prefix test: the fresh name
    // is still built on the class name.
    EXPECT_EQ(light->name.str().rfind("Light", 0), 0u);
    EXPECT_EQ(light->outer, map);
    EXPECT_EQ(light->objectFlags, 0x70001u);
    EXPECT_EQ(test::valueOf<uint8_t>(light, "LightBrightness"), 200);
    EXPECT_EQ(get<UObject*>(light, offsets::Actor::Level), levelInfo);
    // A merge leaves the existing slots alone and puts the new actor at the end.
    EXPECT_EQ(level->actors, (std::vector<UObject*>{levelInfo, builder, light}));
}

TEST_F(T3DImport, SkippedBlocksCreateNothingAndTheOthersStillImport) {
    // The bit 0x1 makes Keypoint an abstract class, of which no actor can be made.
    test::scriptClass("Engine.Keypoint")->classFlags |= 0x1;
    // Five of the six blocks are skipped: an abstract class, an unknown class, a class that is no
    // actor, no class at all, and a LevelInfo, which a merge does not take because the level keeps
    // its own. Only the Trigger is made.
    const std::vector<UObject*> made = importT3D(*level,
                                                 "Begin Actor Class=Keypoint Name=Abstract\nEnd Actor\n"
                                                 "Begin Actor Class=NoSuchClass Name=Missing\nEnd Actor\n"
                                                 "Begin Actor Class=Texture Name=NotAnActor\nEnd Actor\n"
                                                 "Begin Actor Name=NoClass\nEnd Actor\n"
                                                 "Begin Actor Class=LevelInfo Name=Info\nEnd Actor\n"
                                                 "Begin Actor Class=Trigger Name=Kept\nEnd Actor\n",
                                                 T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->objectClass, test::scriptClass("Engine.Trigger"));
    // The two actors of the fixture and the Trigger; a skipped block leaves no empty slot behind.
    EXPECT_EQ(level->actors.size(), 3u);
}

// An object value is looked up in three steps, and each Trigger here is answered by a different
// one. Light3 exists only as a name in the text, because the copy itself was renamed. Lamp is in
// the level's actor list. Elsewhere is in the map's package but not in that list, so only its path
// leads to it.
TEST_F(T3DImport, ObjectValuesNameCopiesThenLevelActorsThenPaths) {
    UObject* existing = actor("Engine.Light", "Lamp");
    level->actors.push_back(existing);
    UObject* outside = actor("Engine.Light", "Elsewhere");
    const std::vector<UObject*> made = importT3D(*level,
                                                 "Begin Actor Class=Light Name=Light3\nEnd Actor\n"
                                                 "Begin Actor Class=Trigger Name=T1\n"
                                                 "    Base=Light'MyMap.Light3'\nEnd Actor\n"
                                                 "Begin Actor Class=Trigger Name=T2\n"
                                                 "    Base=Light'MyMap.Lamp'\nEnd Actor\n"
                                                 "Begin Actor Class=Trigger Name=T3\n"
                                                 "    Base=Light'MyMap.Elsewhere'\nEnd Actor\n",
                                                 T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(get<UObject*>(made[1], offsets::Actor::Base), made[0]);
    EXPECT_EQ(get<UObject*>(made[2], offsets::Actor::Base), existing);
    EXPECT_EQ(get<UObject*>(made[3], offsets::Actor::Base), outside);
}

TEST_F(T3DImport, ANameMatchOfTheWrongClassIsNotStored) {
    // Light3 names an actor of the same text, but Skin holds textures: the path is read instead, which
    // finds nothing, and the value stays as the defaults made it.
    UObject* rock = texture("Rock");
    // With a default that is not null, storing either the light or a null for the failed lookup
    // would show as a change.
    test::valueOf<UObject*>(test::scriptClass("Engine.Trigger")->defaultObject.get(), "Skin") = rock;
    const std::vector<UObject*> made = importT3D(*level,
                                                 "Begin Actor Class=Light Name=Light3\nEnd Actor\n"
                                                 "Begin Actor Class=Trigger Name=T1\n"
                                                 "    Skin=Texture'MyMap.Light3'\n"
                                                 "    Base=Light'MyMap.Nowhere'\n"
                                                 "End Actor\n",
                                                 T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(test::valueOf<UObject*>(made[1], "Skin"), rock);
    // The path finds nothing here either, and the default of Base is null.
    EXPECT_EQ(get<UObject*>(made[1], offsets::Actor::Base), nullptr);
}

TEST_F(T3DImport, LenientPropertyLines) {
    struct Case {
        const char* line;
        Vector location;
        int32_t element; // MultiSkins element expected to hold the texture, -1 for none
    };
    // Names ignore case, and blanks are allowed around the index and the equals sign. A line is
    // ignored when its property is unknown, its index is outside the property, or no equals sign
    // follows the name. The index keeps its low 32 bits: 4294967298 is 2^32 + 2 and so selects
    // element 2. Element 8 is just past the last of the eight.
    const Case cases[] = {
        {"Location=(X=1.500000,Y=-2.000000,Z=3.000000)", {1.5f, -2, 3}, -1},
        {"location = (x=1.5,y=-2,z=3)", {1.5f, -2, 3}, -1},
        {"LOCATION=(X=1.5,Y=-2,Z=3)   ", {1.5f, -2, 3}, -1},
        {"Location(1)=(X=1.5)", {}, -1},
        {"Location(-1)=(X=1.5)", {}, -1},
        {"NoSuchProperty=3", {}, -1},
        {"Location (X=1.5)", {}, -1},
        {"multiskins ( 2 ) = Texture'Test.Rock'", {}, 2},
        {"MultiSkins(4294967298)=Texture'Test.Rock'", {}, 2},
        {"MultiSkins(8)=Texture'Test.Rock'", {}, -1},
    };
    UObject* rock = texture("Rock");
    // Each round merges one more light into the same level; made holds only the new one, so
    // earlier rounds do not disturb the check.
    for (const Case& c : cases) {
        const std::string text = std::string("Begin Actor Class=Light Name=L\n") + c.line + "\nEnd Actor\n";
        const std::vector<UObject*> made = importT3D(*level, text, T3DImportMode::Merge);
        ASSERT_EQ(made.size(), 1u) << c.line;
        EXPECT_EQ(get<Vector>(made[0], offsets::Actor::Location), c.location) << c.line;
        // All eight elements are checked, so a value stored in the wrong one is noticed as well.
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(test::valueOf<UObject*>(made[0], "MultiSkins", i), i == c.element ? rock : nullptr)
                << c.line << " element " << i;
    }
}

// These properties belong to the importer or the engine, and a line that names them is passed
// over. Zone is in the level's actor list, so a lookup by name would find it; the Region stays
// empty because the property is not read from text.
TEST_F(T3DImport, FixedPropertiesAreNeverSetFromText) {
    UObject* zone = actor("Engine.ZoneInfo", "Zone");
    level->actors.push_back(zone);
    const std::vector<UObject*> made = importT3D(*level,
                                                 "Begin Actor Class=Light Name=L\n"
                                                 "    Name=Renamed\n"
                                                 "    Level=LevelInfo'MyMap.Zone'\n"
                                                 "    XLevel=Level'MyMap.MyLevel'\n"
                                                 "    Region=(Zone=ZoneInfo'MyMap.Zone',iLeaf=4)\n"
                                                 "    Brush=Model'MyMap.Wall'\n"
                                                 "End Actor\n",
                                                 T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0]->name, Name("Renamed"));
    // Level is the value the import assigns, not the one in the text.
    EXPECT_EQ(get<UObject*>(made[0], offsets::Actor::Level), levelInfo);
    EXPECT_EQ(get<UObject*>(made[0], offsets::Actor::XLevel), nullptr);
    EXPECT_EQ(get<UObject*>(made[0], offsets::Actor::Region), nullptr);
    // iLeaf lies 8 bytes into Region, right after the Zone pointer.
    EXPECT_EQ(get<int32_t>(made[0], offsets::Actor::Region + 8), 0);
    EXPECT_EQ(get<UObject*>(made[0], offsets::Actor::Brush), nullptr);
}

// Property text is read line by line. If the export wrote the break as it is, the second half of
// the string would come back as a line of its own and set bHidden. The break is written as a space
// instead, so the string returns on one line.
TEST_F(T3DImport, ALineBreakInAStringStaysInItsValue) {
    UObject* light = actor("Engine.Light", "Light3");
    test::valueOf<std::string>(light, "BindName") = "first\nbHidden=True";
    const std::vector<UObject*> made = importT3D(*level, exportT3DMap({light}), T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(test::valueOf<std::string>(made[0], "BindName"), "first bHidden=True");
    EXPECT_EQ(test::valueOf<uint32_t>(made[0], "bHidden"), 0u);
}

TEST_F(T3DImport, BrushBlocksMakeTheirModelAndPolygonsAndNonStaticOnesTheirTree) {
    // Both brushes use the same polygon text, so a difference between their models comes from the
    // actors and not from the geometry.
    const std::string polygon =
        "       Begin PolyList\n"
        "          Begin Polygon\n"
        "             Vertex 0,0,0\n             Vertex 0,64,0\n             Vertex 64,64,0\n"
        "          End Polygon\n"
        "       End PolyList\n";
    // The Mover leaves bStatic unset and the Brush sets it, which decides whether a tree is built.
    // Wall has no "Brush=" line, yet it gets its model, so the brush block alone is enough to
    // attach it.
    const std::vector<UObject*> made = importT3D(
        *level,
        "Begin Actor Class=Mover Name=Door\n    Begin Brush Name=DoorModel\n" + polygon +
            "    End Brush\n    Brush=Model'MyMap.DoorModel'\nEnd Actor\n"
            "Begin Actor Class=Brush Name=Wall\n    bStatic=True\n    Begin Brush Name=WallModel\n" +
            polygon +
            "    End Brush\nEnd Actor\n"
            "Begin Actor Class=Trigger Name=T\n    Base=Mover'MyMap.Door'\n"
            "    Skin=Model'MyMap.WallModel'\nEnd Actor\n",
        T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 3u);
    UModel* door = brushOf(made[0]);
    UModel* wall = brushOf(made[1]);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(wall, nullptr);
    // Each block gets a model of its own, even with equal polygons.
    EXPECT_NE(door, wall);
    EXPECT_EQ(door->outer, map);
    EXPECT_EQ(door->objectFlags, 0x70001u);
    ASSERT_NE(door->polys, nullptr);
    ASSERT_EQ(door->polys->polys.size(), 1u);
    EXPECT_EQ(door->polys->polys[0].vertices.size(), 3u);
    // The corners are (0,0,0), (0,64,0) and (64,64,0), so the box ends at x = 64.
    EXPECT_EQ(door->boundingBox.max.x, 64.0f);
    // Nodes exist only for the brush that is not static.
    EXPECT_FALSE(door->nodes.empty());
    EXPECT_TRUE(wall->nodes.empty());
    // The brush model is in the name map for references, but a model is no actor and no texture.
    EXPECT_EQ(get<UObject*>(made[2], offsets::Actor::Base), made[0]);
    // The name WallModel is known, but the class check refuses a model for a texture property.
    EXPECT_EQ(test::valueOf<UObject*>(made[2], "Skin"), nullptr);
}

// The text has its level info and brush late, and two level infos, to show that the slots are
// chosen by class and not by position.
TEST_F(T3DImport, ReplaceGivesTheTextsLevelInfoAndBrushTheFirstSlots) {
    UObject* old = actor("Engine.Light", "OldLight");
    level->actors.push_back(old);
    // An empty slot in the old list must not carry over into the new one.
    level->actors.push_back(nullptr);
    const std::vector<UObject*> made = importT3D(*level,
                                                 "Begin Actor Class=Light Name=A\nEnd Actor\n"
                                                 "Begin Actor Class=Mover Name=M\nEnd Actor\n"
                                                 "Begin Actor Class=Brush Name=B\nEnd Actor\n"
                                                 "Begin Actor Class=LevelInfo Name=I\nEnd Actor\n"
                                                 "Begin Actor Class=LevelInfo Name=I2\nEnd Actor\n",
                                                 T3DImportMode::Replace);
    ASSERT_EQ(made.size(), 5u);
    // Slot 0 takes the first LevelInfo and slot 1 the Brush; the Mover comes earlier in the text
    // but is not accepted as builder brush. The others follow in text order, the second LevelInfo
    // among them: I, B, A, M, I2.
    EXPECT_EQ(level->actors, (std::vector<UObject*>{made[3], made[2], made[0], made[1], made[4]}));
    // The old level info and builder brush are retired too, since the text brought replacements
    // for both.
    for (UObject* previous : {levelInfo, builder, old})
        EXPECT_EQ(previous->pendingKill, 1) << previous->name.str();
    for (UObject* actor : made) {
        EXPECT_EQ(actor->pendingKill, 0);
        // Level points to the new level info on every actor, including those whose blocks came
        // before it in the text.
        EXPECT_EQ(get<UObject*>(actor, offsets::Actor::Level), made[3]);
    }
}

// Without a LevelInfo or Brush in the text the level's own two stay alive in their slots, and only
// the other actors are retired. The Mover again does not count as a builder brush.
TEST_F(T3DImport, ReplaceKeepsTheLevelsOwnSlotsWhenTheTextHasNone) {
    UObject* old = actor("Engine.Light", "OldLight");
    level->actors.push_back(old);
    const std::vector<UObject*> made =
        importT3D(*level, "Begin Actor Class=Mover Name=M\nEnd Actor\n", T3DImportMode::Replace);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(level->actors, (std::vector<UObject*>{levelInfo, builder, made[0]}));
    EXPECT_EQ(levelInfo->pendingKill, 0);
    EXPECT_EQ(builder->pendingKill, 0);
    EXPECT_EQ(old->pendingKill, 1);

    // A list with only one entry is widened: slot 1 exists afterwards even when there is no brush
    // to fill it. A text without actors still goes through this step and returns an empty result.
    level->actors = {levelInfo};
    EXPECT_TRUE(importT3D(*level, "nothing here", T3DImportMode::Replace).empty());
    EXPECT_EQ(level->actors, (std::vector<UObject*>{levelInfo, nullptr}));
}

// The actors cover the kinds of value that are easy to lose on the way: a vector, a string with
// quotes, one element of an array, a name, a reference to another exported actor, and a brush with
// two polygons.
TEST_F(T3DImport, ExportMergeExportGivesTheSameTextButTheNames) {
    UObject* light = actor("Engine.Light", "Light3");
    test::valueOf<uint8_t>(light, "LightBrightness") = 17;
    set(light, offsets::Actor::Location, Vector{1.5f, -2, 300});
    test::valueOf<std::string>(light, "BindName") = "say \"hi\"";
    test::valueOf<UObject*>(light, "MultiSkins", 5) = texture("Rock");
    UObject* trigger = actor("Engine.Trigger", "Trigger1");
    set<UObject*>(trigger, offsets::Actor::Base, light);
    test::valueOf<Name>(trigger, "Tag") = Name("Gate");
    UObject* brush = actor("Engine.Brush", "Brush2");
    Poly side = test::squarePoly(64);
    side.texture = texture("Rock");
    side.panU = 8;
    set<UObject*>(brush, offsets::Actor::Brush, brushModel("Model2", {side, test::squarePoly(32)}));
    // Marked static, so the import makes the model without building a tree for it.
    set<uint32_t>(brush, offsets::Actor::bStatic, 1);
    // The import gives each new actor this Level, so the originals get it as well and both exports
    // start from equal values.
    for (UObject* a : {light, trigger, brush})
        set<UObject*>(a, offsets::Actor::Level, levelInfo);

    const std::string text = exportT3DMap({light, trigger, brush});
    const std::vector<UObject*> made = importT3D(*level, text, T3DImportMode::Merge);
    ASSERT_EQ(made.size(), 3u);
    // Checked separately because the comparison below masks object names and could not tell a
    // reference to the copy from one to the original light.
    EXPECT_EQ(get<UObject*>(made[1], offsets::Actor::Base), made[0]);
    EXPECT_EQ(withoutNames(exportT3DMap(made)), withoutNames(text));
}

} // namespace
} // namespace hv
