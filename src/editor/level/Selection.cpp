/*
 * Keeps a set of selected actors and one primary among or beside them: makePrimary does not insert
 * its actor, so contains checks both.
 */
#include "editor/level/Selection.h"

namespace hv::editor {

bool Selection::contains(UObject* actor) const {
    return actor != nullptr && (actor == primary_ || actors_.contains(actor));
}

void Selection::select(UObject* actor) {
    // Called before the assignment, so the hook still finds the old primary.
    if (actor != primary_ && primaryChangeHook_)
        primaryChangeHook_();
    primary_ = actor;
    actors_.clear();
    if (actor != nullptr)
        actors_.insert(actor);
    changed_ = true;
}

void Selection::makePrimary(UObject* actor) {
    primary_ = actor;
    changed_ = true;
}

void Selection::add(UObject* actor) {
    if (actor != nullptr)
        actors_.insert(actor);
}

// Removing the primary asks next for a successor; an added actor becomes the primary itself.
void Selection::toggle(UObject* actor, const std::function<UObject*()>& next) {
    if (actor == nullptr)
        return;
    changed_ = true;
    if (contains(actor)) {
        actors_.erase(actor);
        if (actor == primary_) {
            // Cleared first, so next runs on a selection that no longer contains the removed
            // actor.
            primary_ = nullptr;
            primary_ = next();
        }
        return;
    }
    actors_.insert(actor);
    primary_ = actor;
}

void Selection::prune(const std::function<bool(UObject*)>& gone) {
    if (primary_ != nullptr && gone(primary_))
        primary_ = nullptr;
    std::erase_if(actors_, gone);
}

void Selection::clear() {
    primary_ = nullptr;
    actors_.clear();
    contextActor_ = nullptr;
    surfaces_.clear();
}

} // namespace hv::editor
