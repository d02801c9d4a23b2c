/*
 * Checks how a window tree is drawn: the order of the draw events, the origin and clip during
 * each, window backgrounds, the root's backdrop and the mouse cursor. Test classes carry script
 * handlers that call a native, which writes the root GC's current state into the shared event
 * list, while texture draws end up in a recording canvas. A test places windows by writing their
 * layout directly, starts a draw through drawTree, renderRootWindow or postDrawWindow, and
 * compares the two records. The GUI state is global, so the fixture installs its root there and
 * removes it afterwards.
 */
#include "extension/WindowDrawing.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/GCFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
using Values = std::vector<float>;
using Call = test::RecordingCanvas::Call;
namespace w = offsets::Window;
namespace r = offsets::RootWindow;

constexpr uint16_t noteDrawNative = 658; // notes the handler with the root GC's style, origin and clip
constexpr uint16_t destroySelfNative = 652;

// Natives are plain functions that get no fixture, so they reach the event list through this
// pointer. The fixture's constructor sets it before any handler can run.
Events* noted = nullptr;

void noteDraw(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    const UGC* gc = guiState().rootGC;
    // frame.node is the script function that called the native, so the line names the handler,
    // DrawWindow or PostDrawWindow, and not NoteDraw.
    auto* function = dynamic_cast<UFunction*>(frame.node);
    std::ostringstream line;
    line << test::WindowFixture::nameOf(object) << "." << (function ? function->name.str() : "?");
    // The style is widened to int because a uint8_t would be streamed as a character.
    if (gc)
        line << " style " << int{scriptValueAt<uint8_t>(*gc, offsets::GC::Style)} << " at " << gc->originX
             << "," << gc->originY << " clip " << gc->clipRect.x0 << "," << gc->clipRect.y0 << ","
             << gc->clipRect.x1 << "," << gc->clipRect.y1;
    noted->push_back(line.str());
}

test::Bytecode noting() {
    return test::Bytecode().native(noteDrawNative).end();
}

class WindowDrawing : public ::testing::Test {
protected:
    WindowDrawing() {
        using K = PropertyKind;
        // Draw notes go into the same list as the window fixture's own events, which keeps them in
        // one order; drawEvents() picks them out again.
        noted = &fixture.windows.events;
        registerNative(noteDrawNative, noteDraw);
        // Declares the native under the same index that was registered for noteDraw and that the
        // handlers' bytecode calls; the three must agree.
        test::ClassBuilder declarations("DrawTestNatives", test::makeObjectClass(), test::package("Test"));
        declarations.function("NoteDraw")
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(noteDrawNative)
            .build();
        declarations.build();

        auto addHandlers = [&](test::ClassBuilder& cls) {
            for (const char* event : {"DrawWindow", "PostDrawWindow"})
                cls.function(event).param(K::Object, "GC").code(noting().bytes()).build();
        };
        test::ClassBuilder drawing("DrawingWindow", fixture.windows.plainClass);
        addHandlers(drawing);
        drawingClass = drawing.build();
        // Overrides DrawWindow alone and inherits the noting PostDrawWindow, so a post-draw sent
        // after the destruction would show up in the events.
        test::ClassBuilder destroying("DrawDestroyingWindow", drawingClass);
        // The note comes before the destruction, so the event is recorded while the window is
        // still alive.
        destroying.function("DrawWindow")
            .param(K::Object, "GC")
            .code(test::Bytecode().native(noteDrawNative).native(destroySelfNative).end().bytes())
            .build();
        destroyingClass = destroying.build();
        test::ClassBuilder drawingRoot("DrawingRoot", test::scriptClass("Extension.RootWindow"));
        addHandlers(drawingRoot);
        UClass* rootClass = drawingRoot.build();

        // 1280 by 720: the root is 960 wide, the virtual screen 1280 wide; the root sits at 0 unless a test
        // centres it at 160.
        guiState().screenWidth = 1280;
        guiState().screenHeight = 720;
        root = dynamic_cast<URootWindow*>(
            newObject(rootClass, findOrCreatePackage(Name("Transient")), Name("Root"), 0x4000));
        // Written straight into the fields, as the root does not go through child(), which shows
        // its windows with setVisibility.
        setScriptValueAt(*root, w::bIsVisible, uint32_t{1});
        setScriptValueAt(*root, w::bIsSensitive, uint32_t{1});
        place(root, 0, 0, 960, 720);
        guiState().root = root;
        guiState().rootGC = fixture.gc;
        // The clip covers the whole screen, not just the 960 units of the root, which is why the
        // root's own events report 0,0,1280,720.
        fixture.gc->resetClip(0, 0, 1280, 720);
    }
    // Takes the root out of the global state so that a later test does not find it there.
    ~WindowDrawing() override { guiState().root = nullptr; }

    // Creates a window, shows it and then sets its place, given relative to the parent. Without a
    // class it is a DrawingWindow, which notes its draw events.
    UWindow* child(UWindow* parent, float x, float y, float width, float height, UClass* cls = nullptr) {
        UWindow* made = UWindow::newChild(parent, cls ? cls : drawingClass, false);
        UWindow::setVisibility(made, true);
        place(made, x, y, width, height);
        return made;
    }
    // Sets position and size directly, without a layout pass, so the numbers a test gives are the
    // ones that drawing uses.
    static void place(UWindow* window, float x, float y, float width, float height) {
        window->layoutX = x;
        window->layoutY = y;
        setScriptValueAt(*window, w::Width, width);
        setScriptValueAt(*window, w::Height, height);
    }
    // Style 3 differs from the style 1 that the handlers report, so a test can tell that the
    // background was drawn with its own style.
    static void setBackground(UWindow* window, UObject* texture, bool stretch) {
        setScriptValueAt(*window, w::Background, texture);
        setScriptValueAt(*window, w::bDrawRawBackground, uint32_t{1});
        setScriptValueAt(*window, w::bStretchBackground, uint32_t{stretch});
        setScriptValueAt(*window, w::backgroundStyle, uint8_t{3});
    }
    // Matches "Draw" anywhere in the line, class names included, so any event of a DrawingWindow
    // passes. Tests clear the list after creating their windows to keep earlier events out.
    Events drawEvents() const {
        Events events;
        for (const std::string& line : fixture.windows.events)
            if (line.find("Draw") != std::string::npos)
                events.push_back(line);
        return events;
    }
    const std::vector<Call>& calls() const { return fixture.canvas.calls; }

    test::GCFixture fixture;
    UClass* drawingClass = nullptr;
    UClass* destroyingClass = nullptr;
    URootWindow* root = nullptr;
};

TEST_F(WindowDrawing, WindowsDrawInTreeOrderClippedToThemselves) {
    UWindow* first = child(root, 10, 20, 100, 50);
    // Names are numbered in order of creation: this is DrawingWindow1 and its child
    // DrawingWindow2. Neither may appear below, which is why the expected names go from 0 to 3 and
    // 4.
    UWindow* hidden = child(root, 0, 0, 50, 50);
    child(hidden, 0, 0, 10, 10); // shown, but under a hidden parent
    UWindow::setVisibility(hidden, false);
    // Positions add up along the tree: 10 + 5 and 20 + 5 give the origin 15,25, and the 20 by 20
    // size gives the clip 15,25,35,45.
    child(first, 5, 5, 20, 20);
    child(root, 300, 0, 40, 40);
    fixture.windows.events.clear();

    UWindow::drawTree(root, 0, 0);
    // The root pushes no clip; each window draws and post-draws from its own origin in its own clip, its
    // children in between, later siblings after earlier ones.
    EXPECT_EQ(drawEvents(), (Events{
                                "Root.DrawWindow style 1 at 0,0 clip 0,0,1280,720",
                                "DrawingWindow0.DrawWindow style 1 at 10,20 clip 10,20,110,70",
                                "DrawingWindow3.DrawWindow style 1 at 15,25 clip 15,25,35,45",
                                "DrawingWindow3.PostDrawWindow style 1 at 15,25 clip 15,25,35,45",
                                "DrawingWindow0.PostDrawWindow style 1 at 10,20 clip 10,20,110,70",
                                "DrawingWindow4.DrawWindow style 1 at 300,0 clip 300,0,340,40",
                                "DrawingWindow4.PostDrawWindow style 1 at 300,0 clip 300,0,340,40",
                                "Root.PostDrawWindow style 1 at 0,0 clip 0,0,1280,720",
                            }));
    // An empty stack shows that each clip pushed during the walk was popped again.
    EXPECT_TRUE(fixture.gc->clipStack.empty());
}

TEST_F(WindowDrawing, AWindowDestroyedWhileDrawingGetsNoPostDrawButPopsItsClip) {
    UWindow* doomed = child(root, 10, 10, 30, 30, destroyingClass);
    // This child is visible and would note its own draw, so its absence from the events shows that
    // the children of a window destroyed in DrawWindow are not drawn.
    child(doomed, 0, 0, 5, 5);
    fixture.windows.events.clear();
    UWindow::drawTree(root, 0, 0);
    EXPECT_EQ(drawEvents(), (Events{
                                "Root.DrawWindow style 1 at 0,0 clip 0,0,1280,720",
                                "DrawDestroyingWindow0.DrawWindow style 1 at 10,10 clip 10,10,40,40",
                                "Root.PostDrawWindow style 1 at 0,0 clip 0,0,1280,720",
                            }));
    EXPECT_TRUE(fixture.gc->clipStack.empty());
}

TEST_F(WindowDrawing, AWindowAcrossTheVirtualWidthIsClippedToTheScreenAndItsBackgroundReachesBothEdges) {
    // Absolute x 0, 1280 wide: the whole virtual screen.
    root->layoutX = 160;
    UWindow* band = child(root, -160, 100, 1280, 50);
    setBackground(band, fixture.square, false);
    fixture.windows.events.clear();
    UWindow::drawTree(root, 0, 0);
    EXPECT_EQ(drawEvents()[1], "DrawingWindow0.DrawWindow style 1 at 0,100 clip 0,100,1280,150");
    // The band is the one window here with a background, so it accounts for the single call.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].style, 3);
    // The first four values are the target rectangle and the last four the texture span.
    // Unstretched, the span equals the target size, one texel per unit, so the 16 by 16 texture
    // repeats across the band.
    EXPECT_EQ(calls()[0].values, (Values{0, 100, 1280, 50, 0, 0, 1280, 50}));
}

TEST_F(WindowDrawing, BackgroundTilesStartWhereTheWidenedSpanBegins) {
    // The virtual screen starts 40 units in: the span widens by 40 and the tiles start at texel -40.
    guiState().screenWidth = 1360;
    // The fixture's clip ends at 1280 and has to grow with the screen, or it would cut off the
    // right edge.
    fixture.gc->resetClip(0, 0, 1360, 720);
    UWindow* band = child(root, -160, 0, 1280, 50);
    setBackground(band, fixture.square, false);
    // The band now starts at 200 - 160 = 40 and ends at 1320. Widening by 40 on both sides gives 0
    // to 1360, and with texel -40 at x 0, texel 0 still falls on x 40, so the pattern does not
    // shift.
    root->layoutX = 200;
    UWindow::drawTree(root, 0, 0);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].values, (Values{0, 0, 1360, 50, -40, 0, 1360, 50}));
}

TEST_F(WindowDrawing, TheRootBackgroundFillsTheScreenAndStretches) {
    setBackground(root, fixture.square, true);
    UWindow::drawTree(root, 0, 0);
    // The root is 960 wide and its layoutX is 0 here, yet the background covers all 1280 units.
    // With stretching on, the texture span is its full 16 by 16.
    ASSERT_EQ(calls().size(), 1u);
    // From -layoutX over the whole screen, the whole texture stretched over it.
    EXPECT_EQ(calls()[0].values, (Values{0, 0, 1280, 720, 0, 0, 16, 16}));
}

TEST_F(WindowDrawing, RenderRootWindowDrawsTheBackdropOnlyWhileNotRendering) {
    setScriptValueAt(*root, r::rawBackground, static_cast<UObject*>(fixture.square));
    setScriptValueAt(*root, r::rawBackgroundWidth, 8.0f);
    setScriptValueAt(*root, r::rawColor, Color{10, 20, 30, 0});
    // A canvas separate from the fixture's, so the calls below can come only from what
    // renderRootWindow was handed.
    test::RecordingCanvas canvas(1280, 720);
    Canvas2D* before = guiState().drawCanvas;
    renderRootWindow(canvas);
    // The canvas is current only during the call; the previous one must be back afterwards.
    EXPECT_EQ(guiState().drawCanvas, before);
    ASSERT_FALSE(canvas.calls.empty());
    // The extent: the given width, the texture's own height for 0.
    EXPECT_EQ(canvas.calls[0].values, (Values{0, 0, 1280, 720, 0, 0, 8, 16}));
    // Colour bytes are scaled to the range 0 to 1, so a red of 10 becomes 10/255.
    EXPECT_EQ(canvas.calls[0].color.r, 10.0f / 255.0f);

    // With bRender set the backdrop is left out, even though its texture is still assigned.
    setScriptValueAt(*root, r::bRender, uint32_t{1});
    canvas.calls.clear();
    renderRootWindow(canvas);
    EXPECT_TRUE(canvas.calls.empty());
}

// Adds a shown modal window with a default cursor under a root centred at 160. The mouse position
// is relative to the root, so 100,200 lies at 260,200 on the screen. The default hot spot of -1,40
// is outside the 32 by 32 cursor on both axes; tests that need a valid one replace it.
class WindowCursor : public WindowDrawing {
protected:
    WindowCursor() {
        root->layoutX = 160;
        modal = child(root, 0, 0, 960, 720, test::scriptClass("Extension.ModalWindow"));
        UWindow::setVisibility(modal, true);
        setScriptValueAt(*root, r::bCursorVisible, uint32_t{1});
        setScriptValueAt(*root, r::MouseX, 100.0f);
        setScriptValueAt(*root, r::MouseY, 200.0f);
        cursor = test::makeObject<UTexture>("Cursor32", test::package("Test"));
        // The cursor is drawn at its natural size, which comes from this 32 by 32 mip.
        cursor->mips.push_back({32, 32, 0, 0, {}});
        setScriptValueAt(*modal, w::defaultCursor, static_cast<UObject*>(cursor));
        setScriptValueAt(*modal, w::defaultHotX, -1.0f);
        setScriptValueAt(*modal, w::defaultHotY, 40.0f);
    }

    UWindow* modal = nullptr;
    UTexture* cursor = nullptr;
};

TEST_F(WindowCursor, AHotSpotOffTheTextureMovesToItsMiddleAndBlackStaysWhite) {
    // Red, green and blue of zero count as no colour and the cursor stays white; the alpha of 200
    // makes no difference.
    setScriptValueAt(*modal, w::defaultCursorColor, Color{0, 0, 0, 200});
    root->postDrawWindow(fixture.gc);
    ASSERT_EQ(calls().size(), 1u);
    // Drawn from the root's origin at the mouse less (15, 15), masked, natural size, white.
    EXPECT_EQ(calls()[0].texture, cursor);
    // The mouse less 15 gives 85 and 185, and the root's origin adds 160 to x.
    EXPECT_EQ(calls()[0].values, (Values{160 + 85, 185, 32, 32, 0, 0, 32, 32}));
    EXPECT_EQ(calls()[0].color.r, 1.0f);
    EXPECT_EQ(calls()[0].color.b, 1.0f);
}

TEST_F(WindowCursor, AShadowComesFirstAndAColourIsTaken) {
    setScriptValueAt(*modal, w::defaultCursorShadow, static_cast<UObject*>(fixture.square));
    setScriptValueAt(*modal, w::defaultHotX, 2.0f);
    setScriptValueAt(*modal, w::defaultHotY, 3.0f);
    setScriptValueAt(*modal, w::defaultCursorColor, Color{0, 255, 0, 0});
    root->postDrawWindow(fixture.gc);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].texture, fixture.square);
    // The shadow uses the same hot spot as the cursor: 100 - 2 = 98 and 200 - 3 = 197. Its size is
    // its own, 16 by 16.
    EXPECT_EQ(calls()[0].values, (Values{160 + 98, 197, 16, 16, 0, 0, 16, 16}));
    EXPECT_EQ(calls()[1].texture, cursor);
    // Green alone is enough for the colour to be taken, even with an alpha of 0.
    EXPECT_EQ(calls()[1].color.r, 0.0f);
    EXPECT_EQ(calls()[1].color.g, 1.0f);
}

constexpr uint16_t answerCursorNative = 659;

// Notes what CursorRequested was asked with and sets the hot spot to (3, 4) and the colour to red.
void answerCursor(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    const auto& parameters = dynamic_cast<UFunction*>(frame.node)->parameters;
    // Gives the address of parameter i in the handler's locals, used both to read the inputs and
    // to write the out parameters.
    auto at = [&](size_t i) { return frame.locals + parameters[i]->offset; };
    UObject* under = nullptr;
    float values[4] = {};
    std::memcpy(&under, at(0), sizeof under);
    // Parameter 0 is the window, so the four floats are parameters 1 to 4: the point and then the
    // incoming hot spot.
    for (size_t i = 0; i < 4; ++i)
        std::memcpy(&values[i], at(i + 1), sizeof(float));
    std::ostringstream line;
    line << test::WindowFixture::nameOf(object) << ".CursorRequested(" << test::WindowFixture::nameOf(under);
    for (float value : values)
        line << ", " << value;
    noted->push_back(line.str() + ")");
    const float hot[2] = {3.0f, 4.0f};
    // Out parameters are answered by overwriting the handler's own locals. Indices 3 to 5 follow
    // the order in which the test declares CursorRequested; changing that order breaks these
    // writes.
    std::memcpy(at(3), &hot[0], sizeof(float));
    std::memcpy(at(4), &hot[1], sizeof(float));
    const Color red{255, 0, 0, 255};
    std::memcpy(at(5), &red, sizeof red);
}

TEST_F(WindowCursor, TheFirstWindowUpFromTheMouseThatAnswersGivesTheCursor) {
    using K = PropertyKind;
    registerNative(answerCursorNative, answerCursor);
    auto cursorClass = [&](const char* name, UClass* super, bool complete) {
        test::ClassBuilder cls(name, super);
        auto function = cls.function("CursorRequested");
        function.param(K::Object, "win").param(K::Float, "pointX").param(K::Float, "pointY");
        function.outParam(K::Float, "hotX").outParam(K::Float, "hotY");
        function.structProperty("newColor", test::scriptStruct("Color"))
            .flags(PropertyFlags::Parameter | PropertyFlags::OutParameter);
        // The shadow is the seventh parameter. Leaving it out gives a handler whose signature is
        // too short to be called.
        if (complete)
            function.outParam(K::Object, "cursorShadow");
        function.returns(K::Object)
            .code(test::Bytecode()
                      .native(answerCursorNative)
                      .end()
                      .op(token::Return)
                      .objectConst(fixture.square)
                      .bytes())
            .build();
        return cls.build();
    };
    UClass* answering = cursorClass("CursorModal", test::scriptClass("Extension.ModalWindow"), true);
    UClass* tooShort = cursorClass("ShortCursorWindow", drawingClass, false); // six parameters: no answer
    UWindow* outer = child(root, 0, 0, 960, 720, answering);
    // Covers x 50 to 250 and y 100 to 300, so it is the window under the mouse at 100,200 and the
    // first one considered.
    UWindow* under = child(outer, 50, 100, 200, 200, tooShort);
    fixture.windows.events.clear();
    root->postDrawWindow(fixture.gc);
    Events requests;
    for (const std::string& line : fixture.windows.events)
        if (line.find("CursorRequested") != std::string::npos)
            requests.push_back(line);
    // The short handler is passed over without running, so there is one request, on the parent. It
    // still names the window under the mouse, and the parent sits at the root's origin, so the
    // point stays 100,200.
    EXPECT_EQ(requests, (Events{"CursorModal0.CursorRequested(" + test::WindowFixture::nameOf(under) +
                                ", 100, 200, -1, -1)"}));
    // The handler leaves cursorShadow unset, so no shadow is drawn before the cursor.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].texture, fixture.square);
    // The answered hot spot 3,4 is the one used: 100 - 3 = 97 and 200 - 4 = 196.
    EXPECT_EQ(calls()[0].values, (Values{160 + 97, 196, 16, 16, 0, 0, 16, 16}));
    EXPECT_EQ(calls()[0].color.r, 1.0f);
    EXPECT_EQ(calls()[0].color.g, 0.0f);
}

TEST_F(WindowCursor, NoCursorWithoutAShownModalOrWhenHidden) {
    UWindow::setVisibility(modal, false);
    root->postDrawWindow(fixture.gc);
    EXPECT_TRUE(calls().empty());
    // The modal is shown again so that the second check depends on bCursorVisible alone.
    UWindow::setVisibility(modal, true);
    setScriptValueAt(*root, r::bCursorVisible, uint32_t{0});
    root->postDrawWindow(fixture.gc);
    EXPECT_TRUE(calls().empty());
}

} // namespace
} // namespace hv::extension
