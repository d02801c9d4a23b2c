// FONT IMPORT: a one-page font cut out of an image whose glyph cells are framed by index 255.
#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/fonts/FontCommands.h"
#include "assets/fonts/FontGlyphScan.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureBuilding.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureNames.h"

#include "core/UObject.h"
#include "package/resources/MipMap.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <string>

namespace hv::compiler {

namespace {

// The same value the glyph scan looks for; if the two differed, the frame lines would stay visible
// in the stored texture.
constexpr uint8_t frameIndex = 255;

} // namespace

void importFontCommand(const AssetCommandContext& context, std::string_view text) {
    std::string file;
    if (!parseStringParam(text, "FILE=", file) || file.empty()) {
        context.message("Warning: Font import missing FILE=");
        return;
    }
    // The file is handed over as well, so the name can depend on both the parameters and FILE=.
    const std::string name = objectNameParam(text, file);
    seedNameCounters(context.package);
    UObject* outer = resolveOuter(context.package, text, false);
    const std::string failed = "Warning: Failed factoring: FONT IMPORT " + std::string(text);
    Image image;
    if (!readImageFile(context, file, image)) {
        context.message(failed);
        return;
    }
    // Looked up before the new font is made, since afterwards a search by the same name could find
    // the new object instead of the old one.
    UObject* replaced = name.empty() ? nullptr : findChild(outer, Name(name));
    UFont* font = newFontObject(outer, name);
    if (!font) {
        context.message(failed);
        return;
    }
    font->charsPerPage = 256;
    font->pages.assign(1, FontPage{});
    std::vector<Name> set;
    UTexture* texture = createTextureFromImage(font, Name(), 0, image, set);
    if (!texture || texture->mips.empty()) {
        // Marks the half-made font and the objects inside it as deleted, while the replaced object
        // stays as it was.
        settleNewFont(font, replaced, false);
        context.message(failed);
        return;
    }
    FontPage& page = font->pages.front();
    page.texture = texture;
    applyTextureFlags(*texture, pageTextureFlags, set);
    // The scan needs the frame pixels, so it has to run before they are overwritten with 0 below.
    const std::array<FontGlyph, 256> glyphs = scanFontGlyphs(texture->mips.front());
    page.glyphs.assign(glyphs.begin(), glyphs.end());
    // The frames have served their purpose: the stored texture keeps only the glyphs.
    for (MipMap& mip : texture->mips)
        std::replace(mip.data.begin(), mip.data.end(), frameIndex, uint8_t{0});
    // The set is moved away here, so any use of it, such as the flags above, has to come first.
    pendingTextureRecords().push_back({texture, std::move(set)});
    // Only now, with the new font complete, is the object it replaces marked deleted.
    settleNewFont(font, replaced, true);
}

} // namespace hv::compiler
