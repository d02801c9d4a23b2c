// Viewport windows: the request handed to the host's hook (rectangle, camera, flags) and the default
// texture drawn without one.
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UViewportWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ContainerWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace v = offsets::ViewportWindow;
namespace a = offsets::Actor;
namespace p = offsets::Pawn;

// Compares the stored integers as they are, so rotations a full turn (65536) apart count as
// different. The wrapping and yaw checks below depend on that.
bool operator==(const Rotator& l, const Rotator& r) {
    return l.pitch == r.pitch && l.yaw == r.yaw && l.roll == r.roll;
}

// Draws one viewport window and inspects what reaches the host. The hook installed by the
// constructor copies each request into requests, and drawn() hands the latest one to the test, so
// a test sets script properties, calls drawn() and compares fields. The window class also notes
// its DrawWindow events.
class Viewports : public ::testing::Test {
protected:
    Viewports() {
        setScriptValueAt(*view, v::bEnableViewport, uint32_t{1});
        setScriptValueAt(*view, v::FOV, 60.0f);
        f.buttons.gc.gc->resetFromWindow(view, 10, 20);
        // The hook gets an untyped pointer and has to cast it to the request type. The copy pushed
        // below lets a test read the request after the draw has returned.
        guiState().viewportHook = [this](Canvas2D& canvas, const void* description) {
            EXPECT_EQ(&canvas, &f.buttons.gc.canvas);
            const auto& request = *static_cast<const ViewportRenderRequest*>(description);
            // The camera is kept before the host draws.
            EXPECT_TRUE(scriptValueAt<Vector>(*view, v::lastLocation) == request.location);
            EXPECT_TRUE(scriptValueAt<Rotator>(*view, v::lastRotation) == request.rotation);
            requests.push_back(request);
        };
    }
    // The GUI state outlives the fixture and the hook captures this, so leaving it installed would
    // let a later draw call into a destroyed object.
    ~Viewports() override { guiState().viewportHook = nullptr; }

    UObject* actor(const char* cls, const char* name, Vector location, Rotator rotation = {}) {
        UObject* made = test::makeScriptObject(cls, name);
        setScriptValueAt(*made, a::Location, location);
        setScriptValueAt(*made, a::Rotation, rotation);
        return made;
    }
    // The request of one draw.
    ViewportRenderRequest drawn() {
        // Requests and events of earlier draws are dropped first, so the checks below prove that
        // this one draw makes exactly one request and raises DrawWindow exactly once.
        requests.clear();
        f.takeEvents();
        view->draw(f.buttons.gc.gc);
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_EQ(f.takeEvents(),
                  std::vector<std::string>{"NotingView0.DrawWindow(" + f.buttons.gc.gc->name.str() + ")"});
        // The count check above does not stop the function, and back() on an empty vector is
        // undefined, so a missing request yields an empty one.
        return requests.empty() ? ViewportRenderRequest{} : requests.back();
    }
    // Puts a new actor at the location, makes it the watched one and returns the camera rotation
    // of the next draw. The counter gives each actor a name of its own. The actor stays watched
    // until it is replaced.
    Rotator watching(Vector location) {
        const std::string name = "Watched" + std::to_string(++watched);
        setScriptValueAt(*view, v::watchActor, actor("Engine.Actor", name.c_str(), location));
        return drawn().rotation;
    }

    test::ContainerWindowFixture f;
    UClass* noting = f.handlers("NotingView", "Extension.ViewportWindow", {{"DrawWindow"}});
    // Initialised after f and noting, which it uses; members are built in declaration order, so
    // this order has to stay.
    UViewportWindow* view = f.make<UViewportWindow>(noting, f.buttons.root, 10, 20, 40, 30);
    std::vector<ViewportRenderRequest> requests;
    int watched = 0;
};

TEST_F(Viewports, TheRequestCarriesThePixelRectangleFlagsAndFieldOfView) {
    guiState().screenWidth = 1600; // a GUI scale of 2
    guiState().screenHeight = 1200;
    setScriptValueAt(*view, v::bShowWeapons, uint32_t{1});
    // The window's 10, 20, 40, 30 are GUI units; the host gets them doubled, as pixels. A field of
    // view of zero or less is replaced by 90, as the later draws show.
    const ViewportRenderRequest request = drawn();
    EXPECT_EQ((std::vector<float>{request.x, request.y, request.width, request.height}),
              (std::vector<float>{20, 40, 80, 60}));
    EXPECT_EQ(request.fieldOfView, 60.0f);
    EXPECT_EQ(request.showActor, 0);
    EXPECT_EQ(request.showWeapons, 1);
    EXPECT_EQ(request.clearZ, 0);
    setScriptValueAt(*view, v::FOV, 0.0f);
    EXPECT_EQ(drawn().fieldOfView, 90.0f);
    setScriptValueAt(*view, v::FOV, -3.0f);
    EXPECT_EQ(drawn().fieldOfView, 90.0f);
}

TEST_F(Viewports, AWatchedActorSetsTheWholeRotationFromTheCamera) {
    // None of these three values may survive, not even the roll. A full turn is 65536 units:
    // looking along -x is half a turn, 32768; (1, -1) is an eighth of a turn back, 65536 - 8192 =
    // 57344; (1, 0, 1) pitches up by 8192.
    setScriptValueAt(*view, v::Rotation, Rotator{100, 200, 300});
    EXPECT_TRUE(watching({10, 0, 0}) == (Rotator{0, 0, 0}));
    EXPECT_TRUE(watching({-10, 0, 0}) == (Rotator{0, 32768, 0}));
    EXPECT_TRUE(watching({1, -1, 0}) == (Rotator{0, 57344, 0}));
    EXPECT_TRUE(watching({1, 0, 1}) == (Rotator{8192, 0, 0}));
    // From an origin actor: its relative rotation is lost as well.
    setScriptValueAt(*view, v::originActor, actor("Engine.Actor", "Origin", {0, 0, 0}, {5, 5, 5}));
    // Added to the origin's 5, 5, 5 these would give 6, 7, 8, but the direction to the watched
    // actor replaces the sum: along +y it is a quarter turn, 16384.
    setScriptValueAt(*view, v::relRotation, Rotator{1, 2, 3});
    EXPECT_TRUE(watching({0, 10, 0}) == (Rotator{0, 16384, 0}));
}

TEST_F(Viewports, TheOriginActorMovesTheCameraByTheRelativeOffsetsWhichWrap) {
    setScriptValueAt(*view, v::Location, Vector{1, 2, 3});
    setScriptValueAt(*view, v::Rotation, Rotator{7, 8, 9});
    setScriptValueAt(*view, v::relLocation, Vector{10, 0, 0});
    setScriptValueAt(*view, v::relRotation, Rotator{1, 1, 1});
    ViewportRenderRequest fixed = drawn();
    EXPECT_TRUE(fixed.location == (Vector{1, 2, 3})); // without an origin the offsets play no part
    EXPECT_TRUE(fixed.rotation == (Rotator{7, 8, 9}));
    // With an origin the view's own Location and Rotation drop out: 100 + 10 = 110 along x. The
    // yaw INT_MAX + 1 must come out as INT_MIN, which a plain signed addition does not guarantee,
    // since its overflow is undefined in C++.
    UObject* origin = actor("Engine.Actor", "Origin", {100, 0, 50}, {10, INT_MAX, -5});
    setScriptValueAt(*view, v::originActor, origin);
    setScriptValueAt(*view, v::bUseEyeHeight, uint32_t{1}); // not a pawn: no eye height
    const ViewportRenderRequest followed = drawn();
    EXPECT_TRUE(followed.location == (Vector{110, 0, 50}));
    EXPECT_TRUE(followed.rotation == (Rotator{11, INT_MIN, -4}));
    EXPECT_EQ(followed.originActor, origin);
}

TEST_F(Viewports, APawnOriginMayLookAlongItsViewRotationFromItsEyes) {
    UObject* pawn = actor("Engine.Pawn", "Walker", {0, 0, 10}, {1, 1, 1});
    setScriptValueAt(*pawn, p::BaseEyeHeight, 30.0f);
    setScriptValueAt(*pawn, p::ViewRotation, Rotator{5, 6, 7});
    setScriptValueAt(*view, v::originActor, pawn);
    // Both flags are still off, so the pawn is followed like a plain actor and its eye height and
    // view rotation play no part.
    ViewportRenderRequest plain = drawn();
    EXPECT_TRUE(plain.location == (Vector{0, 0, 10}));
    EXPECT_TRUE(plain.rotation == (Rotator{1, 1, 1}));
    // The eye height raises the camera to 10 + 30 = 40, and the view rotation takes the place of
    // the pawn's Rotation rather than adding to it.
    setScriptValueAt(*view, v::bUseEyeHeight, uint32_t{1});
    setScriptValueAt(*view, v::bUseViewRotation, uint32_t{1});
    ViewportRenderRequest eyes = drawn();
    EXPECT_TRUE(eyes.location == (Vector{0, 0, 40}));
    EXPECT_TRUE(eyes.rotation == (Rotator{5, 6, 7}));
}

TEST_F(Viewports, OriginsThatAreNoLiveActorsAreIgnored) {
    setScriptValueAt(*view, v::Location, Vector{1, 2, 3});
    // A window has a property block of its own, far shorter than an actor's.
    setScriptValueAt<UObject*>(*view, v::originActor, f.buttons.root);
    setScriptValueAt<UObject*>(*view, v::watchActor, f.buttons.root);
    setScriptValueAt(*view, v::bUseEyeHeight, uint32_t{1});
    setScriptValueAt(*view, v::bUseViewRotation, uint32_t{1});
    EXPECT_TRUE(drawn().location == (Vector{1, 2, 3}));
    UObject* gone = actor("Engine.Pawn", "Gone", {50, 50, 50});
    // A pawn marked for destruction still has readable properties, but its position no longer
    // moves the camera.
    gone->pendingKill = true;
    setScriptValueAt(*view, v::originActor, gone);
    setScriptValueAt(*view, v::watchActor, gone);
    const ViewportRenderRequest request = drawn();
    EXPECT_TRUE(request.location == (Vector{1, 2, 3}));
    EXPECT_EQ(request.originActor, gone); // handed on as stored
}

TEST_F(Viewports, WithoutTheHookTheDefaultTextureIsStretchedInItsColourOrWhite) {
    guiState().viewportHook = nullptr;
    setScriptValueAt<UObject*>(*view, v::DefaultTexture, f.buttons.gc.square);
    // Red, green and blue are all zero, which selects white even though the alpha is 128. The blue
    // used further down has an alpha of 0 and is still applied, so alpha does not decide.
    setScriptValueAt(*view, v::DefaultColor, Color{0, 0, 0, 128});
    f.buttons.gc.canvas.calls.clear();
    view->draw(f.buttons.gc.gc);
    const auto& calls = f.buttons.gc.canvas.calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values, (std::vector<float>{10, 20, 40, 30, 0, 0, 16, 16}));
    EXPECT_EQ(calls[0].style, 1);
    EXPECT_EQ(calls[0].color.r, 1.0f);
    EXPECT_EQ(calls[0].color.b, 1.0f);
    setScriptValueAt(*view, v::DefaultColor, Color{0, 0, 255, 0});
    f.buttons.gc.canvas.calls.clear();
    view->draw(f.buttons.gc.gc);
    EXPECT_EQ(f.buttons.gc.canvas.calls[0].color.r, 0.0f);
    EXPECT_EQ(f.buttons.gc.canvas.calls[0].color.b, 1.0f);
    // Outside a drawing pass the hook is not called either.
    guiState().viewportHook = [this](Canvas2D&, const void*) { requests.push_back({}); };
    // The hook is set again but there is no canvas to hand it, so the draw must leave requests
    // empty.
    guiState().drawCanvas = nullptr;
    view->draw(f.buttons.gc.gc);
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace hv::extension
