// The texture handler's export of its command lines: textures, framed one-page fonts and TrueType fonts.
#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/fonts/FontCommands.h"
#include "assets/images/ImageFile.h"
#include "assets/sounds/SoundAssets.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureExport.h"
#include "assets/textures/TextureLookups.h"

#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <optional>
#include <span>

namespace hv::compiler {

namespace {

// The object a texture or font line names, and where its image goes.
struct ExportTarget {
    std::string name;
    // Null when the outer is missing, or the name is empty or matches nothing. The exporters'
    // dynamic_cast treats that and an object of another type alike, as not found.
    UObject* object = nullptr;
    std::filesystem::path path;
};

// Nothing when the line has no "FILE=". Only the texture form looks inside a group.
std::optional<ExportTarget> findTarget(const AssetCommandContext& context, std::string_view text,
                                       bool allowGroup) {
    std::string file;
    // A line without a file ends the export here without a message, since there is no path to
    // write to.
    if (!parseStringParam(text, "FILE=", file))
        return std::nullopt;
    ExportTarget target;
    target.name = objectNameParam(text, file);
    UObject* outer = context.package;
    std::string packageName;
    // A package named on the line replaces the context's own as the place to search.
    if (parseStringParam(text, "PACKAGE=", packageName))
        outer = findOrCreatePackage(Name(packageName));
    std::string group;
    // "GROUP=None" means no group. A group that does not exist leaves outer null, so the object
    // counts as not found instead of being looked up directly in the package.
    if (allowGroup && outer && parseStringParam(text, "GROUP=", group) && !equalsIgnoreCase(group, "None"))
        outer = findChild(outer, Name(group));
    if (outer && !target.name.empty())
        target.object = findChild(outer, Name(target.name));
    // Turns "Textures\Wall.pcx" into "Textures/Wall.pcx", because a backslash is an ordinary file
    // name character on some platforms. An absolute file would replace baseDirectory in the join
    // below.
    std::replace(file.begin(), file.end(), '\\', '/');
    target.path = context.baseDirectory / file;
    return target;
}

bool writeOrWarn(const AssetCommandContext& context, const Image& image, const std::filesystem::path& path) {
    if (writeImageFile(image, path))
        return true;
    context.message("Warning: cannot write " + path.string());
    return false;
}

bool exportTexture(const AssetCommandContext& context, std::string_view text) {
    const std::optional<ExportTarget> target = findTarget(context, text, true);
    if (!target)
        return false;
    // dynamic_cast of a null object gives null, so a missing object and one of another type share
    // the warning.
    auto* texture = dynamic_cast<UTexture*>(target->object);
    if (!texture) {
        context.message("Warning: texture " + target->name + " not found");
        return false;
    }
    // A compressed or short first mip cannot be written as palette indices.
    if (!exportableTexture(*texture)) {
        context.message("Warning: cannot write " + target->path.string());
        return false;
    }
    return writeOrWarn(context, imageFromTexture(*texture), target->path);
}

// The framed page image of a one-page font, or the error that prevents it.
std::string framedFontImage(UFont& font, Image& image) {
    // Must come before pages is read. An empty result means success, and only then is the image
    // ready to write.
    preloadObject(&font);
    UTexture* texture = font.pages.size() == 1 ? font.pages.front().texture : nullptr;
    if (!texture || !exportableTexture(*texture))
        return "font has " + std::to_string(font.pages.size()) + " pages";
    image = imageFromTexture(*texture);
    // The glyph rectangles belong to the same page as the pixels. Whatever text frameFontImage
    // returns is passed on as the error, with empty meaning none.
    return frameFontImage(image, font.pages.front().glyphs);
}

bool exportFont(const AssetCommandContext& context, std::string_view text) {
    const std::optional<ExportTarget> target = findTarget(context, text, false);
    if (!target)
        return false;
    auto* font = dynamic_cast<UFont*>(target->object);
    Image image;
    // A missing font and a failed framing both end up as text here, so a single test decides
    // whether the image may be written.
    const std::string error = font ? framedFontImage(*font, image) : "not found";
    if (!error.empty()) {
        context.message("Warning: font " + target->name + ": " + error);
        return false;
    }
    return writeOrWarn(context, image, target->path);
}

bool exportTrueTypeFont(const AssetCommandContext& context, std::string_view text) {
    std::string name;
    parseStringParam(text, "NAME=", name);
    // This form needs NAME= and reads no FILE=: the paths of the pages and of the glyph list are
    // built from the name. An empty name skips the lookup and gives the same warning as an unknown
    // one.
    auto* font = name.empty() ? nullptr : dynamic_cast<UFont*>(findChild(context.package, Name(name)));
    if (!font) {
        context.message("Warning: font " + name + " not found");
        return false;
    }
    preloadObject(font);
    std::string glyphList;
    for (size_t i = 0; i < font->pages.size(); ++i) {
        const FontPage& page = font->pages[i];
        // Pages are checked one at a time as they are written, so when page 2 fails the images of
        // pages 0 and 1 are already on disk, but no glyph list is written.
        if (!page.texture || !texturePalette(page.texture) || !exportableTexture(*page.texture)) {
            context.message("Warning: font " + name + " page " + std::to_string(i) + " has no texture");
            return false;
        }
        if (!writeImageFile(imageFromTexture(*page.texture),
                            fontPagePath(context.baseDirectory, name, uint32_t(i))))
            return false;
        // One line per glyph, in page order and without page marks: x 0, y 16, width 9 and height
        // 12 give "0 16 9 12". The order of pages and glyphs is therefore part of the format.
        for (const FontGlyph& glyph : page.glyphs)
            glyphList += std::to_string(glyph.x) + " " + std::to_string(glyph.y) + " " +
                         std::to_string(glyph.width) + " " + std::to_string(glyph.height) + "\n";
    }
    // Written last, once each page image has succeeded. The span covers the characters without the
    // terminating zero, and a font with no pages gives an empty list.
    return saveBytesToFile(fontGlyphListPath(context.baseDirectory, name),
                           std::span(reinterpret_cast<const uint8_t*>(glyphList.data()), glyphList.size()));
}

} // namespace

bool exportTextureCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    // The tests share one cursor and move past each word they match, so the exporters receive only
    // the parameters that follow. Trying FONT after TEXTURE relies on a failed match leaving the
    // cursor where it was.
    if (takeCommandWord(cursor, "TEXTURE"))
        return takeCommandWord(cursor, "IMPORT") && exportTexture(context, cursor);
    if (takeCommandWord(cursor, "FONT"))
        return takeCommandWord(cursor, "IMPORT") && exportFont(context, cursor);
    if (!takeCommandWord(cursor, "NEW"))
        return false;
    // The visibility word is optional, so the result is ignored.
    takeFactoryVisibility(cursor);
    // Takes the same path as FONT IMPORT, so it too writes the framed image of a one-page font.
    if (takeCommandWord(cursor, "FONTFACTORY"))
        return exportFont(context, cursor);
    return takeCommandWord(cursor, "TRUETYPEFONTFACTORY") && exportTrueTypeFont(context, cursor);
}

} // namespace hv::compiler
