/*
 * Registers the window natives when the fixture is constructed, and hangs child windows whose
 * flags, size and position are written straight into their fields, so tests have fixed geometry
 * without running a layout.
 */
#include "runtime/extension/WindowNativesFixture.h"

#include "core/ScriptValues.h"
#include "extension/ExtensionNatives.h"
#include "vm/offsets/Offsets.h"

namespace hv::test {

WindowNativesFixture::WindowNativesFixture() {
    extension::registerWindowNatives();
}

extension::UWindow* WindowNativesFixture::placed(extension::UWindow* parent, float x, float y, float width,
                                                 float height, bool visible, UClass* cls) {
    extension::UWindow* window = extension::UWindow::newChild(parent, cls ? cls : windows.plainClass, false);
    // The flag is stored as a full uint32_t, so the bool is turned into exactly 1 or 0.
    setScriptValueAt(*window, offsets::Window::bIsVisible, uint32_t{visible ? 1u : 0u});
    setScriptValueAt(*window, offsets::Window::Width, width);
    setScriptValueAt(*window, offsets::Window::Height, height);
    window->layoutX = x;
    window->layoutY = y;
    return window;
}

} // namespace hv::test
