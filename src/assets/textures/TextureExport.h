#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace hv {
struct FontGlyph;
class UObject;
class UTexture;
} // namespace hv

// Writing textures and fonts back to the files their import lines name: a texture as one image, a framed
// one-page font as the image it could have been imported from, a TrueType font as its page images and
// glyph list.
namespace hv::compiler {

struct AssetCommandContext;
struct Image;

// Whether the texture's first mip holds width × height palette indices: it has a mip, "Format" is 0 and
// the mip's bytes match its sides. Loads the texture first.
bool exportableTexture(UTexture& texture);

// The first mip's sides and pixels with the texture's palette colours, opaque greys where it has none.
// The texture is loaded first; call it only for an exportable texture.
Image imageFromTexture(UTexture& texture);

// A BMP file when the path ends in ".bmp" in any case, a PCX file otherwise; folders made as needed.
bool writeImageFile(const Image& image, const std::filesystem::path& path);

// A one-page font's page image made ready for export: it must not use colour 255, its glyphs must lay out
// as a grid whose frames stay inside it, and the image with those frames drawn in colour 255 must scan
// back to exactly the 256 glyphs. The error text, empty when the image now holds the frames.
std::string frameFontImage(Image& image, std::span<const FontGlyph> glyphs);

// The texture handler's export of a TEXTURE IMPORT, FONT IMPORT, NEW FONTFACTORY or NEW
// TRUETYPEFONTFACTORY line; true when everything the line names was written.
bool exportTextureCommand(const AssetCommandContext& context, const std::string& line);
// One texture as "bmp" or "pcx" exactly; false, writing nothing, for anything else.
bool exportTextureObject(UObject* object, const std::string& format, const std::filesystem::path& file);

} // namespace hv::compiler
