/*
 * Builds script subclasses whose handlers note their calls, and places instances of them under a
 * root that it also installs as the GUI's current one. The handlers and the sound hook write to
 * one shared event list, so a test sees script calls and sounds in the order they happened.
 * Reading that list empties it, and placing a window does so too, so a test must take the events
 * it cares about before it places another window.
 */
#include "runtime/extension/ButtonWindowFixture.h"

#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "extension/GuiState.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <string_view>
#include <utility>

namespace hv::test {

namespace {

using K = PropertyKind;

// The kinds and their order must match how the event's arguments are passed, since the noted text
// is made from them.
std::vector<std::pair<K, const char*>> parametersOf(std::string_view event) {
    if (event == "ButtonActivated")
        return {{K::Object, "button"}};
    if (event == "ToggleChanged")
        return {{K::Object, "button"}, {K::Bool, "bNewToggle"}};
    if (event == "VirtualKeyPressed")
        return {{K::Byte, "key"}, {K::Bool, "bRepeat"}};
    // Any other name gets the mouse button parameters, so a new event with a different signature
    // needs a branch of its own above.
    return {{K::Float, "pointX"}, {K::Float, "pointY"}, {K::Byte, "button"}, {K::Int, "numClicks"}};
}

} // namespace

// The members gc and root are already made when this body runs, in the order they are declared, so
// root can be installed here.
ButtonWindowFixture::ButtonWindowFixture() {
    UObject* sounds = package("Test");
    pressSound = makeObject<UObject>("Press", sounds);
    clickSound = makeObject<UObject>("Click", sounds);
    onSound = makeObject<UObject>("On", sounds);
    offSound = makeObject<UObject>("Off", sounds);
    extension::guiState().root = root;
}

ButtonWindowFixture::~ButtonWindowFixture() {
    // This runs before the members are destroyed, so the global state no longer names this
    // fixture's root when gc goes away.
    extension::guiState().root = nullptr;
}

UClass* ButtonWindowFixture::widgetClass(const char* name, const char* super,
                                         std::initializer_list<Handler> handlers) {
    ClassBuilder cls(name, scriptClass(super));
    for (const Handler& handler : handlers) {
        auto function = cls.function(handler.event);
        for (const auto& [kind, parameter] : parametersOf(handler.event))
            function.param(kind, parameter);
        Bytecode code;
        // Noting comes before destroying, so the event itself stands in the list ahead of the
        // notes its destruction causes.
        code.native(WindowFixture::noteEventNative).end();
        if (handler.destroySelf)
            code.native(WindowFixture::destroySelfNative).end();
        // The answer is fixed when the class is built; a test that needs both answers needs two
        // classes.
        code.op(token::Return).op(handler.answer ? token::True : token::False);
        function.returns(K::Bool).code(code.bytes()).build();
    }
    return cls.build();
}

extension::UWindow* ButtonWindowFixture::place(UClass* cls, float x, float y, float width, float height) {
    namespace w = offsets::Window;
    namespace b = offsets::ButtonWindow;
    extension::UWindow* window = extension::UWindow::newChild(root, cls, true);
    setScriptValueAt(*window, w::X, x);
    setScriptValueAt(*window, w::Y, y);
    setScriptValueAt(*window, w::Width, width);
    setScriptValueAt(*window, w::Height, height);
    // The layout position is kept apart from the script-visible X and Y, so both are set to the
    // same place.
    window->layoutX = x;
    window->layoutY = y;
    setScriptValueAt(*window, b::pressSound, pressSound);
    setScriptValueAt(*window, b::clickSound, clickSound);
    setScriptValueAt(*window, offsets::ToggleWindow::enableSound, onSound);
    setScriptValueAt(*window, offsets::ToggleWindow::disableSound, offSound);
    takeEvents(); // the root's notes of its new child
    return window;
}

std::vector<std::string> ButtonWindowFixture::takeEvents() {
    std::vector<std::string> taken = std::move(gc.windows.events);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared before new
    // events arrive.
    gc.windows.events.clear();
    return taken;
}

} // namespace hv::test
