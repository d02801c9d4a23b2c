#pragma once

// What the drawing tests share: the window fixture's classes, a recording canvas as the drawing canvas, a GC
// with a clip over the whole 800 by 600 screen, and the fixture font and texture:
//
//     GCFixture fixture;
//     fixture.gc->drawText("ab", 0, 0, 100, 20);
//     EXPECT_EQ(fixture.canvas.calls.size(), 2u);
//
// "Extension.TechMedium" (the plain font) gives every byte a glyph 6 wide and 10 high at texel (byte, 0);
// "Extension.TechBold" 8 wide and 12 high at texel (byte, 100). "Extension.Solid" is a 1 by 1 texture, and
// "Test.Square" a 16 by 16 one.

#include "runtime/extension/WindowFixture.h"
#include "support/RecordingCanvas.h"

namespace hv {
class UFont;
class UTexture;
} // namespace hv

namespace hv::extension {
class UGC;
}

namespace hv::test {

struct GCFixture {
    GCFixture();
    ~GCFixture();

    // A new GC of the class, reset without a window and clipped to the screen.
    extension::UGC* makeGC(UClass* cls = nullptr);

    WindowFixture windows;
    RecordingCanvas canvas;
    UFont* font = nullptr;
    UFont* boldFont = nullptr;
    UTexture* page = nullptr;
    UTexture* solid = nullptr;
    UTexture* square = nullptr;
    extension::UGC* gc = nullptr;
};

} // namespace hv::test
