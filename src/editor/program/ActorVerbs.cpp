// "move", "moveto", "rotate", "add", "duplicate" and "delete": actor edits, each one undo step.
#include "editor/level/LevelObjects.h"
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/VectorMath.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace hv::editor {

namespace {

// A new actor stands this far in front of the perspective camera; a duplicate this far from its original.
constexpr float addDistance = 256.0f;
// Z is 0, so a copy keeps its original's height: an actor at (100, 0, 64) is copied to (132, 32,
// 64).
constexpr Vector duplicateOffset{32.0f, 32.0f, 0.0f};

Vector locationOf(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::Location);
}

// The whole selection moves or turns with the primary one; movers keep their current key in step.
bool transformVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UObject* primary = document.selection().primary();
    if (primary == nullptr)
        return false;
    const bool rotating = line.verb == "rotate";
    // Angles of any size wrap (a non-finite one is 0); a location that is not a finite number is refused.
    std::istringstream in(line.rest);
    float n[3];
    std::string refusal;
    if (rotating) {
        // Missing angles count as 0, so "rotate 0 16384" changes the yaw alone, by a quarter turn.
        for (float& angle : n)
            angle = readArgument(in, 0.0f);
    } else if (!readFiniteFloats(in, n, line.verb, refusal)) {
        // Refused before a history step is opened, so there is nothing to cancel.
        document.setStatus(refusal);
        return false;
    }
    // Taken once, so the actors handed to the history are the same ones whose mover keys are
    // stored below.
    const std::vector<UObject*> actors = document.selectedActors();
    document.history().begin(document.level(), actors,
                             (rotating ? "Rotate " : "Move ") + primary->name.str());
    if (rotating) {
        editor.viewports().rotateSelection(
            Rotator{floatToIntWrapped(n[0]), floatToIntWrapped(n[1]), floatToIntWrapped(n[2])});
    } else {
        Vector delta{n[0], n[1], n[2]};
        // An absolute target becomes a relative move measured from the primary actor, so the
        // selection keeps its layout: with the primary at (100, 0, 0), "moveto 300 50 0" gives a
        // delta of (200, 50, 0).
        if (line.verb == "moveto")
            delta = delta - locationOf(*primary);
        editor.viewports().moveSelection(delta);
    }
    // Done after the move or turn, so the key takes the new placement, and before the commit, so
    // it belongs to the same undo step.
    for (UObject* actor : actors)
        editor.viewports().storeMoverKeyIfMover(actor);
    document.history().commit();
    return true;
}

// Radians of a rotator component taken as an unsigned 16-bit angle.
double componentRadians(int32_t units) {
    // The cast drops whole turns and makes negative angles positive: -16384 becomes 49152, three
    // quarters of a turn or about 4.71 radians.
    return static_cast<double>(static_cast<uint16_t>(units)) * 2.0 * std::numbers::pi / 65536.0;
}

bool addVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UClass* cls = Document::qualifyClassName(line.rest);
    // The class has to pass this check before its name is read for the step's label.
    if (!isPlaceableClass(cls, document.actorClass())) {
        document.setStatus("cannot add " + line.rest);
        return false;
    }
    document.history().begin(document.level(), {}, "Add " + cls->name.str());
    const PerspectiveCamera& camera = editor.viewports().camera();
    const double pitch = componentRadians(camera.rotation.pitch);
    const double yaw = componentRadians(camera.rotation.yaw);
    // A vector of length 1 along the camera's view. With pitch 0 and yaw 16384 it is about (0, 1,
    // 0), which puts the actor 256 units further along Y.
    const Vector ahead{static_cast<float>(std::cos(pitch) * std::cos(yaw)),
                       static_cast<float>(std::cos(pitch) * std::sin(yaw)),
                       static_cast<float>(std::sin(pitch))};
    // Only the camera's yaw is handed on, so the actor starts level even when the camera looks up
    // or down.
    UObject* actor =
        document.spawnActor(cls, camera.location + ahead * addDistance, Rotator{0, camera.rotation.yaw, 0});
    // The step is still open at this point; ending it is left to finishAddStep, which also gets
    // the spawn's result.
    return finishAddStep(document, actor, line.rest);
}

// Copies of the selection (the level's info left out), offset and selected instead of their originals.
bool duplicateVerb(Editor& editor, const CommandLine&) {
    Document& document = editor.document();
    UObject* primary = document.selection().primary();
    UObject* info = document.levelInfo();
    // The level's info as the primary refuses the whole command, whatever else is selected; as a
    // secondary member it is just skipped in the loop.
    if (primary == nullptr || primary == info)
        return false;
    document.history().begin(document.level(), {}, "Duplicate " + primary->name.str());
    std::vector<UObject*> copies;
    UObject* primaryCopy = nullptr;
    for (UObject* actor : document.selectedActors()) {
        if (actor == info)
            continue;
        UObject* copy = document.spawnActor(actor->objectClass, locationOf(*actor) + duplicateOffset,
                                            scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation), actor);
        // A failed spawn does not stop the others, and the status counts only the copies that were
        // made.
        if (copy == nullptr)
            continue;
        copies.push_back(copy);
        if (actor == primary)
            primaryCopy = copy;
    }
    document.history().commit();
    document.refreshActorList();
    // The primary's copy is selected before the rest are added, so the lead role passes from the
    // original to its copy. The loop meets it again, since it is in the list too.
    document.selection().select(primaryCopy);
    for (UObject* copy : copies)
        document.selection().add(copy);
    document.setStatus(copies.size() == 1 ? "duplicated as " + copies.front()->name.str()
                                          : "duplicated " + std::to_string(copies.size()) + " actors");
    return true;
}

bool deleteVerb(Editor& editor, const CommandLine&) {
    Document& document = editor.document();
    const std::vector<UObject*> doomed = document.deletableSelection();
    if (doomed.empty()) {
        document.setStatus("cannot delete this actor");
        return false;
    }
    const std::string what =
        doomed.size() == 1 ? doomed.front()->name.str() : std::to_string(doomed.size()) + " actors";
    document.history().begin(document.level(), doomed, "Delete " + what);
    // A reference, because the erasing below must change the level's own list and not a copy of
    // it.
    std::vector<UObject*>& list = document.level()->actors;
    for (UObject* actor : doomed) {
        // Erasing closes the gap, so actors behind this one move down an index. The object itself
        // is only marked here, not freed.
        std::erase(list, actor);
        actor->pendingKill = 1;
    }
    document.history().commit();
    document.refreshActorList();
    document.setStatus("deleted " + what);
    return true;
}

} // namespace

// The three transform words share one handler, which tells them apart by the verb in the command
// line.
void registerActorVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"move", "moveto", "rotate"}, onEditor(editor, transformVerb));
    verbs.add("level", {"add"}, onEditor(editor, addVerb));
    verbs.add("level", {"duplicate"}, onEditor(editor, duplicateVerb));
    verbs.add("level", {"delete"}, onEditor(editor, deleteVerb));
}

} // namespace hv::editor
