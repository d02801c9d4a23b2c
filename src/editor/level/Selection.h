#pragma once

#include "editor/level/SurfaceMemory.h"

#include <cstdint>
#include <functional>
#include <set>
#include <unordered_set>
#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// What is selected in the open level: the primary actor (which panels show; may be none), the set of
// selected actors (which holds the primary too), the selected surfaces of the level model with the
// surface memory, and the actor of the last right-click. Listing selected actors in the level's order is
// the document's.
class Selection {
public:
    UObject* primary() const { return primary_; }
    const std::unordered_set<UObject*>& actors() const { return actors_; }
    bool contains(UObject* actor) const;

    // Makes the actor the only selected one (none empties the selection).
    void select(UObject* actor);
    // Makes an already selected actor the primary and keeps the rest, so that a group drags along.
    void makePrimary(UObject* actor);
    // Adds an actor without changing the primary.
    void add(UObject* actor);
    // Takes a selected actor out, or selects an unselected one as the primary. A primary taken out is
    // followed by `next` (may be none).
    void toggle(UObject* actor, const std::function<UObject*()>& next);
    // Drops the actors for which `gone` holds, the primary included.
    void prune(const std::function<bool(UObject*)>& gone);
    void clear();

    // Set by every change of the actor selection until the interface has shown it.
    bool changed() const { return changed_; }
    void markShown() { changed_ = false; }

    // Called before the primary actor changes: the brush tools drop their component selection.
    void setPrimaryChangeHook(std::function<void()> hook) { primaryChangeHook_ = std::move(hook); }

    const std::set<int32_t>& surfaces() const { return surfaces_; }
    std::set<int32_t>& surfaces() { return surfaces_; }
    // Kept apart from the selection: clearing the selection leaves it.
    const SurfaceMemory& surfaceMemory() const { return surfaceMemory_; }
    SurfaceMemory& surfaceMemory() { return surfaceMemory_; }

    UObject* contextActor() const { return contextActor_; }
    void setContextActor(UObject* actor) { contextActor_ = actor; }

private:
    UObject* primary_ = nullptr;
    std::unordered_set<UObject*> actors_;
    std::set<int32_t> surfaces_;
    SurfaceMemory surfaceMemory_;
    UObject* contextActor_ = nullptr;
    bool changed_ = false;
    std::function<void()> primaryChangeHook_;
};

} // namespace hv::editor
