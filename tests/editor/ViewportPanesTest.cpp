// The viewport panes: layout rectangles, view verbs, pane kinds and their private views, the region table
// scripted input resolves, and the perspective panes' render targets.
#include "HiddenWindow.h"

#include "editor/program/Editor.h"
#include "render/scene/SceneRenderer.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempDir.h"

#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

namespace hv::editor {
namespace {

// Puts the editor's four viewport panes through commands, scripted frames and direct calls, then
// checks the state and pixels they leave. The tests that use a window build an Editor on the
// fixture's hidden one. Commands change a pane's kind, view or render mode, and running frames
// then fills the region table and the render targets. Results are read while that Editor still
// lives, except where its clean-up is what is tested. Regions pass through flat, which turns one
// into a list of x, y, width and height, so a single comparison covers a whole rectangle.
std::vector<float> flat(const PaneRegion& r) {
    return {r.x, r.y, r.width, r.height};
}

TEST(ViewportRects, MaximisedPaneOrGrid) {
    const std::vector<float> none{0, 0, 0, 0};
    const std::vector<float> whole{10, 20, 400, 300};
    // Neither -1 nor 7 names a pane: both give the grid.
    for (int32_t index : {-1, 7, 4}) {
        SCOPED_TRACE(index);
        const auto rects = viewportRects(index, 10, 20, 400, 300);
        // Half of 400 by 300 is 200 by 150, so the right column starts at 10 + 200 = 210 and the
        // lower row at 20 + 150 = 170. Panes count left to right, then down.
        EXPECT_EQ(flat(rects[0]), (std::vector<float>{10, 20, 200, 150}));
        EXPECT_EQ(flat(rects[1]), (std::vector<float>{210, 20, 200, 150}));
        EXPECT_EQ(flat(rects[2]), (std::vector<float>{10, 170, 200, 150}));
        EXPECT_EQ(flat(rects[3]), (std::vector<float>{210, 170, 200, 150}));
    }
    // The result keeps a slot for each pane: the maximised one gets the whole area at its own
    // index and the others an empty rectangle.
    const auto maximised = viewportRects(2, 10, 20, 400, 300);
    EXPECT_EQ(flat(maximised[0]), none);
    EXPECT_EQ(flat(maximised[1]), none);
    EXPECT_EQ(flat(maximised[2]), whole);
    EXPECT_EQ(flat(maximised[3]), none);
    // INT32_MIN as unsigned is far past 3.
    EXPECT_EQ(flat(viewportRects(INT32_MIN, 0, 0, 4, 2)[3]), (std::vector<float>{2, 1, 2, 1}));
}

// Fixes the window at 1000 by 600, the numbers the layout arithmetic in MaximisedPaneFillsTheArea
// starts from. Tests make their own Editor, several in some cases, so pane state starts afresh
// while the window and GUI context carry on.
class Panes : public HiddenWindow {
protected:
    void SetUp() override {
        // Set before the base set-up runs, so that whatever it makes from the options already has
        // this size.
        options.width = 1000;
        options.height = 600;
        HiddenWindow::SetUp();
    }

    // Runs `frames` frames with the editor's real interface, the given commands run after frame 0.
    void runFrames(Editor& editor, int frames, const std::vector<std::string>& commands) {
        // The lines run in the order given, and only after frame 0 is drawn, so a caller needs at
        // least two frames to find their effect in the regions or windows.
        for (const std::string& line : commands)
            editor.harness().queueAtEntry(0, "exec " + line);
        editor.options().frames = frames;
        editor.run();
    }
};

// A pane's number is also the number of its own kind: 0 top, 1 front, 2 side, 3 perspective. It is
// home while it shows that kind, and foreign once "viewkind" gives it another.
TEST_F(Panes, StartAsTopFrontSidePerspective) {
    Editor editor(program.window, options, "halvan");
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor.viewports().pane(i).kind, i);
        EXPECT_TRUE(editor.viewports().pane(i).home);
        EXPECT_EQ(editor.viewports().pane(i).view.zoom, 0.08f);
    }
    // -1 means that no pane is maximised and the grid is shown.
    EXPECT_EQ(editor.viewports().maximisedPane(), -1);
    EXPECT_FALSE(editor.viewports().showLinks());
    EXPECT_TRUE(editor.viewports().showActorIcons());
}

// One verb line with the result and status it must give. A "-" works because the test writes a
// known status first and then expects to find it untouched.
struct VerbCase {
    const char* line;
    bool result;
    const char* status; // the text left, "-" for unchanged
};

TEST_F(Panes, ViewVerbs) {
    // The refusals also fix the order of the checks: "viewmode 4 Bogus" is wrong twice and reports
    // the pane. A missing word is reported as an empty name, hence the space that ends "unknown
    // view ".
    const VerbCase cases[] = {
        {"viewkind 5 top", false, "viewkind needs a pane 0-3"},
        {"viewkind -1 top", false, "viewkind needs a pane 0-3"},
        // The pane is checked before the word is read.
        {"viewkind top", false, "viewkind needs a pane 0-3"},
        {"viewmode 4 Bogus", false, "viewmode needs a pane 0-3"},
        {"viewkind 1 Sky", false, "unknown view Sky"},
        {"viewkind 1", false, "unknown view "},
        {"viewmode 3 Wire", false, "unknown render mode Wire"},
        {"viewmode 3 WIREFRAME", true, "-"},
        {"viewkind 2 PERSPECTIVE", true, "-"},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A new editor for each row, so a verb that succeeds cannot change what the next row
        // starts from.
        Editor editor(program.window, options, "halvan");
        editor.document().setStatus("before");
        EXPECT_EQ(editor.command(c.line), c.result);
        EXPECT_EQ(editor.document().status(), std::string(c.status) == "-" ? "before" : c.status);
    }
    Editor editor(program.window, options, "halvan");
    ASSERT_TRUE(editor.command("viewmode 3 WIREFRAME"));
    // Modes are named in either letter case and stored as numbers: WIREFRAME gives 1, unlit gives
    // 5.
    EXPECT_EQ(editor.viewports().pane(3).renderMode, 1);
    ASSERT_TRUE(editor.command("viewmode 0 unlit"));
    EXPECT_EQ(editor.viewports().pane(0).renderMode, 5) << "kept for when the pane shows Perspective";
    ASSERT_TRUE(editor.command("viewkind 2 PERSPECTIVE"));
    EXPECT_EQ(editor.viewports().pane(2).kind, PanePerspective);
    // Pane 2's own kind is side, so showing perspective takes it away from home.
    EXPECT_FALSE(editor.viewports().pane(2).home);
}

TEST_F(Panes, MaximiseAndOverlayFlags) {
    Editor editor(program.window, options, "halvan");
    // The rows share one editor and build on each other: the bare "maximize" has pane 2 to undo.
    // Numbers outside 0 to 3 also return to the grid and still count as success, unlike the bad
    // panes of "viewkind".
    const std::pair<const char*, int32_t> maximise[] = {
        {"maximize 2", 2}, {"maximize", -1}, {"maximize 3", 3}, {"maximize 7", -1}, {"maximize 0", 0},
        {"maximize -5", -1}};
    for (const auto& [line, pane] : maximise) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(editor.command(line));
        EXPECT_EQ(editor.viewports().maximisedPane(), pane);
    }
    // Each flag is first set to the opposite of what the next verb should leave, so a verb that
    // did nothing would fail. No argument turns the overlay on, 0 turns it off.
    editor.viewports().setShowLinks(true);
    EXPECT_TRUE(editor.command("showpaths 0"));
    EXPECT_FALSE(editor.viewports().showLinks());
    EXPECT_TRUE(editor.command("showpaths"));
    EXPECT_TRUE(editor.viewports().showLinks());
    editor.viewports().setShowActorIcons(false);
    EXPECT_TRUE(editor.command("showicons"));
    EXPECT_TRUE(editor.viewports().showActorIcons());
    EXPECT_TRUE(editor.command("showicons 0"));
    EXPECT_FALSE(editor.viewports().showActorIcons());
}

// A pane showing another kind works on a copy seeded from the shared view; a home pane on the shared one.
TEST_F(Panes, ForeignKindsSeedPrivateViews) {
    Editor editor(program.window, options, "halvan");
    // The shared views get their values before the verbs run, because "viewkind" copies them at
    // that moment. The index into orthoViews() is the kind, so 1 is the front view.
    editor.viewports().camera().location = {1, 2, 3};
    editor.viewports().camera().rotation = {10, 20, 30};
    editor.viewports().orthoViews()[1].centre = {50, 60};
    editor.viewports().orthoViews()[1].zoom = 0.5f;
    ASSERT_TRUE(editor.command("viewkind 0 perspective"));
    ASSERT_TRUE(editor.command("viewkind 2 front"));
    EXPECT_EQ(editor.viewports().pane(0).cameraLocation, (Vector{1, 2, 3}));
    EXPECT_EQ(editor.viewports().pane(0).cameraRotation.yaw, 20);
    EXPECT_EQ(editor.viewports().pane(2).view.centre, (std::array<float, 2>{50, 60}));
    EXPECT_EQ(editor.viewports().pane(2).view.zoom, 0.5f);
    // The private view takes over the front view's axis too, not just its centre and zoom;
    // otherwise pane 2 would keep the orientation of another kind.
    EXPECT_EQ(editor.viewports().pane(2).view.verticalAxis, editor.viewports().orthoViews()[1].verticalAxis);

    // Later moves of the shared views reach the copies only through syncPaneViews.
    editor.viewports().camera().location = {7, 7, 7};
    editor.viewports().orthoViews()[1].centre = {0, 0};
    editor.viewports().pane(1).view.centre = {99, 99}; // home: never re-seeded
    EXPECT_EQ(editor.viewports().pane(0).cameraLocation, (Vector{1, 2, 3}));
    // Overwrites the foreign panes' copies: pane 0 goes from 1,2,3 to 7,7,7 and pane 2 from 50,60
    // to 0,0. Home pane 1 keeps its 99,99, though the shared front view is now at 0,0.
    editor.viewports().syncPaneViews();
    EXPECT_EQ(editor.viewports().pane(0).cameraLocation, (Vector{7, 7, 7}));
    EXPECT_EQ(editor.viewports().pane(2).view.centre, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(editor.viewports().pane(1).view.centre, (std::array<float, 2>{99, 99}));

    // Swapping a foreign perspective pane in gives the editor its camera; twice restores everything.
    editor.viewports().pane(0).cameraLocation = {5, 5, 5};
    // A made-up number, not a framebuffer GL has handed out; it only marks the target so that the
    // swap can be followed.
    editor.viewports().pane(0).target.framebuffer = 42;
    // An exchange, so calls must come in pairs: after this one the editor holds camera 5,5,5 and
    // target 42 while pane 0 holds 7,7,7 and target 0. The second call puts both back.
    editor.viewports().swapPaneState(editor.viewports().pane(0));
    EXPECT_EQ(editor.viewports().camera().location, (Vector{5, 5, 5}));
    EXPECT_EQ(editor.viewports().paneTarget().framebuffer, 42u);
    editor.viewports().swapPaneState(editor.viewports().pane(0));
    EXPECT_EQ(editor.viewports().camera().location, (Vector{7, 7, 7}));
    EXPECT_EQ(editor.viewports().pane(0).cameraLocation, (Vector{5, 5, 5}));
    EXPECT_EQ(editor.viewports().paneTarget().framebuffer, 0u);
    // A home pane swaps only its target.
    editor.viewports().swapPaneState(editor.viewports().pane(3));
    EXPECT_EQ(editor.viewports().camera().location, (Vector{7, 7, 7}));
    editor.viewports().swapPaneState(editor.viewports().pane(3));
    // Takes the made-up number out again, since the editor deletes its panes' targets when it is
    // destroyed.
    editor.viewports().pane(0).target.framebuffer = 0;
}

// The region table after a frame: kind keywords only for home panes, "pane" digits for every drawn pane.
TEST_F(Panes, RegionsFollowKindsAndHomes) {
    Editor editor(program.window, options, "halvan");
    // Pane 0 shows perspective away from home, and pane 3, whose own kind that is, shows top. No
    // home pane is left for the "perspective" keyword, so pane 0 can be reached by its digit only.
    runFrames(editor, 2, {"viewkind 0 perspective", "viewkind 3 top"});
    EXPECT_TRUE(editor.viewports().paneRegions().count("pane0"));
    EXPECT_FALSE(editor.viewports().paneRegions().count("perspective")) << "pane 3 no longer shows it";

    Editor second(program.window, options, "halvan");
    runFrames(second, 2, {"viewkind 1 Perspective"});
    EXPECT_TRUE(second.viewports().paneRegions().count("pane1"));
    EXPECT_FALSE(second.viewports().paneRegions().count("front"));
    EXPECT_TRUE(second.viewports().paneRegions().count("perspective"));
    EXPECT_TRUE(second.viewports().paneRegions().count("pane3"));
    EXPECT_EQ(flat(second.viewports().paneRegions().at("pane3")),
              flat(second.viewports().paneRegions().at("perspective")));
    // A foreign pane puts back the home pane's canvas, which picking outside the drawing reads.
    const PaneRegion& home = second.viewports().paneRegions().at("perspective");
    EXPECT_EQ(second.viewports().perspectivePaneOrigin().x, home.x);
    // In the grid, panes 1 and 3 share a column and so have the same x and width; y is what tells
    // the home canvas from the foreign one.
    EXPECT_EQ(second.viewports().perspectivePaneOrigin().y, home.y);
    EXPECT_EQ(second.viewports().perspectivePaneSize().x, home.width);

    Editor third(program.window, options, "halvan");
    // Going away and back before the next frame must leave no trace: pane 1 is home again and its
    // keyword returns beside its digit.
    runFrames(third, 2, {"viewkind 1 Perspective", "viewkind 1 front"});
    EXPECT_TRUE(third.viewports().pane(1).home);
    ASSERT_TRUE(third.viewports().paneRegions().count("front"));
    EXPECT_EQ(flat(third.viewports().paneRegions().at("front")),
              flat(third.viewports().paneRegions().at("pane1")));
    for (const char* name : {"top", "side", "perspective", "pane0", "pane2", "pane3"})
        EXPECT_TRUE(third.viewports().paneRegions().count(name)) << name;
}

// A device that paints what a render would: the upper half of its output (rows h/2 and up, GL counts from
// the bottom) red and the lower half green.
class HalvesDevice : public hv::test::RecordingRenderDevice {
public:
    // Keeps the size for clear, which has to know where the middle is and so must come after this
    // call. The offset is dropped, as the halves are painted from 0,0.
    void viewport(int, int, int w, int h) override {
        width = w;
        height = h;
    }
    void clear(bool, bool, float) override {
        // glClear is limited by the scissor box and not by the viewport, so two boxes make the two
        // halves.
        glEnable(GL_SCISSOR_TEST);
        // The upper box takes what integer division leaves over: with a height of 135 the lower
        // half has 67 rows and the upper 68, and no row stays unpainted.
        glScissor(0, height / 2, width, height - height / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, width, height / 2);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The scissor test belongs to the GL context, not to this device. Left on, a later clear
        // that set no box of its own would reach only the lower half.
        glDisable(GL_SCISSOR_TEST);
    }
    int width = 0;
    int height = 0;
};

// The pane shows its render the right way up, in a screenshot of the window; also a pane that shows the
// perspective view away from home.
TEST_F(Panes, PerspectiveImageIsUpright) {
    hv::test::TempDir dir;
    Editor editor(program.window, options, "halvan");
    // The editor owns the renderer and the renderer owns the device, so the test keeps no pointer
    // to either.
    editor.setSceneRenderer(std::make_unique<SceneRenderer>(std::make_unique<HalvesDevice>()));
    editor.harness().queueAtEntry(0, "exec viewkind 0 perspective");
    // Frame 2 is the last of the three, so the regions read after the run belong to the frame in
    // the screenshot.
    editor.harness().queueAtEntry(2, "shot " + (dir.path() / "panes.bmp").string());
    editor.options().frames = 3;
    editor.run();
    ASSERT_EQ(editor.frameErrors(), 0);
    SDL_Surface* loaded = SDL_LoadBMP((dir.path() / "panes.bmp").string().c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // On a little-endian machine this format lies in memory as R, G, B, A, so the lambda can read
    // bytes 0 to 2 as red, green and blue whatever layout the BMP was loaded in.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    auto rgb = [&](float x, float y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad them beyond width times
        // 4.
        const auto* row = static_cast<const uint8_t*>(shot->pixels) + static_cast<int>(y) * shot->pitch;
        const uint8_t* p = row + static_cast<int>(x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    for (const char* pane : {"perspective", "pane0"}) {
        SCOPED_TRACE(pane);
        ASSERT_TRUE(editor.viewports().paneRegions().count(pane));
        const PaneRegion r = editor.viewports().paneRegions().at(pane);
        // The surface counts rows from the top and GL from the bottom, so an image shown without a
        // flip would have green here. The samples at 0.3 and 0.7 stay well away from the border at
        // 0.5.
        EXPECT_EQ(rgb(r.x + r.width * 0.5f, r.y + r.height * 0.3f), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(rgb(r.x + r.width * 0.5f, r.y + r.height * 0.7f), (std::vector<int>{0, 255, 0}));
    }
    SDL_FreeSurface(shot);
}

TEST_F(Panes, MaximisedPaneFillsTheArea) {
    Editor editor(program.window, options, "halvan");
    runFrames(editor, 2, {"viewkind 2 perspective", "maximize 2"});
    const float menu = ImGui::GetFrameHeight();
    // ImGui shows the part before "##" as the title and uses the whole string as the identity, so
    // panes with the same title remain separate windows.
    ImGuiWindow* window = ImGui::FindWindowByName("Perspective##pane2");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Pos.x, 200);
    EXPECT_EQ(window->Pos.y, menu);
    // The window's width less 200 on the left and 240 on the right leaves 560 for the panes.
    EXPECT_EQ(window->Size.x, 1000 - 200 - 240);
    EXPECT_EQ(window->Size.y, 600 - menu);
    // Masking first demands these bits and lets the window carry others as well.
    EXPECT_EQ(window->Flags & 0x42E, 0x42E);
    // The canvas lies below the title and menu bars, from edge to edge (no window padding).
    ASSERT_TRUE(editor.viewports().paneRegions().count("pane2"));
    const PaneRegion canvas = editor.viewports().paneRegions().at("pane2");
    EXPECT_EQ(canvas.x, 200);
    EXPECT_EQ(canvas.width, 1000 - 200 - 240);
    EXPECT_EQ(canvas.y + canvas.height, 600);
    // The other panes were not drawn in the last frame.
    ImGuiWindow* perspective = ImGui::FindWindowByName("Perspective##pane3");
    // Pane 3 was drawn in frame 0, before "maximize" ran, and ImGui remembers a window once made.
    // So the record exists, and Active tells whether the last frame used it.
    ASSERT_NE(perspective, nullptr);
    EXPECT_FALSE(perspective->Active);
    EXPECT_FALSE(editor.viewports().paneRegions().count("perspective"));
}

// W flies the camera along its forward axis while the mouse is over the perspective pane, not with Ctrl.
TEST_F(Panes, FlightKeysOverThePerspectivePane) {
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        Editor editor(program.window, options, "halvan");
        // Leaves the mouse at the middle of the pane, which the flight keys need.
        editor.harness().queueAtEntry(0, "clickview perspective 0.5 0.5");
        // Ctrl goes down one frame ahead of W, so that W is not seen on its own even for a frame.
        if (ctrl)
            editor.harness().queueAtEntry(3, "keydown LeftCtrl");
        editor.harness().queueAtEntry(4, "keydown W");
        // The GUI's key state outlives the editor: released for the next round.
        editor.harness().queueAtEntry(7, "keyup W");
        editor.harness().queueAtEntry(7, "keyup LeftCtrl");
        editor.options().frames = 8;
        editor.run();
        // At the starting rotation forward is +x, so flight shows in x alone. The test asks that x
        // grew, not by how much.
        EXPECT_EQ(editor.viewports().camera().location.y, 0.0f);
        if (ctrl)
            EXPECT_EQ(editor.viewports().camera().location.x, 0.0f);
        else
            EXPECT_GT(editor.viewports().camera().location.x, 0.0f);
    }
}

// Reads a property of mip level 0 back from GL. The query answers for the bound texture, so this
// binds it, and leaves it bound.
GLint textureLevelParameter(GLuint texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// The same for a renderbuffer, which has its own binding point and no levels.
GLint renderbufferParameter(GLuint renderbuffer, GLenum name) {
    GLint value = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
    return value;
}

TEST_F(Panes, RenderTargetsAllocatedResizedAndReleased) {
    Editor editor(program.window, options, "halvan");
    editor.viewports().ensurePaneTarget(64, 32);
    // A copy, so the old names and size can still be compared after later calls change the
    // editor's target.
    const PaneTarget first = editor.viewports().paneTarget();
    ASSERT_NE(first.framebuffer, 0u);
    EXPECT_TRUE(glIsFramebuffer(first.framebuffer));
    EXPECT_EQ(textureLevelParameter(first.colourTexture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(textureLevelParameter(first.colourTexture, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(textureLevelParameter(first.colourTexture, GL_TEXTURE_HEIGHT), 32);
    EXPECT_EQ(renderbufferParameter(first.depthStencil, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_DEPTH24_STENCIL8);
    glBindFramebuffer(GL_FRAMEBUFFER, first.framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Starts at a value no binding has, so a query that wrote nothing could not pass for the
    // expected 0.
    GLint bound = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    editor.viewports().ensurePaneTarget(64, 32); // same size: kept
    EXPECT_EQ(editor.viewports().paneTarget().framebuffer, first.framebuffer);
    EXPECT_EQ(editor.viewports().paneTarget().colourTexture, first.colourTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    // One side shrinks from 64 to 40 while the other grows from 32 to 48, so a target that only
    // ever grew would be caught. The depth buffer has to follow along with the texture.
    editor.viewports().ensurePaneTarget(40, 48);
    EXPECT_EQ(editor.viewports().paneTarget().width, 40u);
    EXPECT_EQ(editor.viewports().paneTarget().height, 48u);
    EXPECT_EQ(textureLevelParameter(editor.viewports().paneTarget().colourTexture, GL_TEXTURE_WIDTH), 40);
    EXPECT_EQ(renderbufferParameter(editor.viewports().paneTarget().depthStencil, GL_RENDERBUFFER_HEIGHT),
              48);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the default framebuffer is bound again";

    // Copied before the release, which sets the editor's framebuffer name to 0; the old names are
    // needed to ask GL whether the objects are gone.
    const PaneTarget second = editor.viewports().paneTarget();
    editor.viewports().releasePaneTarget();
    EXPECT_FALSE(glIsFramebuffer(second.framebuffer));
    EXPECT_FALSE(glIsTexture(second.colourTexture));
    EXPECT_FALSE(glIsRenderbuffer(second.depthStencil));
    EXPECT_EQ(editor.viewports().paneTarget().framebuffer, 0u);
    EXPECT_EQ(editor.viewports().paneTarget().width, 40u) << "the size of the last allocation stays";
}

// Every pane's target is made in the frame and deleted with the editor, a foreign perspective pane's too.
TEST_F(Panes, EditorReleasesEveryPaneTarget) {
    // Declared outside the block, so the names outlive the editor; the GL context is the fixture's
    // and can still be asked about them.
    std::vector<GLuint> textures;
    {
        Editor editor(program.window, options, "halvan");
        runFrames(editor, 1, {});
        editor.command("viewkind 0 perspective");
        editor.options().frames = 2;
        // The first run ended at its frame limit, so the loop has to be marked as running before
        // the same editor runs again.
        editor.setRunning(true);
        editor.run();
        for (int32_t i = 0; i < 4; ++i)
            if (editor.viewports().pane(i).target.colourTexture)
                textures.push_back(editor.viewports().pane(i).target.colourTexture);
        // Just panes 0 and 3 show perspective; the two flat views in between have no target and
        // add nothing.
        ASSERT_EQ(textures.size(), 2u);
        // The region is in floats and the target in whole pixels, so the width is compared with
        // its fraction cut off.
        EXPECT_EQ(editor.viewports().pane(0).target.width,
                  static_cast<uint32_t>(editor.viewports().paneRegions().at("pane0").width));
        EXPECT_EQ(editor.viewports().paneTarget().framebuffer, 0u) << "swapped out after drawing";
    }
    for (GLuint texture : textures)
        EXPECT_FALSE(glIsTexture(texture));
}

} // namespace
} // namespace hv::editor
