#pragma once

#include <string>

namespace hv::editor {

// The arrow and page keys held for a group move this frame.
struct MoveKeys {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool pageUp = false;
    bool pageDown = false;
};

// "move x y z" in steps of 16 (Up is −Y: the top view grows downwards); empty when the keys cancel out.
std::string moveKeysCommand(const MoveKeys& keys);

} // namespace hv::editor
