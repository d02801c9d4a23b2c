/*
 * Splits T3D text into actor blocks with a line-by-line state machine. Three flags record the
 * nesting of actor, brush and polygon list, and the innermost open level is tested first, so a
 * line is read by the rules of the block it lies in. Nothing is created here: polygon text and
 * property lines are stored raw for the import.
 */
#include "mapfiles/T3DBlocks.h"

#include "mapfiles/T3DText.h"
#include "package/ClassLookup.h"

namespace hv {

namespace {

bool isPair(std::string_view line, std::string_view first, std::string_view second) {
    return consumeT3DPair(line, first, second);
}

} // namespace

std::vector<T3DActorBlock> parseT3DBlocks(std::string_view text) {
    std::vector<T3DActorBlock> blocks;
    bool inActor = false;
    bool inBrush = false;
    bool inPolyList = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimT3D(text.substr(start, end - start));
        // A last line without '\n' has end at text.size(), so start passes the size and the loop
        // stops.
        start = end + 1;

        if (inActor && inPolyList) {
            T3DActorBlock& block = blocks.back();
            // The "End PolyList" line is stored too, and importPolyList stops reading there.
            block.polygonText += line;
            block.polygonText += '\n';
            if (isPair(line, "End", "PolyList"))
                inPolyList = false;
        } else if (inActor && inBrush) {
            if (isPair(line, "Begin", "PolyList"))
                inPolyList = true;
            else if (isPair(line, "End", "Brush"))
                inBrush = false;
        } else if (inActor) {
            // Works on a copy, because a line that opens no brush is stored whole as a property
            // line.
            std::string_view rest = line;
            if (consumeT3DPair(rest, "Begin", "Brush")) {
                blocks.back().hasBrush = true;
                blocks.back().brushName = t3dLineValue(rest, "Name=");
                inBrush = true;
            } else if (isPair(line, "End", "Actor")) {
                inActor = false;
            } else {
                blocks.back().propertyLines.emplace_back(line);
            }
        } else {
            std::string_view rest = line;
            if (consumeT3DPair(rest, "Begin", "Actor")) {
                T3DActorBlock& block = blocks.emplace_back();
                const std::string className = t3dLineValue(rest, "Class=");
                // A block without a known class is still kept, with a null class; importT3D skips
                // it.
                block.actorClass = className.empty() ? nullptr : findClass(className);
                block.name = t3dLineValue(rest, "Name=");
                inActor = true;
            }
        }
    }
    return blocks;
}

} // namespace hv
