#include "assets/AssetFiles.h"
#include "assets/CasePath.h"
#include "assets/meshes/MeshFiles.h"
#include "assets/sounds/SoundAssets.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// No mesh file is read beyond this: the last vertex of the last frame of the largest animation file the
// 16-bit header can describe.
constexpr uint64_t largestMeshFile = meshAnimHeaderSize + uint64_t{0xFFFE} * 0xFFFF + uint64_t{0xFFFF} * 8;

} // namespace

std::filesystem::path resolveAssetPath(const std::filesystem::path& baseDirectory, const std::string& file) {
    std::string slashed = file;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return resolvePathIgnoringCase(baseDirectory, slashed, FolderErrors::noMatch);
}

std::vector<uint8_t> readBinaryFile(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = readAssetFile(path, largestMeshFile);
    if (!bytes)
        return {};
    return {bytes->begin(), bytes->end()};
}

bool writeBinaryFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    return saveBytesToFile(path, bytes);
}

} // namespace hv::compiler
