#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hv {

class UObject;

// A decoded replacement image: width × height RGBA8 pixels, top row first.
struct OverrideImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The subdirectory of `directory` whose lower-cased name equals `name` (given in lower case); empty when
// the directory is missing or not a directory, or holds no such subdirectory.
std::filesystem::path findChildCaseInsensitive(const std::filesystem::path& directory, std::string_view name);

// Decodes a PNG held in memory to RGBA8. Fails on no bytes, on 2^31 bytes or more, on data that does not
// decode, and on an image wider or higher than maxDimension (read from the header, before decoding).
bool decodePng(const std::vector<uint8_t>& bytes, OverrideImage& image,
               int32_t maxDimension = std::numeric_limits<int32_t>::max());

// The PNG images a user puts under "textures/hd" (any letter case) of the user data directory or of the
// game-data directory to replace textures: the file Package/Group/Name.png serves texture Name of group
// Group of package Package, and Package/Name.png serves it too unless the full key is found first. The
// directories are read at the first lookup and again after resetScan.
class TextureOverrideIndex {
public:
    // The user data directory and the game-data directory, taken afresh at every scan.
    TextureOverrideIndex() = default;
    explicit TextureOverrideIndex(std::vector<std::filesystem::path> roots);

    // Rebuilds the key maps from the directories.
    void scanOverrides();
    // The replacement file for a texture, or an empty path. Never for procedural textures, for textures
    // inside a font, or for an outer chain longer than the chain bound.
    std::filesystem::path findOverride(const UObject* texture);
    // Finds, reads and decodes the replacement; a file of 2^31 bytes or more is not read.
    bool loadOverrideImage(const UObject* texture, OverrideImage& image,
                           int32_t maxDimension = std::numeric_limits<int32_t>::max());
    // The next lookup scans the directories again.
    void resetScan() { scanned_ = false; }

    bool scanned() const { return scanned_ != 0; }
    bool empty() const { return empty_ != 0; }

private:
    std::vector<std::filesystem::path> roots_;
    uint8_t useDefaultRoots_ = 1;
    uint8_t scanned_ = 0;
    uint8_t empty_ = 1;
    // One per root, in root order: lower-case key to file.
    std::vector<std::unordered_map<std::string, std::filesystem::path>> maps_;
};

} // namespace hv
