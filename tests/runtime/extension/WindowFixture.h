#pragma once

// Script window classes for the window system's tests, with handlers that note each event and its
// arguments:
//
//     WindowFixture fixture;                       // classes built, offsets bound, factories registered
//     UWindow* root = fixture.makeRoot();
//     UWindow* child = UWindow::newChild(root, fixture.recordingClass, true);
//     EXPECT_EQ(fixture.events, (std::vector<std::string>{...}));
//
// "RecordingWindow" (under Extension.Window) notes "<window>.<Event>(<arguments>)" for InitWindow,
// DestroyWindow, ChildAdded, ChildRemoved, DescendantAdded, DescendantRemoved, VisibilityChanged and
// ChildRequestedReconfiguration, and grants every ChildRequestedVisibilityChange after noting it.
// "SelfDestroyingWindow" destroys itself in VisibilityChanged. "RecordingRoot" is a RootWindow that records
// the same way. Plain "Extension.Window" has no handlers.

#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::extension {
class UWindow;
class URootWindow;
} // namespace hv::extension

namespace hv::test {

struct WindowFixture {
    // The native the recording handlers call first: it notes the handler and its arguments.
    static constexpr uint16_t noteEventNative = 650;
    // The native that destroys the window whose handler calls it.
    static constexpr uint16_t destroySelfNative = 652;

    WindowFixture();
    ~WindowFixture();

    // A shown, sensitive root of RecordingRoot, not current in the GUI state.
    extension::URootWindow* makeRoot();
    // The window's object name.
    static std::string nameOf(const UObject* object);

    UClass* recordingClass = nullptr;
    UClass* selfDestroyingClass = nullptr;
    UClass* recordingRootClass = nullptr;
    UClass* plainClass = nullptr;
    // Events noted by the handlers, and the sounds the hook got, in order.
    std::vector<std::string>& events;
};

} // namespace hv::test
