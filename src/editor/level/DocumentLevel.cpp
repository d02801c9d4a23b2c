// The document's level: making a loaded level current, its live actors, the Region stash and the class
// tree.
#include "editor/level/Document.h"
#include "editor/level/LevelObjects.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "geometry/CurrentTexture.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <unordered_set>

namespace hv::editor {

// The level must not be null. The selection, the history and the stash hold pointers to the
// previous level's actors, so they are emptied before the new list is read. Each actor's Region
// then moves into the stash, and the live actor keeps a null reference until a save puts the value
// back.
void Document::adoptLevel(ULevel* level, const std::string& name) {
    level_ = level;
    mapName_ = name;
    mapPath_.clear();
    selection_.clear();
    history_.clear();
    regionStash_.clear();
    for (UObject* actor : level_->actors) {
        if (actor == nullptr || actor->propertyBlock == nullptr || !actor->isA(Name("Actor")))
            continue;
        // An actor listed twice is met the second time with its reference already nulled;
        // try_emplace keeps the value from the first visit.
        regionStash_.try_emplace(actor, scriptValueAt<RegionValue>(*actor, offsets::Actor::Region));
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    }
    refreshActorList();
    markSaved();
}

void Document::close() {
    level_ = nullptr;
    actors_.clear();
    selection_.clear();
    history_.clear();
    regionStash_.clear();
    markSaved();
}

// Rebuilds the list in level order, then drops selected actors that are no longer in it; with no
// level, no actor stays selected.
void Document::refreshActorList() {
    actors_.clear();
    if (level_ != nullptr)
        for (UObject* actor : level_->actors)
            if (isLiveActor(actor))
                actors_.push_back(actor);
    const std::unordered_set<UObject*> live(actors_.begin(), actors_.end());
    selection_.prune([&live](UObject* actor) { return actor->pendingKill != 0 || !live.contains(actor); });
}

UObject* Document::levelInfo() const {
    return level_ != nullptr && !level_->actors.empty() ? level_->actors.front() : nullptr;
}

// Assignment replaces an older entry, so the actors must hold their real Regions when this runs: a
// second call in a row would store the nulled references.
void Document::stashActorRegions() {
    if (level_ == nullptr)
        return;
    for (UObject* actor : level_->actors) {
        if (!isLiveActor(actor))
            continue;
        regionStash_[actor] = scriptValueAt<RegionValue>(*actor, offsets::Actor::Region);
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    }
}

// Leaves the stash as it is, so clearActorRegions can walk the same entries afterwards and the
// next save can restore them again.
void Document::restoreActorRegions() {
    for (const auto& [actor, region] : regionStash_) {
        if (actor->pendingKill == 0 && actor->propertyBlock != nullptr)
            setScriptValueAt(*actor, offsets::Actor::Region, region);
    }
}

void Document::clearActorRegions() {
    for (const auto& [actor, region] : regionStash_) {
        if (actor->pendingKill == 0 && actor->propertyBlock != nullptr)
            setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    }
}

UObject* Document::currentTexture() const {
    return hv::currentTexture();
}

void Document::setCurrentTexture(UObject* texture) {
    hv::setCurrentTexture(texture);
}

void Document::buildClassList() {
    classTree_.clear();
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (cls == nullptr || cls->pendingKill != 0 || cls->superClass() == nullptr)
            continue;
        // Filed under the parent, so a class without a superclass appears only as a key.
        classTree_[cls->superClass()].push_back(cls);
    }
    for (auto& [parent, children] : classTree_)
        std::sort(children.begin(), children.end(),
                  [](const UClass* a, const UClass* b) { return a->name.str() < b->name.str(); });
    actorClass_ = findClass("Engine.Actor");
}

// A dotted name is looked up as it stands. "Light" is tried as "Halvan.Light", "Engine.Light" and
// then "Light"; the first hit wins, so a Halvan class hides an Engine class of the same name.
UClass* Document::qualifyClassName(const std::string& name) {
    if (name.find('.') != std::string::npos)
        return findClass(name);
    for (const std::string& candidate : {"Halvan." + name, "Engine." + name, name})
        if (UClass* cls = findClass(candidate))
            return cls;
    return nullptr;
}

} // namespace hv::editor
