/*
 * Builds the drawing tests' textures, fonts and GC, and hangs the recording canvas into the global
 * GUI state for the fixture's lifetime. The window fixture is a member, so it is ready before the
 * constructor body makes the first object.
 */
#include "runtime/extension/GCFixture.h"

#include "extension/GuiState.h"
#include "extension/gc/UGC.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"

namespace hv::test {

namespace {

UTexture* texture(std::string_view name, UObject* package, uint32_t size) {
    auto* made = makeObject<UTexture>(name, package);
    made->mips.push_back({size, size, 0, 0, {}});
    return made;
}

// Glyph c takes its texel column from its own code, so a recorded call shows which character was
// drawn, and the row tells the two fonts apart.
UFont* font(std::string_view name, UTexture* page, int32_t width, int32_t height, int32_t row) {
    auto* made = makeObject<UFont>(name, package("Extension"));
    made->charsPerPage = 256;
    made->pages.resize(1);
    made->pages[0].texture = page;
    for (int32_t c = 0; c < 256; ++c)
        made->pages[0].glyphs.push_back({c, row, width, height});
    return made;
}

} // namespace

GCFixture::GCFixture() {
    page = texture("FontPage", package("Extension"), 256);
    solid = texture("Solid", package("Extension"), 1);
    square = texture("Square", package("Test"), 16);
    font = test::font("TechMedium", page, 6, 10, 0);
    boldFont = test::font("TechBold", page, 8, 12, 100);
    extension::guiState().drawCanvas = &canvas;
    gc = makeGC();
}

// The GUI state outlives the fixture. A canvas pointer left in it would dangle, and a kept root GC
// or screen size would leak into the next test.
GCFixture::~GCFixture() {
    extension::GuiState& state = extension::guiState();
    state.drawCanvas = nullptr;
    state.drawActorHook = nullptr;
    state.rootGC = nullptr;
    state.screenWidth = 800.0f;
    state.screenHeight = 600.0f;
}

// The class must derive from Extension.GC, since the cast result is used at once. The screen clip
// is set after the reset.
extension::UGC* GCFixture::makeGC(UClass* cls) {
    UObject* object = newObject(cls ? cls : scriptClass("Extension.GC"), findOrCreatePackage(Name("Transient")),
                                Name(), 0x4000);
    auto* made = dynamic_cast<extension::UGC*>(object);
    made->resetFromWindow(nullptr, 0, 0);
    made->resetClip(0, 0, 800, 600);
    return made;
}

} // namespace hv::test
