#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <vector>

namespace hv {

class UTexture;

// A glyph's rectangle on its page texture, in texels; (x, y) is the top-left corner.
struct FontGlyph {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct FontPage {
    UTexture* texture = nullptr; // not owned; may be null
    std::vector<FontGlyph> glyphs;
};

// A bitmap font: its characters are rectangles cut out of one or more texture pages.
class UFont : public UObject {
public:
    std::vector<FontPage> pages;
    uint32_t charsPerPage = 256;
};

} // namespace hv
