// "polyselect" and "texusers" on a box room made by CSG: six surfaces, a floor, a ceiling and four walls.
#include "SelectionFixture.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"

#include <cmath>

namespace hv::editor::test {
namespace {

// Runs the surface selection commands through the editor's command line on a textured box room and
// compares the resulting set, the status text and the return value. The fixture builds a fresh
// room for each test, so its surfaces are numbered 0 to 5 and share one brush and one texture. A
// test writes a start set straight into the document's selection, runs a command and reads the
// same set back. Commands within a test share the selection, the surface memory and the current
// texture, so their order matters.
class SurfaceSelectVerbs : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        UObject* package = findOrCreatePackage(Name("TestTex"));
        stone = newObject(findClass("Engine.Texture"), package, Name("Stone"), 0x70001);
        newObject(findClass("Engine.Texture"), package, Name("Other"), 0x70001);
        // Stone must be current before the room is built: the tests for "texusers" and "matching
        // texture" expect all six new surfaces to carry it.
        ASSERT_TRUE(editor->command("texture TestTex.Stone"));
        buildBoxRoom();
    }
    UModel& model() { return *editor->document().level()->model; }
    SurfaceSelection& selection() { return editor->document().selection().surfaces(); }
    // A surface holds only an index into the model's vector pool, so reading the normal takes two
    // lookups. Neither index is checked here; pass 0 to 5.
    float normalZ(int32_t surface) {
        const BspSurf& surf = model().surfs[static_cast<size_t>(surface)];
        return model().vectors[static_cast<size_t>(surf.normalVector)].z;
    }
    // Returns the first surface whose normal z lies within 0.001 of the given one, or -1 if there
    // is none. 1 finds the floor, whose normal points up into the room, and -1 the ceiling; 0
    // would match whichever wall comes first.
    int32_t surfaceFacing(float z) {
        for (int32_t i = 0; i < 6; ++i)
            if (std::abs(normalZ(i) - z) < 1e-3f)
                return i;
        return -1;
    }
    const std::string& status() const { return editor->document().status(); }

    UObject* stone = nullptr;
};

// Two words in any case choose the rule; a third is ignored; the status counts the selection.
TEST_F(SurfaceSelectVerbs, WordsInAnyCaseSelectByRule) {
    const struct {
        const char* words;
        SurfaceSelection before;
        SurfaceSelection after;
    } cases[] = {
        {"all", {}, {0, 1, 2, 3, 4, 5}},
        {"ALL", {2}, {0, 1, 2, 3, 4, 5}},
        {"All of them", {}, {0, 1, 2, 3, 4, 5}},
        {"none", {1, 4}, {}},
        {"Reverse", {1, 4}, {0, 2, 3, 5}},
        {"matching texture", {3}, {0, 1, 2, 3, 4, 5}},
        {"matching brush", {0}, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // Each case overwrites the selection, so no result depends on the case before it.
        selection() = c.before;
        ASSERT_TRUE(editor->command(std::string("polyselect ") + c.words));
        EXPECT_EQ(selection(), c.after);
        EXPECT_EQ(status(), "selected " + std::to_string(c.after.size()) + " surfaces");
    }
}

// The status repeats the text as typed, and nothing changes.
TEST_F(SurfaceSelectVerbs, UnknownWordsChangeNothing) {
    // The empty string stands for a missing rule; the last three begin with a known word but lack
    // a valid second one.
    for (const char* words : {"", "Bogus Words", "memory", "matching Colour", "adjacent sideways"}) {
        SCOPED_TRACE(words);
        selection() = {1, 2};
        EXPECT_FALSE(editor->command(std::string("polyselect ") + words));
        EXPECT_EQ(status(), std::string("unknown surface selection ") + words);
        EXPECT_EQ(selection(), (SurfaceSelection{1, 2}));
    }
}

// From the floor the fill takes the four walls that touch it, never the ceiling.
TEST_F(SurfaceSelectVerbs, AdjacentWallsFromTheFloor) {
    const int32_t floor = surfaceFacing(1.0f);
    const int32_t ceiling = surfaceFacing(-1.0f);
    // A search that failed would give -1, which must not go into the selection as an index.
    ASSERT_GE(floor, 0);
    ASSERT_GE(ceiling, 0);
    selection() = {floor};
    ASSERT_TRUE(editor->command("polyselect adjacent walls"));
    EXPECT_EQ(selection().size(), 5u);
    EXPECT_EQ(selection().count(ceiling), 0u);
    EXPECT_EQ(status(), "selected 5 surfaces");
    // This fill starts from the five surfaces now selected. The ceiling touches the walls, so it
    // joins them, and the earlier five stay.
    ASSERT_TRUE(editor->command("polyselect adjacent Ceilings"));
    EXPECT_EQ(selection().size(), 6u);
}

TEST_F(SurfaceSelectVerbs, MemorySetNoneRecallAndCombine) {
    selection() = {1, 3};
    ASSERT_TRUE(editor->command("polyselect memory set"));
    ASSERT_TRUE(editor->command("polyselect none"));
    ASSERT_TRUE(editor->command("polyselect memory recall"));
    EXPECT_EQ(selection(), (SurfaceSelection{1, 3}));
    EXPECT_EQ(status(), "selected 2 surfaces");
    selection() = {3, 4};
    ASSERT_TRUE(editor->command("polyselect MEMORY and"));
    EXPECT_EQ(selection(), (SurfaceSelection{3}));
    selection() = {3, 4};
    ASSERT_TRUE(editor->command("polyselect memory xor"));
    EXPECT_EQ(selection(), (SurfaceSelection{1, 4}));
    // This starts from the xor result {1, 4}; adding the remembered {1, 3} gives {1, 3, 4}, so the
    // earlier combinations left the memory unchanged.
    ASSERT_TRUE(editor->command("polyselect memory or"));
    EXPECT_EQ(selection(), (SurfaceSelection{1, 3, 4}));
}

// A memory taken on a larger model gives back only the surfaces this one has, which an edit then takes.
TEST_F(SurfaceSelectVerbs, StaleMemoryIndicesAreDropped) {
    // The room ends at index 5, so 6 is the first index past it and only 2 can come back.
    editor->document().selection().surfaceMemory().remember({2, 6, 40});
    ASSERT_TRUE(editor->command("polyselect memory recall"));
    EXPECT_EQ(selection(), (SurfaceSelection{2}));
    selection() = {0};
    ASSERT_TRUE(editor->command("polyselect memory or"));
    EXPECT_EQ(selection(), (SurfaceSelection{0, 2}));
    selection() = {0};
    ASSERT_TRUE(editor->command("polyselect memory xor"));
    EXPECT_EQ(selection(), (SurfaceSelection{0, 2}));
    // The count of 2 shows that the edit sees just surfaces 0 and 2.
    ASSERT_TRUE(editor->command("surfpan 16 0"));
    EXPECT_EQ(status(), "Pan surface on 2 surfaces");
}

TEST_F(SurfaceSelectVerbs, TexUsersSelectsTheSurfacesOfTheCurrentTexture) {
    ASSERT_TRUE(editor->command("texusers"));
    EXPECT_EQ(selection(), (SurfaceSelection{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(status(), "selected 6 surfaces using Stone");
    selection() = {4};
    ASSERT_TRUE(editor->command("applytexture TestTex.Other"));
    // Moving the selection away from 4 proves that "texusers" finds it by texture and replaces the
    // old selection. Applying Other also made it the current texture, as no "texture" command
    // comes between.
    selection() = {0, 1};
    ASSERT_TRUE(editor->command("texusers"));
    EXPECT_EQ(selection(), (SurfaceSelection{4}));
    EXPECT_EQ(status(), "selected 1 surfaces using Other");

    // With no current texture the command fails and leaves both the status and the selection
    // alone.
    editor->document().setCurrentTexture(nullptr);
    editor->document().setStatus("kept");
    EXPECT_FALSE(editor->command("texusers"));
    EXPECT_EQ(status(), "kept");
    EXPECT_EQ(selection(), (SurfaceSelection{4}));
}

} // namespace
} // namespace hv::editor::test
