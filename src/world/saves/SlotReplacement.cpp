/*
 * Replaces a directory as a whole by filling a sibling and swapping the two with renames. repair
 * comes first, because the swap needs both sibling names free; then the caller's fill writes into
 * staging, the old directory moves aside and staging takes its name. Removals and renames go
 * through saveFileSystem(), so a replaced operation can make each of these steps fail.
 */
#include "world/saves/SlotReplacement.h"

#include "world/saves/SaveFileSystem.h"

#include <system_error>

namespace hv::savegame {

namespace fs = std::filesystem;

namespace {

// += joins without a separator: "saves/Current" and ".tmp" give "saves/Current.tmp", beside the
// directory, where /= would have put it inside.
fs::path sibling(const fs::path& dir, const char* suffix) {
    fs::path path = dir;
    path += suffix;
    return path;
}

// Whether anything, a dangling link included, has the name.
bool entryExists(const fs::path& path, std::error_code& code) {
    const fs::file_status status = fs::symlink_status(path, code);
    if (status.type() == fs::file_type::not_found)
        code.clear(); // a missing entry is an answer, not a failure
    return fs::exists(status);
}

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(std::string* error, const std::string& what, const fs::path& path, const std::error_code& code) {
    if (error)
        *error = what + " " + path.string() + ": " + code.message();
    return false;
}

// Puts back what an earlier run left: no stale staging directory, and no backup beside the directory.
bool repair(const fs::path& dir, const fs::path& staging, const fs::path& backup, std::string* error) {
    std::error_code code;
    // remove_all does not count a missing path as an error, so a run with nothing left over passes
    // as well.
    saveFileSystem().removeAll(staging, code);
    if (code)
        return fail(error, "cannot remove", staging, code);
    const bool hasBackup = entryExists(backup, code);
    if (code)
        return fail(error, "cannot read", backup, code);
    if (!hasBackup)
        return true;
    const bool hasDir = entryExists(dir, code);
    if (code)
        return fail(error, "cannot read", dir, code);
    // With the directory present the backup is a leftover of a finished swap. Without it the
    // backup holds the former contents, so it is renamed back and not removed.
    if (hasDir)
        saveFileSystem().removeAll(backup, code);
    else
        saveFileSystem().rename(backup, dir, code);
    return code ? fail(error, hasDir ? "cannot remove" : "cannot restore", backup, code) : true;
}

} // namespace

bool replaceDirectory(const fs::path& dir, const std::function<bool(const fs::path&, std::string*)>& fill,
                      std::string* error) {
    const fs::path staging = sibling(dir, ".tmp");
    const fs::path backup = sibling(dir, ".old");
    if (!repair(dir, staging, backup, error))
        return false;

    std::error_code code;
    fs::create_directories(staging, code);
    if (code)
        return fail(error, "cannot create", staging, code);
    // Clean-up errors go here, so they replace neither `code` nor the message fill has set.
    std::error_code ignored;
    if (!fill(staging, error)) {
        saveFileSystem().removeAll(staging, ignored);
        return false;
    }

    // A directory that does not exist yet is allowed: nothing is moved aside and staging simply
    // takes the name.
    const bool hasDir = entryExists(dir, code);
    if (!code && hasDir)
        saveFileSystem().rename(dir, backup, code);
    // Either the look-up or the rename failed. The directory still has its own name, so only the
    // staging copy has to go.
    if (code) {
        saveFileSystem().removeAll(staging, ignored);
        return fail(error, "cannot move away", dir, code);
    }
    saveFileSystem().rename(staging, dir, code);
    if (code) {
        const std::error_code moveError = code;
        // Only a directory that was moved aside has a backup to put back; `moveError` keeps the
        // reason for the message.
        if (hasDir)
            saveFileSystem().rename(backup, dir, ignored);
        saveFileSystem().removeAll(staging, ignored);
        return fail(error, "cannot move into place", staging, moveError);
    }
    // The new contents are in place; a backup left here is removed by the next replacement.
    saveFileSystem().removeAll(backup, ignored);
    return true;
}

} // namespace hv::savegame
