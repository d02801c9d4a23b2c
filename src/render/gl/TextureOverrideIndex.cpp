/*
 * Maps texture names to PNG files on disk. A scan walks textures/hd under each root and fills one
 * key map per root; a lookup builds keys from the texture's name and its outers and tries the maps
 * in root order. The first lookup triggers the scan, and later ones reuse the maps until resetScan
 * clears the flag. File keys and lookup keys must be joined and case-folded the same way, or
 * nothing matches.
 */
#include "render/gl/TextureOverrideIndex.h"

#include "core/AsciiCase.h"
#include "core/ChainBounds.h"
#include "core/UObject.h"
#include "core/UserData.h"
#include "package/ObjectSystem.h"
#include "package/resources/UFont.h"
#include "vm/procedural/Procedural.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace hv {

namespace {

// True for a directory entry that is a regular file (a directory) after following links.
bool isRegularFile(const fs::directory_entry& entry) {
    std::error_code ec;
    // With an error code a failed query does not throw; the entry just counts as no file.
    return entry.is_regular_file(ec);
}

bool isDirectory(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_directory(ec);
}

// The key of a file: its path under hd without the extension, components joined by "/", lower-cased.
std::string fileKey(const fs::path& file, const fs::path& hd) {
    fs::path relative = file.lexically_relative(hd);
    // Under hd, Pkg/Grp/Wall.PNG becomes the key "pkg/grp/wall".
    relative.replace_extension();
    std::string key;
    for (const fs::path& component : relative) {
        if (!key.empty())
            key += '/';
        key += component.string();
    }
    return foldedCopy(key);
}

void indexRoot(const fs::path& root, std::unordered_map<std::string, fs::path>& map, uint8_t& empty) {
    // A missing "textures" gives an empty path, which the outer call rejects as no directory, so
    // one test covers both levels.
    fs::path hd = findChildCaseInsensitive(findChildCaseInsensitive(root, "textures"), "hd");
    if (hd.empty())
        return;
    std::error_code ec;
    fs::recursive_directory_iterator it(hd, ec);
    // increment(ec) ends the walk on an error instead of throwing; files indexed until then stay.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (foldedCopy(entry.path().extension().string()) != ".png" || !isRegularFile(entry))
            continue;
        // When two files fold to the same key, the one met first stays.
        map.try_emplace(fileKey(entry.path(), hd), entry.path());
        empty = 0;
    }
}

} // namespace

fs::path findChildCaseInsensitive(const fs::path& directory, std::string_view name) {
    std::error_code ec;
    if (!fs::is_directory(directory, ec))
        return {};
    fs::directory_iterator it(directory, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (foldedCopy(it->path().filename().string()) == name && isDirectory(*it))
            return it->path();
    }
    return {};
}

TextureOverrideIndex::TextureOverrideIndex(std::vector<fs::path> roots)
    : roots_(std::move(roots)), useDefaultRoots_(0) {}

void TextureOverrideIndex::scanOverrides() {
    scanned_ = 1;
    if (useDefaultRoots_)
        roots_ = {userDataHome(), gameDirectory()};
    // Sized after roots_ is final, so that maps_[i] belongs to roots_[i]; old entries are dropped.
    maps_.assign(roots_.size(), {});
    empty_ = 1;
    for (size_t i = 0; i < roots_.size(); ++i)
        indexRoot(roots_[i], maps_[i], empty_);
}

fs::path TextureOverrideIndex::findOverride(const UObject* texture) {
    if (!scanned_)
        scanOverrides();
    if (empty_ || !texture || isProceduralTexture(texture))
        return {};
    // The texture's name and those of its outers, innermost first. Outer chains come from packages, so the
    // walk is bounded; a chain beyond the bound gets no replacement.
    std::vector<std::string> names{texture->name.str()};
    int steps = 0;
    for (const UObject* outer = texture->outer; outer; outer = outer->outer) {
        if (++steps > maxChainSteps || dynamic_cast<const UFont*>(outer))
            return {};
        names.push_back(outer->name.str());
    }
    // Keys start at the package, the outermost name, which was collected last.
    std::reverse(names.begin(), names.end());
    std::string fullKey;
    for (const std::string& name : names) {
        if (!fullKey.empty())
            fullKey += '/';
        fullKey += name;
    }
    fullKey = foldedCopy(fullKey);
    std::string shortKey;
    // Pkg, Grp, Wall gives the short key "pkg/wall"; with two names or fewer the full key already
    // has that form.
    if (names.size() > 2)
        shortKey = foldedCopy(names.front() + "/" + names.back());
    // Root order outranks key length: a short-key hit in an earlier root wins over a full-key hit
    // in a later one.
    for (const auto& map : maps_) {
        if (auto hit = map.find(fullKey); hit != map.end())
            return hit->second;
        if (!shortKey.empty())
            if (auto hit = map.find(shortKey); hit != map.end())
                return hit->second;
    }
    return {};
}

} // namespace hv
