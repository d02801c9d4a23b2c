// Property edits without the GUI: the selection-wide helpers, the colour and "Use" tests, and "set" on
// the game data, which must never change a value it reports as not set.
#include "LevelFixture.h"

#include "editor/panels/PropertyEditor.h"
#include "editor/panels/PropertyValues.h"
#include "editor/panels/SelectionProperties.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

namespace hv::editor::test {
namespace {

// Each test gets a new map "T", with its PlayerStart in start and its level info in info. Both are
// plain pointers to actors of that map. Nothing is selected here, so a test that runs "set" first
// selects its own actor.
class PropertyEdits : public LevelFixture {
protected:
    // The base set-up comes first because the lines after it already use the editor. A failed
    // ASSERT here makes gtest skip the test body, so the tests can use start and info without
    // checking them.
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
        start = actorOfClass("PlayerStart");
        info = editor->document().levelInfo();
        ASSERT_TRUE(start && info);
    }
    // Compares the exact class name, so an actor of a subclass is passed over. Gives the first
    // match in the document's order, or null.
    UObject* actorOfClass(const char* cls) const {
        for (UObject* actor : editor->document().actors())
            if (actor->objectClass->name == Name(cls))
                return actor;
        return nullptr;
    }
    // Takes the short class name and lets the document qualify it. The actor list is refreshed
    // after the spawn, since a refresh before it would be too early for the new actor.
    UObject* spawn(const char* cls) {
        UObject* actor = editor->document().spawnActor(Document::qualifyClassName(cls), {}, {});
        editor->document().refreshActorList();
        return actor;
    }
    // A misspelt name throws, which gtest reports as a failure of that one test, instead of a null
    // reference going on into the helpers.
    const UProperty& property(UObject* object, const char* name) const {
        UProperty* found = object->objectClass->findProperty(Name(name));
        if (!found)
            throw std::logic_error(std::string("no property ") + name);
        return *found;
    }
    // The reference text of an object, as a reference property writes it.
    std::string referenceText(UObject* target) const {
        // exportText takes the address of a value, so the local pointer stands in for the storage
        // of a Base property. The text can then be fed back through "set" or setPropertyTextAll.
        const UProperty& base = property(start, "Base");
        UObject* holder = target;
        return base.exportText(&holder);
    }

    UObject* start = nullptr;
    UObject* info = nullptr;
};

TEST_F(PropertyEdits, CommonClassIsTheNearestSharedAncestor) {
    UObject* lightA = spawn("Light");
    UObject* lightB = spawn("Light");
    UObject* brush = spawn("Brush");
    // An empty selection has no class at all; the answer is null, not Core.Object.
    EXPECT_EQ(commonClass({}), nullptr);
    EXPECT_EQ(commonClass({lightA, lightB})->pathName(), "Engine.Light");
    EXPECT_EQ(commonClass({lightA, brush})->pathName(), "Engine.Actor");
    // The odd one out comes first here and last in the line before, so the result must not depend
    // on the order of the list.
    EXPECT_EQ(commonClass({brush, lightA, lightB})->pathName(), "Engine.Actor");
}

TEST_F(PropertyEdits, SharedTextOnlyWhenEveryElementIsIdentical) {
    UObject* second = spawn("PlayerStart");
    const UProperty& scale = property(start, "DrawScale");
    // Filled beforehand to show that the helper clears the text itself. No objects at all counts
    // as "shared", with an empty text.
    std::string text = "stale";
    EXPECT_TRUE(sharedPropertyText({}, scale, 0, text));
    EXPECT_EQ(text, "");
    // Written straight into the property block, past the editor, so that the two actors hold the
    // same bytes without any edit taking place.
    setScriptValueAt(*start, offsets::Actor::DrawScale, 2.5f);
    setScriptValueAt(*second, offsets::Actor::DrawScale, 2.5f);
    EXPECT_TRUE(sharedPropertyText({start, second}, scale, 0, text));
    EXPECT_EQ(text, "2.500000");
    setScriptValueAt(*second, offsets::Actor::DrawScale, 3.0f);
    // With 2.5 against 3.0 the text must come back empty as well, or a caller could show the first
    // actor's value as if both had it.
    EXPECT_FALSE(sharedPropertyText({start, second}, scale, 0, text));
    EXPECT_EQ(text, "");
    // An element past the block is never read.
    EXPECT_FALSE(sharedPropertyText({start}, scale, 1 << 20, text));
}

// A reference that is not found leaves every object as it was; the others still take the text.
TEST_F(PropertyEdits, SetOnAllKeepsEachObjectWhoseImportFails) {
    UObject* second = spawn("PlayerStart");
    const UProperty& base = property(start, "Base");
    // Both actors first get a reference that is not None. After the failed import below, an
    // untouched value can then be told from one that was cleared.
    ASSERT_TRUE(setPropertyTextAll({start, second}, base, 0, referenceText(info)));
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Base), info);
    EXPECT_FALSE(setPropertyTextAll({start, second}, base, 0, "NoSuchThing"));
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Base), info);
    EXPECT_EQ(scriptValueAt<UObject*>(*second, offsets::Actor::Base), info);
    // "None" is a valid text, yet the result is false because there was no object to set.
    // sharedPropertyText answers true for the same empty list.
    EXPECT_FALSE(setPropertyTextAll({}, base, 0, "None"));
}

TEST_F(PropertyEdits, SetKeepsTheOldReferenceAndRecordsNothingWhenTheTextFails) {
    editor->document().selection().select(start);
    ASSERT_TRUE(editor->command("set Base " + referenceText(info)));
    EXPECT_EQ(editor->document().status(), "set Base");
    // The accepted "set" is exactly one undo step. Its label starts with a capital, while the
    // status repeats the command in lower case.
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
    EXPECT_EQ(editor->document().history().undoLabel(), "Set Base");
    EXPECT_FALSE(editor->command("set Base NoSuchThing"));
    EXPECT_EQ(editor->document().status(), "cannot set Base to NoSuchThing");
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
    // An unchanged step count would not reveal a recording left open by the failed "set", so that
    // is checked separately.
    EXPECT_FALSE(editor->document().history().isRecording());
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Base), info);
    // The one step belongs to the first "set", so undoing it brings back the None from before that
    // command.
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(scriptValueAt<UObject*>(*start, offsets::Actor::Base), nullptr);
}

// A struct text always imports: members before the missing reference change, the reference becomes None.
TEST_F(PropertyEdits, AStructWithAMissingMemberReferenceIsSetAsOneStep) {
    editor->document().selection().select(start);
    const UProperty& region = property(start, "Region");
    // Gives Zone and iLeaf values other than None and 0, so that the second text visibly changes
    // both.
    ASSERT_TRUE(editor->command("set Region (Zone=" + referenceText(info) + ",iLeaf=3)"));
    // The count is taken after the first "set", so the check below measures the second command
    // alone.
    const size_t steps = editor->document().history().undoCount();
    ASSERT_TRUE(editor->command("set Region (iLeaf=7,Zone=ZoneInfo'NoSuch.Zone')"));
    EXPECT_EQ(editor->document().status(), "set Region");
    EXPECT_EQ(editor->document().history().undoCount(), steps + 1);
    // iLeaf went from 3 to 7 and Zone from the level info to None. ZoneNumber was in neither text
    // and stays 0. The members come out in the struct's order, not in that of the text typed.
    EXPECT_EQ(region.exportText(propertyElement(*start, region, 0)), "(Zone=None,iLeaf=7,ZoneNumber=0)");
}

TEST_F(PropertyEdits, SetCommandChecksTheElementAgainstTheBlock) {
    const UProperty& scale = property(start, "DrawScale");
    // Element 1 << 20 of a 4-byte float would lie 4 MB into the block. The command is called
    // directly so that the index can be passed, and it must refuse without recording a step.
    EXPECT_FALSE(editor->properties().setPropertyCommand(start, &scale, 1 << 20, "2"));
    EXPECT_EQ(editor->document().status(), "cannot set DrawScale to 2");
    EXPECT_EQ(editor->document().history().undoCount(), 0u);
}

TEST_F(PropertyEdits, UseCandidatesSkipPendingKillAndTakeTheMetaClassOrBelow) {
    const UProperty& base = property(start, "Base"); // an Actor reference
    UClass* light = findClass("Engine.Light");
    UClass* actor = findClass("Engine.Actor");
    UObject* texture =
        newObject(findClass("Engine.Texture"), findOrCreatePackage(Name("TestTex")), Name("Stone"), 0x70001);
    hv::test::ClassBuilder holder("UseHolder", findClass("Core.Object"));
    // Four kinds of target: a class reference limited to Light, one without a limit, an object
    // reference without a class, and an int that can take no object.
    holder.classProperty("Kind", light)
        .classProperty("AnyClass")
        .objectProperty("AnyObject")
        .intProperty("Count");
    UClass* holderClass = holder.build();
    const UProperty& kind = *holderClass->findProperty(Name("Kind"));
    const UProperty& anyClass = *holderClass->findProperty(Name("AnyClass"));
    const UProperty& anyObject = *holderClass->findProperty(Name("AnyObject"));
    const UProperty& count = *holderClass->findProperty(Name("Count"));

    // Candidates are tried in order and the first that fits is returned. The texture is no actor,
    // and light is the class object Engine.Light, not an actor of that class, so the third one
    // wins.
    EXPECT_EQ(findObjectOfClass(base, {texture, light, start}), start);
    EXPECT_EQ(findObjectOfClass(base, {nullptr, nullptr, nullptr}), nullptr);
    EXPECT_EQ(findObjectOfClass(kind, {texture, actor, light}), light); // Actor is above the meta class
    EXPECT_EQ(findObjectOfClass(anyClass, {texture, actor, start}), actor);
    // Without a class to check against, the first candidate is good enough.
    EXPECT_EQ(findObjectOfClass(anyObject, {texture, actor, start}), texture);
    EXPECT_EQ(findObjectOfClass(count, {texture, actor, start}), nullptr);
    // Marked by hand, so the actor is still in the list but must be passed over. The mark is taken
    // off again before the rest of the test.
    start->pendingKill = 1;
    EXPECT_EQ(findObjectOfClass(base, {texture, light, start}), nullptr);
    start->pendingKill = 0;
    UObject* slot = nullptr;
    // A refused candidate must leave the slot as it was; an accepted one is stored in it.
    EXPECT_FALSE(takeCandidate(kind, slot, actor));
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(takeCandidate(kind, slot, light));
    EXPECT_EQ(slot, light);
}

TEST_F(PropertyEdits, ColourBytesAndFloats) {
    hv::test::ClassBuilder holder("ColourHolder", findClass("Core.Object"));
    UStruct* colourStruct = holder.structType("Color")
                                .byteProperty("R")
                                .byteProperty("G")
                                .byteProperty("B")
                                .byteProperty("A")
                                .build();
    // Same four byte members as the struct before, but under another name, which is enough for
    // isColorProperty to say no.
    UStruct* wideStruct = holder.structType("Colour")
                              .byteProperty("R")
                              .byteProperty("G")
                              .byteProperty("B")
                              .byteProperty("A")
                              .build();
    // A second holder keeps the two structs named "Color" apart. This one has the right name but
    // an int for B, so the member types count too.
    hv::test::ClassBuilder other("OtherColourHolder", findClass("Core.Object"));
    UStruct* intStruct = other.structType("Color")
                             .byteProperty("R")
                             .byteProperty("G")
                             .intProperty("B")
                             .byteProperty("A")
                             .build();
    other.structProperty("Tint", intStruct);
    holder.structProperty("Tint", colourStruct).structProperty("Wide", wideStruct);
    UClass* cls = holder.build();
    EXPECT_FALSE(isColorProperty(*other.build()->findProperty(Name("Tint"))));
    EXPECT_FALSE(isColorProperty(*cls->findProperty(Name("Wide"))));
    const UProperty& tint = *cls->findProperty(Name("Tint"));
    EXPECT_TRUE(isColorProperty(tint));

    // The class's default object provides real storage for the value, so import, conversion and
    // export work on the same bytes.
    uint8_t* value = propertyElement(*cls->defaultObject, tint, 0);
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(tint.importText(value, "(R=51,G=0,B=255,A=255)"));
    // Bytes become fractions of 255: 51 / 255 is 0.2.
    const std::array<float, 4> floats = colorPropertyToFloats(tint, value);
    EXPECT_FLOAT_EQ(floats[0], 0.2f);
    EXPECT_FLOAT_EQ(floats[1], 0.0f);
    EXPECT_FLOAT_EQ(floats[2], 1.0f);
    // Clamped, times 255, halves away from zero: 0.5 is 127.5 and goes up; 0.25 is 63.75.
    floatsToColorProperty(tint, value, {0.5f, 0.25f, -0.3f, 1.7f});
    EXPECT_EQ(tint.exportText(value), "(R=128,G=64,B=0,A=255)");
    // 1/255 and 254/255 have no exact float form, so the product with 255 may fall just beside the
    // whole number. Rounding gives 1 and 254 back, where cutting off could lose one.
    floatsToColorProperty(tint, value, {1.0f / 255.0f, 254.0f / 255.0f, 0.0f, 1.0f});
    EXPECT_EQ(tint.exportText(value), "(R=1,G=254,B=0,A=255)");
}

} // namespace
} // namespace hv::editor::test
