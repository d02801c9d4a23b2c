// Saving the current level, with the Region values the editor keeps out of the actors while it edits.
#include "editor/program/Editor.h"
#include "editor/level/LevelObjects.h"

#include "package/resources/ULevel.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

#include <cstdio>

namespace hv::editor {

void Editor::stashActorRegions() {
    if (level == nullptr)
        return;
    for (UObject* actor : level->actors) {
        if (!isLiveActor(actor))
            continue;
        regionStash[actor] = scriptValueAt<RegionValue>(*actor, offsets::Actor::Region);
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    }
}

void Editor::restoreActorRegions(bool restore) {
    for (const auto& [actor, region] : regionStash) {
        if (actor->pendingKill != 0 || actor->propertyBlock == nullptr)
            continue;
        if (restore)
            setScriptValueAt(*actor, offsets::Actor::Region, region);
        else
            setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    }
}

bool Editor::saveMap(const std::filesystem::path& path) {
    restoreActorRegions(true);
    std::string error;
    bool saved = false;
    try {
        saved = mapWriter(level, path, error);
    } catch (...) {
        // The zone references go back out of the actors however the writer ends.
        restoreActorRegions(false);
        throw;
    }
    restoreActorRegions(false);
    if (saved) {
        statusText = "saved " + path.filename().string();
        mapPath = path;
    } else {
        statusText = "save failed: " + error;
    }
    std::fprintf(stderr, "%s\n", statusText.c_str());
    return saved;
}

} // namespace hv::editor
