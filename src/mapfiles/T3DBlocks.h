#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hv {

class UClass;

// One actor block of T3D text as read.
struct T3DActorBlock {
    UClass* actorClass = nullptr;           // the class "Class=" names; null when it was not found
    std::vector<std::string> propertyLines; // the block's other lines, trimmed, in order
    std::string name;                       // "Name=" of the start line: the name it had where exported
    std::string brushName;                  // "Name=" of its "Begin Brush" line
    std::string polygonText;                // the lines of its polygon list, trimmed, each ended with LF
    bool hasBrush = false;
};

// The actor blocks of a text, in order. Lines outside blocks are ignored; a text that ends inside a
// block keeps that block with what was read of it.
std::vector<T3DActorBlock> parseT3DBlocks(std::string_view text);

} // namespace hv
