#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class UClass;
} // namespace hv

namespace hv::editor {

// The fields of the content import popups; their text stays from one opening to the next.
struct ImportFields {
    char file[512] = {};
    char package[64] = {};
    char group[64] = {};
    char name[64] = {};
    char detail[128] = {};
    bool mipmaps = true;
    bool masked = false;
    // The Import Mesh popup's data file, level of detail and scale (X, Y, Z).
    char dataFile[512] = {};
    bool levelOfDetail = true;
    std::array<float, 3> scale = {1.0f, 1.0f, 1.0f};
    // The New Texture popup's classes, listed the first time it draws; the chosen one, outside the list
    // for none.
    std::vector<UClass*> textureClasses;
    int32_t textureClassIndex = 0;
    // Indices into textureSizes.
    int32_t newTextureWidth = 8;
    int32_t newTextureHeight = 8;
};

// The edge lengths a new texture can have.
inline constexpr std::array<int32_t, 11> textureSizes = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

// Fills the package field from the shown package, or "MyTextures" when none is shown.
void refillImportPackage(ImportFields& fields, const std::string& shownPackage);
// The "textureimport" line of the fields; empty while the file or the package is empty.
std::string textureImportLine(const ImportFields& fields);
// The "texturenew" line of the fields; empty without a chosen class, a package or a name.
std::string textureNewLine(const ImportFields& fields);
// The "audioimport" line of the fields; empty while the file or the package is empty.
std::string soundImportLine(const ImportFields& fields);
// The "meshimport" line of the fields, the scale last; empty unless the anim file, the data file, the name
// and the package are all filled.
std::string meshImportLine(const ImportFields& fields);
// Lists the texture classes that can be made (Engine.Texture and below, not abstract) by name, once the
// Fire package is loaded; the choice becomes Engine.Texture. Stays empty without Engine.Texture.
void listTextureClasses(ImportFields& fields);

} // namespace hv::editor
