#pragma once

#include "editor/commands/BspOptions.h"
#include "editor/level/EditorHistory.h"
#include "editor/level/Selection.h"

#include "core/Vector.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace hv {
class UClass;
class ULevel;
class UObject;
} // namespace hv

namespace hv::editor {

// The open level and what the editor keeps about it: its live actors, the map's name and file, the
// Region values kept out of the actors while editing, the class tree, the selection, the undo history,
// the current texture, the rebuild options and the status line of the last operation. Every part of the
// editor reads it; the level's objects belong to the object system.
class Document {
public:
    // The value of an actor's Region: zone reference, leaf index, zone number.
    using RegionValue = std::array<uint8_t, 16>;

    ULevel* level() const { return level_; }
    // The live actors of the level, in its order.
    const std::vector<UObject*>& actors() const { return actors_; }
    // The level's first actor, its LevelInfo; none without a level.
    UObject* levelInfo() const;

    // Makes a loaded level the current one under the name: the selection, the history and the map path
    // are emptied, and each actor's Region is stashed and cleared.
    void adoptLevel(ULevel* level, const std::string& name);
    // Leaves no level current; the level's objects stay with the object system.
    void close();
    // Lists the level's live actors again and drops deleted or vanished ones from the selection.
    void refreshActorList();

    // Whether the level changed since it was opened or last saved: an edit the history committed, undid or
    // redid (an undo back to the saved state still counts), or a build or other change marked here. Never
    // without a level.
    bool changed() const {
        return level_ != nullptr && (changed_ || history_.changeCount() != savedChangeCount_);
    }
    void markChanged() { changed_ = true; }
    // The level as it stands is the one on disk: after an open, a new map and a successful save.
    void markSaved() {
        changed_ = false;
        savedChangeCount_ = history_.changeCount();
    }

    const std::string& mapName() const { return mapName_; }
    void setMapName(std::string name) { mapName_ = std::move(name); }
    const std::filesystem::path& mapPath() const { return mapPath_; }
    void setMapPath(std::filesystem::path path) { mapPath_ = std::move(path); }

    // The actors' Region values are kept aside while the level is edited: stashing keeps and clears them,
    // restoring puts the kept values back (for a save or a build) and clearing takes them out again, keeping
    // the stash.
    void stashActorRegions();
    void restoreActorRegions();
    void clearActorRegions();
    const std::unordered_map<UObject*, RegionValue>& regionStash() const { return regionStash_; }
    std::unordered_map<UObject*, RegionValue>& regionStash() { return regionStash_; }

    // A new actor of the class in the level, copied from the template when one is given; a brush template
    // gives it a model of its own. None without a level or class.
    UObject* spawnActor(UClass* cls, const Vector& location, const Rotator& rotation,
                        UObject* templateActor = nullptr);

    // Every loaded class under its parent, children sorted by name.
    void buildClassList();
    const std::map<UClass*, std::vector<UClass*>>& classTree() const { return classTree_; }
    UClass* actorClass() const { return actorClass_; }
    // The class the Classes browser and the class words work on; none when there is none.
    UClass* currentClass() const { return currentClass_; }
    void setCurrentClass(UClass* cls) { currentClass_ = cls; }
    // A class by a qualified name, or by a bare one tried in Halvan, then Engine, then as it stands.
    static UClass* qualifyClassName(const std::string& name);

    Selection& selection() { return selection_; }
    const Selection& selection() const { return selection_; }
    // The selected actors in the order of `actors`.
    std::vector<UObject*> selectedActors() const;
    // The selected actors without the level info and the builder brush.
    std::vector<UObject*> deletableSelection() const;
    // Selects exactly these actors, keeping the primary when it is among them; says how many.
    void selectActors(const std::vector<UObject*>& list);
    // Takes a selected actor out or adds an unselected one as the primary.
    void toggleActor(UObject* actor);
    void selectOrToggle(UObject* actor, bool add);

    // The edited brush: the primary selection when it is a brush actor, else the builder brush.
    UObject* editBrush() const;
    // The first plain Brush with no CSG operation; failing that the first plain Brush.
    UObject* builderBrush() const;

    EditorHistory& history() { return history_; }
    const EditorHistory& history() const { return history_; }

    // The texture new brushes and "applytexture" use: the process's one current texture, which the
    // geometry gives the brushes it adds.
    UObject* currentTexture() const;
    void setCurrentTexture(UObject* texture);

    BspOptions& bspOptions() { return bspOptions_; }
    const BspOptions& bspOptions() const { return bspOptions_; }

    // The human-readable line the last command or operation left.
    const std::string& status() const { return status_; }
    void setStatus(std::string text) {
        status_ = std::move(text);
        ++statusSets_;
    }
    // How many times a status was set, the same text again included: tells whether a command set one.
    uint64_t statusSets() const { return statusSets_; }

private:
    ULevel* level_ = nullptr;
    std::vector<UObject*> actors_;
    std::unordered_map<UObject*, RegionValue> regionStash_;
    std::string mapName_;
    std::filesystem::path mapPath_;
    std::map<UClass*, std::vector<UClass*>> classTree_;
    UClass* actorClass_ = nullptr;
    UClass* currentClass_ = nullptr;
    Selection selection_;
    EditorHistory history_;
    bool changed_ = false;
    uint64_t savedChangeCount_ = 0;
    BspOptions bspOptions_;
    std::string status_;
    uint64_t statusSets_ = 0;
};

} // namespace hv::editor
