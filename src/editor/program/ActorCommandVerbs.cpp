// The actor command verbs that need no clipboard or T3D text: selecting by rule, by name and by box,
// adding an actor at a point, hiding and showing actors.
#include "editor/level/LevelObjects.h"
#include "editor/program/Editor.h"
#include "editor/program/SelectionVerbs.h"
#include "editor/selection/ActorFilters.h"

#include "brush/GridSnap.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "vm/offsets/Offsets.h"

#include <sstream>

namespace hv::editor {

namespace {

// Like the other selection verbs that pass a list to selectActors, this hands over a complete new
// selection rather than adding to the old one.
bool selectAllVerb(Editor& editor, const CommandLine&) {
    editor.document().selectActors(visibleActors(editor.document().actors()));
    return true;
}

bool selectNoneVerb(Editor& editor, const CommandLine&) {
    editor.document().selectActors({});
    return true;
}

bool selectInvertVerb(Editor& editor, const CommandLine&) {
    Document& document = editor.document();
    document.selectActors(
        unselectedActors(document.actors(), document.selection().actors(), document.builderBrush()));
    return true;
}

// The class named, or the primary selection's with no name.
bool selectClassVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    const UClass* cls = nullptr;
    // A given name takes precedence over the selection, even if it turns out to be unknown; there
    // is no falling back to the primary actor's class.
    if (!line.rest.empty())
        cls = Document::qualifyClassName(line.rest);
    else if (document.selection().primary() != nullptr)
        cls = document.selection().primary()->objectClass;
    // Reached for an unknown name and also for an empty one with nothing selected. The selection
    // stays as it was.
    if (cls == nullptr) {
        document.setStatus("no class " + line.rest);
        return false;
    }
    document.selectActors(actorsOfClass(document.actors(), cls));
    return true;
}

// The first actor whose whole name equals the rest in any case; "selectadd" keeps a selected one selected.
bool selectByNameVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    // The wanted name is lowered once, outside the loop, and compared with each actor's lowered
    // name.
    const std::string wanted = toLower(line.rest);
    UObject* found = nullptr;
    for (UObject* actor : document.actors()) {
        if (toLower(actor->name.str()) == wanted) {
            found = actor;
            break;
        }
    }
    if (found == nullptr) {
        document.setStatus("no actor " + line.rest);
        return false;
    }
    // The toggle is skipped in one case: "selectadd" on an actor already selected, where toggling
    // would remove it.
    if (line.verb == "selecttoggle" || !document.selection().contains(found))
        document.toggleActor(found);
    document.setStatus("selected " + std::to_string(document.selectedActors().size()) + " actors");
    return true;
}

// The box's two corners on the axes the view word names: X and Y for "top", Y and Z for "side", else X and Z.
bool boxSelectVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    const std::string view = readArgument<std::string>(in, "");
    const float a1 = readArgument(in, 0.0f);
    const float b1 = readArgument(in, 0.0f);
    const float a2 = readArgument(in, 0.0f);
    const float b2 = readArgument(in, 0.0f);
    // Axis indices, 0 for X, 1 for Y and 2 for Z. With "top 0 0 256 128" they become 0 and 1, and
    // the box runs from X 0, Y 0 to X 256, Y 128. An unknown or missing view word keeps 0 and 2.
    int i = 0;
    int j = 2;
    if (view == "top")
        j = 1;
    else if (view == "side")
        i = 1;
    editor.document().selectActors(actorsInBox(editor.document().actors(), i, j, a1, b1, a2, b2));
    return true;
}

// Takes a class word followed by three coordinates. Everything is checked before the history step
// opens, so a refusal leaves no step behind.
bool addAtVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    std::istringstream in(line.rest);
    const std::string word = readArgument<std::string>(in, "");
    float at[3];
    std::string refusal;
    if (!readFiniteFloats(in, at, line.verb, refusal)) {
        document.setStatus(refusal);
        return false;
    }
    UClass* cls = Document::qualifyClassName(word);
    // The class lookup may yield null and cls is dereferenced below, so this test has to turn a
    // null class away.
    if (!isPlaceableClass(cls, document.actorClass())) {
        document.setStatus("cannot add " + word);
        return false;
    }
    // The object list is empty because the new actor does not exist yet.
    document.history().begin(document.level(), {}, "Add " + cls->name.str());
    // The point is snapped to the grid first. Of the camera's rotation the yaw alone is used, so
    // looking up or down does not tilt the new actor.
    UObject* actor =
        document.spawnActor(cls, snapToGrid(Vector{at[0], at[1], at[2]}), Rotator{0, editor.viewports().camera().rotation.yaw, 0});
    // The step opened above is still open here, and the result of the spawn goes on to
    // finishAddStep with it.
    return finishAddStep(document, actor, word);
}

// Writes the whole 32-bit word as 1 or 0. It records no history, so callers open a step first.
void setHiddenInEditor(UObject& actor, bool hidden) {
    setScriptValueAt<uint32_t>(actor, offsets::Actor::bHiddenEd, hidden ? 1 : 0);
}

// The selected actors, or with "unselected" the others; the builder brush and hidden actors never.
bool hideVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    const bool unselected = line.rest == "unselected";
    const UObject* builder = document.builderBrush();
    std::vector<UObject*> hiding;
    // The inequality serves both forms: a selected actor gives true != false for plain "hide" and
    // is taken, but true != true for "unselected" and is left out.
    for (UObject* actor : document.actors())
        if (actor != builder && !isHiddenInEditor(*actor) &&
            document.selection().contains(actor) != unselected)
            hiding.push_back(actor);
    // Returning before begin keeps an empty step out of the history and leaves the selection
    // alone.
    if (hiding.empty()) {
        document.setStatus("nothing to hide");
        return false;
    }
    // The step names the actors about to change and is opened before the first flag is written.
    document.history().begin(document.level(), hiding, unselected ? "Hide Unselected" : "Hide Selected");
    for (UObject* actor : hiding)
        setHiddenInEditor(*actor, true);
    document.history().commit();
    // The selection is emptied in both forms, including "unselected", where the selected actors
    // stay visible.
    document.selectActors({});
    document.setStatus("hid " + std::to_string(hiding.size()) + " actors");
    return true;
}

bool unhideVerb(Editor& editor, const CommandLine&) {
    Document& document = editor.document();
    // The list is collected before any flag is cleared, so the loop below and the count in the
    // status work on the same actors.
    const std::vector<UObject*> showing = hiddenActors(document.actors());
    if (showing.empty()) {
        document.setStatus("no hidden actors");
        return false;
    }
    document.history().begin(document.level(), showing, "Show All Actors");
    for (UObject* actor : showing)
        setHiddenInEditor(*actor, false);
    document.history().commit();
    document.setStatus("showing " + std::to_string(showing.size()) + " hidden actors");
    return true;
}

} // namespace

// Ties each command word to its function. A verb returns false after a refusal it has explained in
// the status line.
void registerActorCommandVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("selection", {"selectall"}, onEditor(editor, selectAllVerb));
    verbs.add("selection", {"selectnone"}, onEditor(editor, selectNoneVerb));
    verbs.add("selection", {"selectinvert"}, onEditor(editor, selectInvertVerb));
    verbs.add("selection", {"selectclass"}, onEditor(editor, selectClassVerb));
    // Both words share one function, which tells them apart by line.verb.
    verbs.add("selection", {"selectadd", "selecttoggle"}, onEditor(editor, selectByNameVerb));
    verbs.add("selection", {"boxselect"}, onEditor(editor, boxSelectVerb));
    verbs.add("selection", {"addat"}, onEditor(editor, addAtVerb));
    verbs.add("selection", {"hide"}, onEditor(editor, hideVerb));
    verbs.add("selection", {"unhide"}, onEditor(editor, unhideVerb));
}

} // namespace hv::editor
