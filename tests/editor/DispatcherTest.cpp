// The command dispatcher on a new map: the verb table, the verbs it carries out itself and the guard
// around every command.
#include "BuildPaths.h"
#include "LevelFixture.h"

#include "brush/AddBrush.h"
#include "brush/EditorGrid.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "editor/commands/CommandDispatcher.h"
#include "editor/commands/CommandText.h"
#include "geometry/CurrentTexture.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace hv::editor::test {
namespace {

// Runs command lines against the editor on a new map and checks the result of each, the status it
// leaves and the state it changes. Most cases go through the editor's command call, while the
// guard and a separate verb table are also driven directly. The lines of one case share one
// document, grid and set of viewports, so a row in a table can depend on the rows before it. The
// registered verbs are compared with a fixed listing and with the README, so a new, removed or
// moved verb has to be changed in both places as well.
class Dispatcher : public LevelFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the cases use the document's
    // level and builder brush without first checking that the map was made.
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
    }
    // Returns the first actor whose own class has this name, or null. The comparison is exact, so
    // an actor of a derived class does not match, and the loop relies on the list holding no null
    // entries.
    UObject* actorOfClass(const char* cls) {
        for (UObject* actor : editor->document().actors())
            if (actor->objectClass->name == Name(cls))
                return actor;
        return nullptr;
    }
};

// Each line from a known status: its result and the status it leaves.
TEST_F(Dispatcher, ResultsAndStatusTexts) {
    // A status of "before" in a row means that the command left the status alone, because the loop
    // sets that text ahead of each line.
    struct Case {
        const char* line;
        bool result;
        const char* status;
    };
    // The rows run in order on one editor and their order matters: "set Location 1,2,3" fails
    // while nothing is selected and succeeds once "builder" has selected the builder brush.
    // Between the two, "set NoSuchProperty 1" fails with a selection present, so there the
    // property name is the cause. "SAVE" is unknown although "save" is a verb, since verbs match
    // by exact case, and a blank line is reported as an unknown command with an empty name.
    const Case cases[] = {
        {"SAVE", false, "unknown command SAVE"},
        {"", false, "unknown command "},
        {"   ", false, "unknown command "},
        {"copy", false, "nothing to copy"},
        {"paths define", true, "paths define: 0"},
        {"findtexture Engine.Texture", false, "before"}, // no surface selected
        {"vertexmode 1", true, "Vertex mode"},
        {"select", false, "no actor "},
        {"select Nobody Here", false, "no actor Nobody Here"},
        {"undo", false, "nothing to undo"},
        {"redo", false, "nothing to redo"},
        {"editscript NoSuchClass", false, "no script for NoSuchClass"},
        {"editscript Engine.Brush", true, "before"},
        {"set Location 1,2,3", false, "before"}, // no selection yet
        {"surface 10 10", false, "before"}, // no surface to hit
        {"texture Missing.Tex", false, "no texture Missing.Tex"},
        {"texprops Missing.Tex", false, "no texture Missing.Tex"},
        {"texprops", false, "no current texture"},
        {"applytexture", false, "before"}, // no texture: silently false
        {"builder", true, "before"},
        {"set NoSuchProperty 1", false, "before"},
        {"set Location 1,2,3", true, "set Location"},
        {"tab textures", true, "before"},
        {"grid 8", true, "before"},
        {"zoom 0", false, "before"},
    };
    for (const Case& c : cases) {
        // Adds the command line to the failure message, since the expectations in the loop are the
        // same for all rows.
        SCOPED_TRACE(c.line);
        editor->document().setStatus("before");
        EXPECT_EQ(editor->command(c.line), c.result);
        EXPECT_EQ(editor->document().status(), c.status);
    }
    // The rows for "tab textures" and "builder" show only a true result, so their effects are
    // checked here, after the whole table has run.
    EXPECT_EQ(editor->ui().currentTab(), "textures");
    EXPECT_EQ(editor->document().selection().primary(), editor->document().builderBrush());
    // The refusals above are ordinary false results. The guard counts an exception as a frame
    // error, so a zero here shows that none of them ended that way.
    EXPECT_EQ(editor->frameErrors(), 0);
}

TEST_F(Dispatcher, SelectFindsTheWholeNameInAnyCaseAndMovesTheCameras) {
    UObject* start = actorOfClass("PlayerStart");
    ASSERT_NE(start, nullptr);
    // Three different coordinates, so that a view centred on the wrong pair of axes gives a wrong
    // number below.
    setScriptValueAt(*start, offsets::Actor::Location, Vector{100, 200, 300});
    editor->document().setStatus("kept");
    // Lowers the whole name and then raises each character at an even index, so "PlayerStart"
    // would become "PlAyErStArT". The cast to unsigned char is needed because toupper is undefined
    // for negative char values.
    std::string mixed = toLower(start->name.str());
    for (size_t i = 0; i < mixed.size(); i += 2)
        mixed[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[i])));
    // If the mixed spelling equalled the real name, the command below would prove nothing about
    // case.
    ASSERT_NE(mixed, start->name.str());
    // The extra blanks between verb and name must not become part of the name that is looked up.
    ASSERT_TRUE(editor->command("select   " + mixed)) << mixed;
    EXPECT_EQ(editor->document().selection().primary(), start);
    // The selection holds this one actor and nothing else.
    EXPECT_EQ(editor->document().selectedActors(), std::vector<UObject*>{start});
    EXPECT_EQ(editor->document().status(), "kept");
    // The camera looks along +X, 256 units back; the ortho views centre on the actor.
    EXPECT_FLOAT_EQ(editor->viewports().camera().location.x, 100 - 256);
    EXPECT_FLOAT_EQ(editor->viewports().camera().location.y, 200);
    EXPECT_FLOAT_EQ(editor->viewports().camera().location.z, 300);
    // View 0 is centred on x and y, view 2 on y and z, which gives 100, 200 and 200, 300 for this
    // actor.
    EXPECT_EQ(editor->viewports().orthoViews()[0].centre, (std::array<float, 2>{100, 200}));
    EXPECT_EQ(editor->viewports().orthoViews()[2].centre, (std::array<float, 2>{200, 300}));
}

TEST_F(Dispatcher, UndoRefreshesTheViewsWhateverItGives) {
    // The surface numbers only have to be present in the selection. Undo is expected to empty it
    // even when there is no step to take back, because surface indices may no longer fit the model
    // after a refresh.
    editor->document().selection().surfaces() = {1, 2};
    EXPECT_FALSE(editor->command("undo"));
    EXPECT_EQ(editor->document().status(), "nothing to undo");
    EXPECT_TRUE(editor->document().selection().surfaces().empty());
    UObject* start = actorOfClass("PlayerStart");
    // The actor is handed to the history before it is written to, and the step is closed after the
    // write. Only a change made between begin and commit can be taken back, here from x = 5 to x =
    // 0.
    editor->document().history().begin(editor->document().level(), {start}, "Move");
    setScriptValueAt(*start, offsets::Actor::Location, Vector{5, 0, 0});
    editor->document().history().commit();
    // Selected again after the commit, so that the successful undo is also seen to clear the
    // surfaces.
    editor->document().selection().surfaces() = {3};
    EXPECT_TRUE(editor->command("undo"));
    EXPECT_EQ(editor->document().status(), "undo done");
    EXPECT_EQ(scriptValueAt<Vector>(*start, offsets::Actor::Location).x, 0);
    EXPECT_TRUE(editor->document().selection().surfaces().empty());
    EXPECT_TRUE(editor->command("redo"));
    EXPECT_EQ(editor->document().status(), "redo done");
}

TEST_F(Dispatcher, SettingsVerbs) {
    // The word picks the mode, with good giving 1, and the balance is held to the range 0 to 100,
    // so 200 becomes 100.
    ASSERT_TRUE(editor->command("bspoptions good 200"));
    EXPECT_EQ(editor->document().bspOptions().mode, 1);
    EXPECT_EQ(editor->document().bspOptions().balance, 100);
    // Here lame gives mode 0 and -5 is raised to 0. The two zeros that follow switch off zones and
    // optimize.
    ASSERT_TRUE(editor->command("bspoptions lame -5 0 0"));
    EXPECT_EQ(editor->document().bspOptions().mode, 0);
    EXPECT_EQ(editor->document().bspOptions().balance, 0);
    EXPECT_FALSE(editor->document().bspOptions().zones);
    EXPECT_FALSE(editor->document().bspOptions().optimize);
    // Words left out take defaults and do not keep the earlier values: after the line above had
    // set balance 0 and both flags off, "fast" alone gives balance 15 with zones and optimize on.
    ASSERT_TRUE(editor->command("bspoptions fast"));
    EXPECT_EQ(editor->document().bspOptions().mode, 2);
    EXPECT_EQ(editor->document().bspOptions().balance, 15);
    EXPECT_TRUE(editor->document().bspOptions().zones && editor->document().bspOptions().optimize);
    EXPECT_TRUE(editor->document().bspOptions().csg && editor->document().bspOptions().bsp);

    // Snap is switched off first, so that the next line is seen to switch it on: a size without a
    // flag after it means snap.
    editorGrid()->snap = false;
    ASSERT_TRUE(editor->command("grid 32"));
    EXPECT_TRUE(editorGrid()->snap);
    // The command gives one number, and reading z shows that it reaches the last axis too.
    EXPECT_EQ(editorGrid()->gridSize.z, 32);
    ASSERT_TRUE(editor->command("grid 32 0"));
    EXPECT_FALSE(editorGrid()->snap);
    // The rotation grid takes the same form, a size and then a snap flag, and keeps a flag of its
    // own.
    ASSERT_TRUE(editor->command("rotgrid 4096 0"));
    EXPECT_EQ(editorGrid()->rotationGrid.roll, 4096);
    EXPECT_FALSE(editorGrid()->rotationSnap);

    // A leftover rotation, so that the zeros below show that a camera line with only a position
    // resets the angles.
    editor->viewports().camera().rotation = {7, 8, 9};
    ASSERT_TRUE(editor->command("camera 1 2 3"));
    EXPECT_EQ(editor->viewports().camera().location, (Vector{1, 2, 3}));
    EXPECT_EQ(editor->viewports().camera().rotation.pitch, 0);
    EXPECT_EQ(editor->viewports().camera().rotation.yaw, 0);
    EXPECT_EQ(editor->viewports().camera().rotation.roll, 0);
    // The position 1 2 3 is split over the three views as x and y, x and z, and y and z.
    EXPECT_EQ(editor->viewports().orthoViews()[0].centre, (std::array<float, 2>{1, 2}));
    EXPECT_EQ(editor->viewports().orthoViews()[1].centre, (std::array<float, 2>{1, 3}));
    EXPECT_EQ(editor->viewports().orthoViews()[2].centre, (std::array<float, 2>{2, 3}));
    // The fourth and fifth numbers are pitch and yaw, and a negative yaw is kept as written, not
    // wrapped.
    ASSERT_TRUE(editor->command("camera 0 0 0 100 -200"));
    EXPECT_EQ(editor->viewports().camera().rotation.pitch, 100);
    EXPECT_EQ(editor->viewports().camera().rotation.yaw, -200);
}

// A grid size that is no number, infinite or beyond the world extent changes nothing and says so; 0,
// negative sizes and text that is no number keep their meanings (malformed text reads as 0).
TEST_F(Dispatcher, GridRefusesSizesNoSnapCanUse) {
    struct Case {
        const char* line;
        bool result;
        float size; // the grid size afterwards
        const char* status;
    };
    // Each refused row must still show the 64 that the first row set, which proves that a refusal
    // leaves the size untouched. The limit itself is allowed: 8192 passes and 8193 does not. The
    // message prints the value as it was parsed, so 1e30 appears as 1e+30.
    const Case cases[] = {
        {"grid 64", true, 64, "before"},
        {"grid nan", false, 64, "grid: size nan must be a number \u2264 8192"},
        {"grid inf", false, 64, "grid: size inf must be a number \u2264 8192"},
        {"grid -inf 0", false, 64, "grid: size -inf must be a number \u2264 8192"},
        {"grid 1e30", false, 64, "grid: size 1e+30 must be a number \u2264 8192"},
        {"grid 8193", false, 64, "grid: size 8193 must be a number \u2264 8192"},
        {"grid 8192", true, 8192, "before"},
        {"grid 0", true, 0, "before"},
        {"grid -8", true, -8, "before"},
        {"grid abc 0", true, 0, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        editor->document().setStatus("before");
        EXPECT_EQ(editor->command(c.line), c.result);
        EXPECT_EQ(editor->document().status(), c.status);
        // One number sets the whole vector, so a refusal must not have changed just some of its
        // axes.
        EXPECT_EQ(editorGrid()->gridSize.x, c.size);
        EXPECT_EQ(editorGrid()->gridSize.z, c.size);
    }
    // The malformed size kept the snap flag's default: the word after it is not read.
    EXPECT_TRUE(editorGrid()->snap);
}

// A zoom that is not a positive finite number changes nothing: it would hang the ortho grid.
TEST_F(Dispatcher, ZoomTakesOnlyPositiveFiniteValues) {
    // The zoom field is what all ortho views must hold after the line, whether it was accepted or
    // refused.
    struct Case {
        const char* line;
        bool result;
        float zoom;
    };
    // The rows that fail must leave the 20 set by the second row. The value 1e300 is finite as a
    // double but far beyond the largest float, about 3.4e38, so it is refused like inf. A line
    // without a number is refused as well.
    const Case cases[] = {
        {"zoom 0.5", true, 0.5f}, {"zoom 20", true, 20},   {"zoom -1", false, 20},    {"zoom 0", false, 20},
        {"zoom nan", false, 20},  {"zoom inf", false, 20}, {"zoom 1e300", false, 20}, {"zoom", false, 20},
    };
    // Kept for the check after the loop: zooming acts on the ortho views and must not move the 3D
    // camera.
    const Vector cameraBefore = editor->viewports().camera().location;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        editor->document().setStatus("before");
        EXPECT_EQ(editor->command(c.line), c.result);
        for (const OrthoView& view : editor->viewports().orthoViews())
            EXPECT_EQ(view.zoom, c.zoom);
        // Unlike the grid verb, zoom refuses without a message, so the caller learns of it only
        // from the result.
        EXPECT_EQ(editor->document().status(), "before");
    }
    EXPECT_EQ(editor->viewports().camera().location, cameraBefore);
}

TEST_F(Dispatcher, TextureVerbs) {
    // The textures are created in memory under a package of their own, so the verbs can find them
    // by "TestTex.Name" without a texture file.
    UObject* package = findOrCreatePackage(Name("TestTex"));
    UObject* stone = newObject(findClass("Engine.Texture"), package, Name("Stone"), 0x70001);
    UObject* other = newObject(findClass("Engine.Texture"), package, Name("Other"), 0x70001);
    // A current texture is set first, so that the failed lookups below have something they could
    // wrongly replace.
    editor->document().setCurrentTexture(other);
    EXPECT_FALSE(editor->command("applytexture Missing.Tex"));
    EXPECT_EQ(editor->document().status(), "no texture Missing.Tex");
    EXPECT_EQ(editor->document().currentTexture(), other);
    EXPECT_FALSE(editor->command("texture TestTex.Nothing"));
    EXPECT_EQ(editor->document().currentTexture(), other);
    ASSERT_TRUE(editor->command("texture TestTex.Stone"));
    EXPECT_EQ(editor->document().currentTexture(), stone);
    // The count is of the selection, whether or not a surface exists.
    editor->document().selection().surfaces() = {0, 4};
    // Naming a texture here does two things: it becomes the current texture and it is applied to
    // the selection. The status counts the entries 0 and 4, hence 2.
    ASSERT_TRUE(editor->command("applytexture TestTex.Other"));
    EXPECT_EQ(editor->document().currentTexture(), other);
    EXPECT_EQ(editor->document().status(), "applied Other to 2 surfaces");
}

// A brush added after "texture" is textured with it: the geometry's current texture is the document's.
TEST_F(Dispatcher, ABrushAddedAfterTheTextureVerbCarriesIt) {
    UObject* package = findOrCreatePackage(Name("TestTex"));
    UObject* stone = newObject(findClass("Engine.Texture"), package, Name("Stone"), 0x70001);
    // Clears the texture that the geometry code holds, which outlives a single document, so that
    // Stone can reach the new polygons only through the verb below.
    hv::setCurrentTexture(nullptr);
    ASSERT_TRUE(editor->command("texture TestTex.Stone"));
    UObject* brush = addBrush(editor->document().level(), editor->document().builderBrush(), 1, 0);
    ASSERT_NE(brush, nullptr);
    // The brush's model is read from the actor's script data at the Brush offset. The cast gives
    // null both for an empty reference and for an object of another class, and the next line stops
    // the test in either case.
    auto* model = dynamic_cast<UModel*>(scriptValueAt<UObject*>(*brush, offsets::Actor::Brush));
    ASSERT_TRUE(model != nullptr && model->polys != nullptr);
    // With no polygons the loop below would pass without checking anything.
    ASSERT_FALSE(model->polys->polys.empty());
    for (const Poly& poly : model->polys->polys)
        EXPECT_EQ(poly.texture, stone);
}

// Applying a texture is one undo step that gives every surface its old texture back.
TEST_F(Dispatcher, ApplyTextureIsUndone) {
    UObject* package = findOrCreatePackage(Name("TestTex"));
    UObject* stone = newObject(findClass("Engine.Texture"), package, Name("Stone"), 0x70001);
    UObject* other = newObject(findClass("Engine.Texture"), package, Name("Other"), 0x70001);
    UModel& model = *editor->document().level()->model;
    // Three surfaces are made by hand, of which 0 and 2 are selected. One starts with a texture
    // and the other with none, so undo has to bring back a null as well as a pointer.
    model.surfs.resize(3);
    model.surfs[0].texture = stone;
    model.surfs[2].texture = nullptr;
    editor->document().selection().surfaces() = {0, 2};
    ASSERT_TRUE(editor->command("applytexture TestTex.Other"));
    EXPECT_EQ(model.surfs[0].texture, other);
    EXPECT_EQ(model.surfs[2].texture, other);
    // Two surfaces were changed but only one step recorded, so a single undo restores both.
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(model.surfs[0].texture, stone);
    EXPECT_EQ(model.surfs[2].texture, nullptr);
    // An empty selection changes nothing and records nothing.
    editor->document().selection().surfaces().clear();
    // Without a name the verb takes the current texture. It returns true even with nothing
    // selected, whereas it returns false when there is no current texture.
    ASSERT_TRUE(editor->command("applytexture"));
    // The undo above took back the only step, so a count of zero shows that the empty apply added
    // none.
    EXPECT_EQ(editor->document().history().undoCount(), 0u);
}

// Every verb the dispatcher knows, with the part that carries it out, in the order they are tried.
TEST_F(Dispatcher, VerbTableListsEveryRegisteredVerbInOrder) {
    // Joins each row to "verb owner", so a mismatch prints as readable text and one comparison
    // covers name, owner and order.
    std::vector<std::string> listing;
    for (const VerbRow& row : editor->commands().verbs().rows())
        listing.push_back(row.verb + " " + row.owner);
    // The order is part of what is checked. A new verb belongs at the place where the table lists
    // it, not at the end, and verbs of one owner need not stand together: "open" and "openfile"
    // both belong to level but are far apart.
    const std::vector<std::string> expected = {"shapeeditor builders",
                                               "shape builders",
                                               "floorlofter builders",
                                               "floor builders",
                                               "heightmap builders",
                                               "heightmapdialog builders",
                                               "addspecialdialog builders",
                                               "addzone builders",
                                               "davizoz conversations",
                                               "mapcheck tools",
                                               "result tools",
                                               "find tools",
                                               "findnext tools",
                                               "levelprops tools",
                                               "setinfo tools",
                                               "use tools",
                                               "log tools",
                                               "open level",
                                               "viewmode viewports",
                                               "viewkind viewports",
                                               "maximize viewports",
                                               "showpaths viewports",
                                               "showicons viewports",
                                               "selectall selection",
                                               "selectnone selection",
                                               "selectinvert selection",
                                               "selectclass selection",
                                               "selectadd selection",
                                               "selecttoggle selection",
                                               "boxselect selection",
                                               "copy selection",
                                               "cut selection",
                                               "paste selection",
                                               "addat selection",
                                               "exportt3d selection",
                                               "importt3d selection",
                                               "hide selection",
                                               "unhide selection",
                                               "zclip viewports",
                                               "editmode brushtools",
                                               "extrude brushtools",
                                               "gizmo brushtools",
                                               "openfile level",
                                               "loadclass scripteditor",
                                               "setdefault scripteditor",
                                               "classmenu scripteditor",
                                               "classdefaults scripteditor",
                                               "exportclass scripteditor",
                                               "deleteclass scripteditor",
                                               "editscript scripteditor",
                                               "compilescripts scripteditor",
                                               "newclass workspace",
                                               "exportscripts workspace",
                                               "savepackage workspace",
                                               "builder selection",
                                               "new level",
                                               "save level",
                                               "saveas level",
                                               "play level",
                                               "undo level",
                                               "redo level",
                                               "select selection",
                                               "move level",
                                               "moveto level",
                                               "rotate level",
                                               "set selection",
                                               "add level",
                                               "duplicate level",
                                               "delete level",
                                               "cube level",
                                               "cylinder level",
                                               "sheet level",
                                               "csgadd level",
                                               "csgsubtract level",
                                               "addspecial level",
                                               "intersect level",
                                               "deintersect level",
                                               "addmover level",
                                               "brushbuild builders",
                                               "brushexport level",
                                               "brushimport level",
                                               "rebuild level",
                                               "rebuildgeometry level",
                                               "rebuildbsp level",
                                               "light level",
                                               "brush brushtools",
                                               "mover brushtools",
                                               "vertexmode brushtools",
                                               "vertexmove brushtools",
                                               "clipmode brushtools",
                                               "clipmarker brushtools",
                                               "clip brushtools",
                                               "paths rebuild",
                                               "polyselect level",
                                               "texprops panels",
                                               "texusers level",
                                               "findtexture browsers",
                                               "texgroup browsers",
                                               "surfpan level",
                                               "surfpanabs level",
                                               "surfscale level",
                                               "surfrotate level",
                                               "surfalign level",
                                               "surfflags level",
                                               "surfdetail level",
                                               "grid commands",
                                               "rotgrid commands",
                                               "bspoptions commands",
                                               "surface viewports",
                                               "texture level",
                                               "applytexture level",
                                               "camera viewports",
                                               "zoom viewports",
                                               "tab ui",
                                               "textureimport browsers",
                                               "texturenew browsers",
                                               "audioimport browsers",
                                               "meshimport browsers",
                                               "assetexec browsers",
                                               "savecontent browsers",
                                               "browsetextures browsers",
                                               "browsesounds browsers",
                                               "browsemusic browsers",
                                               "browsemeshes browsers",
                                               "playsound browsers",
                                               "stopsound browsers",
                                               "playmusic browsers",
                                               "stopmusic browsers",
                                               "showmesh browsers",
                                               "meshseq browsers",
                                               "meshframe browsers",
                                               "meshplay browsers",
                                               "meshview browsers",
                                               "paintfractal browsers",
                                               "contentdialog browsers"};
    EXPECT_EQ(listing, expected);
}

// The verbs the README's command reference documents, in its order: the first word of every `code` span in
// the first cell of the table rows between "## Command reference" and the next section.
std::vector<std::string> readmeReferenceVerbs() {
    // The README is read whole and then split into lines, so the section and the table rows can be
    // recognised one line at a time.
    std::istringstream in(hv::test::readFile(HV_README));
    std::vector<std::string> verbs;
    std::string line;
    bool inReference = false;
    while (std::getline(in, line)) {
        // Each second-level heading switches the reading on or off. A "### " heading does not
        // start with "## ", so subsections stay inside the reference.
        if (line.starts_with("## "))
            inReference = line == "## Command reference";
        // Only rows whose first cell opens with a code span count, which passes over the text, the
        // column titles and the separator row.
        if (!inReference || !line.starts_with("| `"))
            continue;
        // The cell ends at the first '|' that is not written "\|" inside it.
        size_t end = 1;
        // The scan starts at 1 to step over the row's opening bar. In "| `a\|b` | text" it passes
        // the bar after the backslash and stops at the one after the closing backtick. A row with
        // no second bar runs to the end of the line.
        while (end < line.size() && (line[end] != '|' || line[end - 1] == '\\'))
            ++end;
        const std::string cell = line.substr(1, end - 1);
        // One cell can document several verbs: "`undo`, `redo`" gives undo and then redo, in the
        // order written.
        for (size_t open = cell.find('`'); open != std::string::npos;) {
            const size_t close = cell.find('`', open + 1);
            // A backtick without a partner ends the cell, since there is no span left to read.
            if (close == std::string::npos)
                break;
            const std::string span = cell.substr(open + 1, close - open - 1);
            // Keeps the verb and drops its arguments, so "grid 32 0" gives grid. In a span without
            // a blank, find returns npos and substr takes it whole.
            verbs.push_back(span.substr(0, span.find(' ')));
            // The search resumes behind the closing backtick, which would otherwise be taken for
            // the start of the next span.
            open = cell.find('`', close + 1);
        }
    }
    return verbs;
}

// A verb added to the editor, or one gone, shows here until the user's manual says so.
TEST_F(Dispatcher, ReadmeReferenceListsTheRegisteredVerbs) {
    // Rows come in table order, and that order is needed for the last comparison.
    std::vector<std::string> registered;
    for (const VerbRow& row : editor->commands().verbs().rows())
        registered.push_back(row.verb);
    const std::vector<std::string> documented = readmeReferenceVerbs();
    // This loop and the next come before the full comparison so that a failure names the verb that
    // is missing or described twice, instead of printing only two long lists.
    for (const std::string& verb : registered)
        EXPECT_NE(std::find(documented.begin(), documented.end(), verb), documented.end())
            << "README.md does not describe " << verb;
    for (const std::string& verb : documented)
        EXPECT_EQ(std::count(documented.begin(), documented.end(), verb), 1) << "README.md: " << verb;
    // Also catches what the loops do not: a documented verb that is not registered, and a table in
    // another order than the README.
    EXPECT_EQ(documented, registered);
}

TEST(VerbTable, RefusesAVerbOutsideTheLanguageAndOneTakenTwice) {
    VerbTable verbs;
    // The handler is never called here; the table only needs something to store.
    const VerbHandler yes = [](const CommandLine&) { return true; };
    // "Save" is refused although "save" is a verb, so registration is as strict about case as
    // lookup.
    EXPECT_THROW(verbs.add("x", {"Save"}, yes), std::logic_error);
    verbs.add("x", {"tab", "open"}, yes);
    // A verb has one owner, and a second part claiming it gets an exception instead of replacing
    // the first handler.
    EXPECT_THROW(verbs.add("y", {"open"}, yes), std::logic_error);
    // The two refused calls left no row behind, so only tab and open are there.
    ASSERT_EQ(verbs.rows().size(), 2u);
    // Although tab was added before open, open comes first: rows follow the fixed order of the
    // verbs, as in the listing above, and not the order of registration.
    EXPECT_EQ(verbs.rows()[0].verb, "open");
    EXPECT_EQ(verbs.find("tab")->owner, "x");
    // An unknown spelling gives null, so the result of find has to be checked before it is used.
    EXPECT_EQ(verbs.find("TAB"), nullptr);
}

// An exception of a command ends it as a failure and never leaves its transaction open.
TEST_F(Dispatcher, ExceptionsAreCaughtAndTheirTransactionCancelled) {
    UObject* start = actorOfClass("PlayerStart");
    // Catches what the guard writes to stderr, so the text can be compared below.
    hv::test::StderrCapture errors;
    // The transaction is opened inside the guarded call and never committed, as when a command
    // fails halfway. The return type is spelled out because a body that only throws would
    // otherwise be deduced as void.
    bool result = runGuarded(*editor, [&]() -> bool {
        editor->document().history().begin(editor->document().level(), {start}, "Broken");
        throw std::runtime_error("boom");
    });
    EXPECT_FALSE(result);
    // If the recording stayed open, later edits would be drawn into the broken step.
    EXPECT_FALSE(editor->document().history().isRecording());
    EXPECT_EQ(editor->document().status(), "error: boom");
    // The user sees the message in the status and the console gets the same text, ended by a
    // newline.
    EXPECT_EQ(errors.text(), "error: boom\n");
    EXPECT_EQ(editor->frameErrors(), 1);
    // A transaction that was open before the command (a drag) is not the command's to cancel.
    editor->document().history().begin(editor->document().level(), {start}, "Drag");
    // The transaction was begun outside the guarded call this time, so the exception is still
    // reported as a failure but the recording goes on.
    EXPECT_FALSE(runGuarded(*editor, []() -> bool { throw std::runtime_error("again"); }));
    EXPECT_TRUE(editor->document().history().isRecording());
    EXPECT_EQ(editor->frameErrors(), 2);
    // Without an exception the guard passes on the command's own result, and the error count stays
    // at 2.
    EXPECT_TRUE(runGuarded(*editor, [] { return true; }));
    EXPECT_EQ(editor->frameErrors(), 2);
}

} // namespace
} // namespace hv::editor::test
