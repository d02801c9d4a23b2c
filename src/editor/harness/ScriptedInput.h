#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hv::editor {

// One timed input event of an automated run, fed into the GUI's input in its frame.
struct ScriptedInputEvent {
    enum Kind : int32_t { MouseMove = 0, MouseButton = 1, Key = 2, Wheel = 3, Text = 4 };

    int32_t frame = 0;
    int32_t kind = MouseMove;
    float x = 0;        // window pixels, or a fraction of the pane width when `view` is set
    float y = 0;        // likewise; the vertical amount of a Wheel
    int32_t button = 0; // 0 left, 1 right
    bool down = false;
    int32_t key = 0;  // GUI key code
    std::string view; // the pane the position is relative to; empty for window pixels
    std::string text; // UTF-8 text of a Text event
};

// The canvas rectangle of one viewport pane drawn in the current frame, as the pane layout registers it.
struct PaneRegion {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The GUI key code whose GUI name equals `name` without regard to case; 0 when none.
int32_t keyFromName(const std::string& name);

// True when every coordinate lies within 0.01 of a multiple of `grid`.
bool isOnGrid(float grid, const Vector& v);

// Whether a GUI window of this name answers to `wanted`: its whole name does, and so does its visible title
// (the name up to "##") when it equals `wanted` or goes on after it with " - " or " [", as the name of an
// open file follows a tool window's title.
bool windowTitleMatches(std::string_view name, std::string_view wanted);

} // namespace hv::editor
