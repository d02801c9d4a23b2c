#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The tree of save games under the user data directory: "Current" holds the stored level of every map of
// the game in progress (map base name + ".hvs"); each slot directory, "Save%04d" or "QuickSave" (slot -1),
// holds a copy of those files and "SaveInfo.hvs". Names and extensions compare case-sensitively.
namespace hv::savegame {

// The root, userDataHome()/"Save" unless set; created with its parents on every call (a failure is left
// to the later operations to find).
std::filesystem::path saveRootDirectory();
void setSaveRootDirectory(const std::filesystem::path& root);
// root/"Current"; not created here.
std::filesystem::path currentSaveDirectory();
// root/"QuickSave" for -1, else root/"Save%04d" (-2 gives Save-002); not created here.
std::filesystem::path saveSlotDirectory(int32_t slot);

// The level file the next map load takes its level from; empty when none waits.
const std::filesystem::path& pendingLevelFile();
void setPendingLevelFile(const std::filesystem::path& file);

// The map name of a URL: before the first '?', then before the first '#', its last '/'-component, cut
// before its last dot. Maps/01_Intro.hv?Name=Player gives 01_Intro; Lab#Entry?Game=X gives Lab.
std::string mapBaseName(const std::string& url);

// The slot a directory name stands for: exactly the "Save%04d" text of an n from 0 to 2147483646; -1
// for any other name.
int32_t saveSlotNumber(const std::string& directoryName);
// The numbered slots whose directories (links followed) exist in the root, ascending. Throws the
// file-system error when the root cannot be listed.
std::vector<int32_t> listSaveSlots();
// One past the highest slot, 1 when there is none. Throws as listSaveSlots.
int32_t nextSaveSlot();
// The bytes of the regular files (links followed) directly inside the slot; 0 when the slot is no
// directory. Throws when the slot cannot be listed or a size read.
uint64_t saveSlotSize(int32_t slot);
// Removes the slot with everything in it. False when there was no slot or any part could not be removed.
bool deleteSaveSlot(int32_t slot);

// Removes everything inside the directory and keeps it; single removals that fail are passed over, a
// listing error is thrown. Nothing when the path is no directory.
void emptyDirectory(const std::filesystem::path& dir);
// Empties "Current" and forgets the pending level file.
void clearCurrentSave();

// Whether a file name is a level file: its extension (from its last dot, none when that dot begins the
// name) is exactly ".hvs", and it is not "SaveInfo.hvs".
bool isLevelFileName(const std::string& fileName);
// Copies the level files directly inside `from` into `to` (made with its parents), overwriting; copies
// that fail are passed over, a listing error is thrown. Nothing when `from` is no directory.
void copyLevelFiles(const std::filesystem::path& from, const std::filesystem::path& to);
// As copyLevelFiles into the existing directory `to`, but every copy checked: false, with the reason in
// `error` when given, at the first listing or copy error. Entries that are no regular files (links
// followed) are not copied.
bool copyLevelFilesChecked(const std::filesystem::path& from, const std::filesystem::path& to,
                           std::string* error);

} // namespace hv::savegame
