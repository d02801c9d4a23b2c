// "polyselect" and "texusers": the surface selection changed by rule, by the surface memory or by texture.
#include "editor/surfaces/SurfaceSelectVerbs.h"
#include "editor/level/Document.h"
#include "editor/surfaces/SurfaceSelection.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"

#include <sstream>

namespace hv::editor {

namespace {

// The kinds run from 0 to 4, so -1 can stand for an unknown word. "ceilings" is a second word for
// "floors", as that kind takes both.
int32_t adjacencyKind(const std::string& word) {
    if (word == "all")
        return AdjacentAll;
    if (word == "coplanars")
        return AdjacentCoplanars;
    if (word == "walls")
        return AdjacentWalls;
    if (word == "floors" || word == "ceilings")
        return AdjacentFloors;
    if (word == "slants")
        return AdjacentSlants;
    return -1;
}

// The numbers are those SurfaceMemory::combine expects. It takes any number other than 0 and 1 as
// the symmetric difference, so the caller must stop -1 before it gets there.
int32_t memoryOperation(const std::string& word) {
    if (word == "or")
        return 0;
    if (word == "and")
        return 1;
    if (word == "xor")
        return 2;
    return -1;
}

// Carries out the rule the two words name; false when they name none.
bool applyRule(const UModel& model, Selection& selection, const std::string& first,
               const std::string& second) {
    // A reference to the live selection, so the rules below edit it in place. Each path that
    // returns false does so before anything has changed.
    SurfaceSelection& surfaces = selection.surfaces();
    // "none", "all" and "reverse" do not look at the second word.
    if (first == "none") {
        surfaces.clear();
    } else if (first == "all") {
        selectAllSurfaces(model, surfaces);
    } else if (first == "reverse") {
        reverseSurfaceSelection(model, surfaces);
    } else if (first == "matching") {
        if (second == "groups")
            selectMatchingGroups(model, surfaces);
        else if (second == "items")
            selectMatchingItems(model, surfaces);
        else if (second == "brush")
            selectMatchingBrush(model, surfaces);
        else if (second == "texture")
            selectMatchingTexture(model, surfaces);
        else
            return false;
    } else if (first == "adjacent") {
        // Tested before the fill, which would accept an unknown kind and silently take nothing,
        // leaving the verb to report success.
        const int32_t kind = adjacencyKind(second);
        if (kind < 0)
            return false;
        selectAdjacentSurfaces(model, surfaces, kind);
    } else if (first == "memory") {
        if (second == "set")
            selection.surfaceMemory().remember(surfaces);
        else if (second == "recall")
            selection.surfaceMemory().recall(surfaces, model.surfs.size());
        else if (const int32_t operation = memoryOperation(second); operation >= 0)
            selection.surfaceMemory().combine(surfaces, operation, model.surfs.size());
        else
            return false;
    } else {
        return false;
    }
    return true;
}

// The first two words choose the rule in any case; the status repeats the text as it was typed.
bool polySelectVerb(Document& document, const CommandLine& line) {
    // Fails without touching the status, unlike an unknown rule below.
    if (document.level() == nullptr || document.level()->model == nullptr)
        return false;
    // Missing words stay empty and words after the second are ignored. "Matching" alone therefore
    // reaches the matching branch with an empty second word and fails there.
    std::istringstream in(toLower(line.rest));
    std::string first;
    std::string second;
    in >> first >> second;
    if (!applyRule(*document.level()->model, document.selection(), first, second)) {
        document.setStatus("unknown surface selection " + line.rest);
        return false;
    }
    // Counts the whole selection after the rule, not the surfaces it added.
    document.setStatus("selected " + std::to_string(document.selection().surfaces().size()) + " surfaces");
    return true;
}

// Selects the surfaces that use the current texture. With no current texture it fails, although
// surfacesUsingTexture could also look for surfaces without one.
bool texUsersVerb(Document& document) {
    UObject* texture = document.currentTexture();
    if (document.level() == nullptr || document.level()->model == nullptr || texture == nullptr)
        return false;
    // Assigns the result, so the former selection is dropped, whereas the "matching" rules add to
    // it.
    document.selection().surfaces() = surfacesUsingTexture(*document.level()->model, texture);
    document.setStatus("selected " + std::to_string(document.selection().surfaces().size()) +
                       " surfaces using " + texture->name.str());
    return true;
}

} // namespace

// The handlers keep a reference to the document, so it has to outlive their use through the table.
void registerSurfaceSelectVerbs(VerbTable& verbs, Document& document) {
    verbs.add("level", {"polyselect"},
              [&document](const CommandLine& line) { return polySelectVerb(document, line); });
    verbs.add("level", {"texusers"}, [&document](const CommandLine&) { return texUsersVerb(document); });
}

} // namespace hv::editor
