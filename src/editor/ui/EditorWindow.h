#pragma once

#include <span>

namespace hv::editor {

// A tab of the Browser window: its icon, its label and the keyword "tab" and the View menu name it by.
struct BrowserTab {
    const char* icon;
    const char* label;
    const char* keyword;
};
// The tabs left to right.
std::span<const BrowserTab> browserTabs();

// Where the editor window's parts go for a drawable of the given size under a menu bar of the given
// height: the browser column on the left, the properties column on the right, the panes between.
struct WindowLayout {
    float menuHeight = 0;
    float browserWidth = 0;    // width × 0.2 within 180..320
    float propertiesWidth = 0; // width × 0.24 within 220..400
    float columnHeight = 0;
};
WindowLayout windowLayout(int width, int height, float menuHeight);

} // namespace hv::editor
