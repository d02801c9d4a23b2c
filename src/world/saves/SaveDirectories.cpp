/*
 * Turns slot numbers into directories of the save tree and lists, measures, copies and empties
 * them. The root and the pending level file live in the shared world-layer state, so the paths
 * built here follow a new root from the next call on. Slot names are formatted in one place and
 * parsed in another, and the two must agree, because the next free number comes from the parsed
 * listing. Failures are treated in different ways: some operations pass over them, some throw, and
 * the checked copy stops at the first and gives its reason.
 */
#include "world/saves/SaveDirectories.h"

#include "core/UserData.h"
#include "world/WorldLayerState.h"
#include "world/saves/SaveFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace hv::savegame {

namespace fs = std::filesystem;

namespace {

constexpr int32_t quickSaveSlot = -1;
// "Save" and at most 10 digits: the longest text of a slot that fits an int.
constexpr size_t maxSlotDigits = 10;
constexpr int64_t highestSlot = 2147483646; // so that the next slot still fits an int

// Four digits are a minimum, not a limit: 7 gives Save0007 and 12345 gives Save12345.
std::string slotDirectoryName(int32_t slot) {
    if (slot == quickSaveSlot)
        return "QuickSave";
    char text[32];
    std::snprintf(text, sizeof text, "Save%04d", slot);
    return text;
}

// Fills `error` (when given) and gives false, for the checked operations.
bool fail(std::string* error, const std::string& what) {
    if (error)
        *error = what;
    return false;
}

} // namespace

fs::path saveRootDirectory() {
    // A reference into the shared state, so the default is stored by the first call and stays
    // until another root is set.
    fs::path& root = worldLayerState().saveRoot;
    if (root.empty())
        root = userDataHome() / "Save";
    std::error_code ignored;
    fs::create_directories(root, ignored);
    return root;
}

void setSaveRootDirectory(const fs::path& root) {
    worldLayerState().saveRoot = root;
}

fs::path currentSaveDirectory() {
    return saveRootDirectory() / "Current";
}

fs::path saveSlotDirectory(int32_t slot) {
    return saveRootDirectory() / slotDirectoryName(slot);
}

// The reference shows later changes as well; a caller that needs the path after setting or
// clearing it must copy it first.
const fs::path& pendingLevelFile() {
    return worldLayerState().pendingLevel;
}

void setPendingLevelFile(const fs::path& file) {
    worldLayerState().pendingLevel = file;
}

// The options are cut off first so that a slash or dot inside them cannot be taken for part of the
// path: Maps/A.hv?Name=x/y.z gives A. Just the last extension goes, so Lab.v2.hv gives Lab.v2, and
// a name that is nothing but an extension gives an empty text.
std::string mapBaseName(const std::string& url) {
    std::string text = url.substr(0, url.find('?'));
    text = text.substr(0, text.find('#'));
    const size_t slash = text.rfind('/');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

int32_t saveSlotNumber(const std::string& directoryName) {
    // Eight characters are the prefix and four digits, so Save12 is refused. The upper limit also
    // keeps the number small enough for stoll, which throws on overflow.
    if (directoryName.size() < 8 || directoryName.size() > 4 + maxSlotDigits ||
        directoryName.compare(0, 4, "Save") != 0)
        return -1;
    const std::string digits = directoryName.substr(4);
    // Checked before stoll, which would accept a sign or leading spaces and stop quietly at the
    // first other character.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // Past four digits "%04d" pads nothing, so a leading zero is no slot's text.
    if (digits.size() > 4 && digits[0] == '0')
        return -1;
    // Ten digits can exceed an int, so the comparison is made in 64 bits: Save2147483646 is the
    // last slot accepted and Save2147483647 gives -1.
    const int64_t number = std::stoll(digits);
    return number <= highestSlot ? static_cast<int32_t>(number) : -1;
}

std::vector<int32_t> listSaveSlots() {
    std::vector<int32_t> slots;
    for (const fs::directory_entry& entry : fs::directory_iterator(saveRootDirectory())) {
        const int32_t slot = saveSlotNumber(entry.path().filename().string());
        // QuickSave is dropped here too, since its name parses to -1, and so it never affects the
        // next free number.
        if (slot < 0)
            continue;
        if (entry.is_directory()) // follows links; a dangling link is no slot
            slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

// Gaps are not filled: slots 1 and 5 give 6. The limit on parsed numbers keeps the addition within
// an int.
int32_t nextSaveSlot() {
    const std::vector<int32_t> slots = listSaveSlots();
    return slots.empty() ? 1 : slots.back() + 1;
}

uint64_t saveSlotSize(int32_t slot) {
    const fs::path dir = saveSlotDirectory(slot);
    if (!fs::is_directory(dir))
        return 0;
    uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        // The entry's own type is looked at first and a link is then resolved, so a link to a
        // regular file counts with its target's size and a dangling one adds nothing.
        fs::file_type type = entry.symlink_status().type();
        if (type == fs::file_type::symlink || type == fs::file_type::unknown || type == fs::file_type::none)
            type = entry.status().type();
        if (type == fs::file_type::regular)
            total += entry.file_size();
    }
    return total;
}

bool deleteSaveSlot(int32_t slot) {
    const fs::path dir = saveSlotDirectory(slot);
    std::error_code error;
    // Looks at the entry itself without following it, so a link whose target is gone still counts
    // as a slot to remove.
    if (!fs::exists(fs::symlink_status(dir, error)))
        return false;
    saveFileSystem().removeAll(dir, error);
    return !error;
}

void emptyDirectory(const fs::path& dir) {
    if (!fs::is_directory(dir))
        return;
    // The paths are collected before the first removal, because it is unspecified whether an open
    // directory listing notices entries that vanish.
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        entries.push_back(entry.path());
    for (const fs::path& entry : entries) {
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    }
}

void clearCurrentSave() {
    emptyDirectory(currentSaveDirectory());
    // Without this the next map load would still take its level from the file set earlier.
    setPendingLevelFile({});
}

// Just the last dot counts: Lab.hvs passes, while Lab.hvs.bak, Lab.HVS and a bare .hvs do not.
bool isLevelFileName(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    return fileName.compare(dot, std::string::npos, ".hvs") == 0 && fileName != "SaveInfo.hvs";
}

void copyLevelFiles(const fs::path& from, const fs::path& to) {
    std::error_code ignored;
    // The target is made before the source is looked at, so it is there even when nothing gets
    // copied.
    fs::create_directories(to, ignored);
    if (!fs::is_directory(from))
        return;
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (isLevelFileName(name))
            fs::copy_file(entry.path(), to / name, fs::copy_options::overwrite_existing, ignored);
    }
}

bool copyLevelFilesChecked(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code code;
    const bool isDirectory = fs::is_directory(from, code);
    if (code)
        return fail(error, "cannot read " + from.string() + ": " + code.message());
    if (!isDirectory)
        return true;
    fs::directory_iterator entries(from, code);
    // Advancing with an error code makes a listing failure end the loop instead of throwing; the
    // test after the loop tells that from a normal end.
    for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        if (!isLevelFileName(name))
            continue;
        // The name alone is not enough: a directory called Old.hvs passes the name test and is
        // skipped here.
        const bool regular = entry.is_regular_file(code);
        if (code)
            return fail(error, "cannot read " + entry.path().string() + ": " + code.message());
        if (!regular)
            continue;
        // A false result counts as a failure even when no error code came with it.
        if (!saveFileSystem().copyFile(entry.path(), to / name, code) || code)
            return fail(error, "cannot copy " + entry.path().string() + ": " + code.message());
    }
    if (code)
        return fail(error, "cannot read " + from.string() + ": " + code.message());
    return true;
}

} // namespace hv::savegame
