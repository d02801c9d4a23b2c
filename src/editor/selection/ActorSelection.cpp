// The document's lists of the actor selection and the changes that keep the primary in order.
#include "editor/level/Document.h"

#include <algorithm>

namespace hv::editor {

// Filters its own list by pointer comparison, so the selection itself keeps the level info and the
// builder brush.
std::vector<UObject*> Document::deletableSelection() const {
    std::vector<UObject*> selected = selectedActors();
    const UObject* info = levelInfo();
    const UObject* builder = builderBrush();
    std::erase_if(selected, [&](const UObject* actor) { return actor == info || actor == builder; });
    return selected;
}

// Keeps the present primary if the new list contains it, else takes the list's first actor; an
// empty list leaves it null. With primary B, the list A, B, C keeps B, while A, C makes A primary.
void Document::selectActors(const std::vector<UObject*>& list) {
    UObject* primary = nullptr;
    if (selection_.primary() != nullptr &&
        std::find(list.begin(), list.end(), selection_.primary()) != list.end())
        primary = selection_.primary();
    else if (!list.empty())
        primary = list.front();
    selection_.select(primary);
    for (UObject* actor : list)
        selection_.add(actor);
    status_ = "selected " + std::to_string(selection_.actors().size()) + " actors";
}

void Document::toggleActor(UObject* actor) {
    // The callback reads the selection when it runs, not when it is created, and offers the first
    // actor then selected, or null.
    selection_.toggle(actor, [this] {
        const std::vector<UObject*> rest = selectedActors();
        return rest.empty() ? nullptr : rest.front();
    });
}

void Document::selectOrToggle(UObject* actor, bool add) {
    if (add)
        toggleActor(actor);
    else
        selection_.select(actor);
}

} // namespace hv::editor
