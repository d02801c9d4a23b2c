// The save-game natives: saving, slot directories, save infos, sizes and deleting under the save root.
#include "natives/game/GameNatives.h"
#include "natives/game/GameObjects.h"

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/saves/GameSave.h"
#include "world/saves/SaveDirectories.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace hv {

namespace fs = std::filesystem;

namespace {

// Whether `inner` is `outer` or lies below it, compared component by component, so that ".../SaveOld"
// is not taken for a place inside ".../Save".
bool within(const fs::path& inner, const fs::path& outer) {
    auto a = inner.begin();
    for (auto b = outer.begin(); b != outer.end(); ++b, ++a) {
        if (a == inner.end() || *a != *b)
            return false;
    }
    return true;
}

// The entry a path names when it may be removed, else empty: an absolute path whose directory, every
// link resolved, is the save root or lies inside it. A trailing separator is dropped and the entry itself
// stays unresolved, so a slot that is a link goes as the link and its target stays.
fs::path deletableInsideRoot(fs::path p) {
    if (!p.is_absolute())
        return {};
    if (!p.has_filename())
        p = p.parent_path();
    const fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..")
        return {};
    std::error_code error;
    fs::path root = fs::weakly_canonical(savegame::saveRootDirectory(), error);
    if (error)
        return {};
    if (!root.has_filename())
        root = root.parent_path();
    const fs::path parent = fs::weakly_canonical(p.parent_path(), error);
    return !error && within(parent, root) ? p : fs::path();
}

} // namespace

namespace natives {

void nativeSaveGame(UObject*, Frame& frame, void*) {
    const int32_t slot = vm::readParameter<int32_t>(frame);
    const std::string description = vm::readOptionalParameter(frame, std::string());
    frame.endParameters();
    if (World* world = worldOf(frame))
        savegame::saveGame(*world, slot, description);
}

void nativeDeleteSaveDirectory(UObject*, Frame& frame, void*) {
    const std::string path = vm::readOptionalParameter(frame, std::string());
    frame.endParameters();
    if (path.empty()) {
        savegame::clearCurrentSave();
        return;
    }
    const fs::path entry = deletableInsideRoot(path);
    if (entry.empty())
        return;
    std::error_code ignored;
    fs::remove_all(entry, ignored);
}

void nativeNextSaveSlot(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    vm::storeResult(result, savegame::nextSaveSlot());
}

void nativeSaveSlotDirectory(UObject*, Frame& frame, void* result) {
    const int32_t slot = vm::readOptionalParameter<int32_t>(frame, 0);
    frame.endParameters();
    vm::storeResult(result, savegame::saveSlotDirectory(slot).native());
}

void nativeNewSaveSlotDirectory(UObject*, Frame& frame, void* result) {
    int32_t slot = vm::readOptionalParameter<int32_t>(frame, 0);
    frame.endParameters();
    if (slot <= 0)
        slot = savegame::nextSaveSlot();
    vm::storeResult(result, savegame::saveSlotDirectory(slot).native());
}

void nativeReadSaveInfo(UObject*, Frame& frame, void* result) {
    const int32_t slot = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    vm::storeResult(result, savegame::readSaveInfo(slot));
}

void nativeFreeSaveSpace(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    std::error_code error;
    const fs::space_info space = fs::space(savegame::saveRootDirectory(), error);
    vm::storeResult(result, error ? 0 : kilobytes(space.available));
}

void nativeSaveSlotSizeKB(UObject*, Frame& frame, void* result) {
    const int32_t slot = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    vm::storeResult(result, kilobytes(savegame::saveSlotSize(slot)));
}

} // namespace natives

} // namespace hv
