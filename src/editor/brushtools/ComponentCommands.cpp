// "editmode", "extrude" and "gizmo": the component edit mode, face extrusion and the gizmo's mode.
#include "editor/brushtools/BrushTools.h"
#include "editor/brushtools/EditModeTables.h"
#include "editor/commands/CommandText.h"
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"

#include "brush/BrushExtrude.h"
#include "brush/BrushFrame.h"
#include "brush/BrushQueries.h"
#include "core/VectorMath.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <cmath>
#include <cstdlib>

namespace hv::editor {

// Splits the verbs over three handlers. componentCommand tells its two verbs apart by name, while
// "gizmo" has a handler of its own and so reads just the rest of the line.
void BrushTools::registerVerbs(VerbTable& verbs) {
    verbs.add("brushtools", {"editmode", "extrude"},
              [this](const CommandLine& line) { return componentCommand(line); });
    verbs.add("brushtools", {"gizmo"}, [this](const CommandLine& line) { return gizmoCommand(line); });
    verbs.add("brushtools", {"brush", "mover", "vertexmode", "vertexmove", "clipmode", "clipmarker", "clip"},
              [this](const CommandLine& line) { return brushEditCommand(line); });
}

bool BrushTools::componentCommand(const CommandLine& line) {
    if (line.verb == "editmode")
        return editModeCommand(line.rest);
    // "editmode" and "extrude" are the two verbs registered for this handler, so what is not the
    // first is the second. A third verb added to that list would land here as an extrusion unless
    // it gets its own branch.
    return extrudeCommand(line.rest);
}

// The whole argument has to equal a mode's name, in any letter case. An unknown name changes
// nothing but the status text.
bool BrushTools::editModeCommand(const std::string& argument) {
    const std::string wanted = toLower(argument);
    int32_t mode = -1;
    // The position in editModeNames becomes the EditMode value by a cast below, so the table and
    // the enum have to keep the same order.
    for (int32_t m = 0; m < 4 && mode < 0; ++m)
        if (wanted == toLower(editModeNames[m]))
            mode = m;
    if (mode < 0) {
        document_.setStatus("unknown edit mode " + argument);
        return false;
    }
    const auto next = static_cast<EditMode>(mode);
    // The selection holds bare positions whose meaning depends on the mode: two points are an edge
    // in edge mode. They can't be carried into another mode, but choosing the current mode again
    // keeps them.
    if (next != editMode_)
        componentSelection_.clear();
    editMode_ = next;
    if (next != EditMode::Object)
        clipMode_ = false;
    // Extrude goes with face mode alone, the same rule that gizmoCommand enforces from its side,
    // so leaving face mode turns it into Move.
    if (next != EditMode::Face && gizmoMode_ == GizmoMode::Extrude)
        gizmoMode_ = GizmoMode::Move;
    document_.setStatus(std::string(editModeNames[mode]) + " mode");
    return true;
}

bool BrushTools::gizmoCommand(const CommandLine& line) {
    const std::string& word = line.rest;
    if (word == "off") {
        gizmoMode_ = GizmoMode::Off;
    } else if (word == "rotate") {
        gizmoMode_ = GizmoMode::Rotate;
    } else if (word == "scale") {
        gizmoMode_ = GizmoMode::Scale;
    } else if (word == "extrude" && editMode_ != EditMode::Face) {
        // A refused extrude still leaves the gizmo on Move, whatever it was before, although the
        // command reports failure.
        gizmoMode_ = GizmoMode::Move;
        document_.setStatus("extrude needs face mode");
        return false;
    } else {
        gizmoMode_ = word == "extrude" ? GizmoMode::Extrude : GizmoMode::Move;
    }
    return true;
}

// Each selected face moves `distance` world units along its own world-space normal, whatever the brush's
// scale and rotation; the selection follows the faces.
bool BrushTools::extrudeCommand(const std::string& argument) {
    // Text without a number gives 0, while strtof also accepts "inf" and "nan"; the isfinite test
    // below stops those two.
    const float distance = std::strtof(argument.c_str(), nullptr);
    if (editMode_ != EditMode::Face || componentSelection_.empty()) {
        document_.setStatus("select faces in face mode to extrude");
        return false;
    }
    return editBrushModel("Extrude faces", [this, distance](UObject* actor, UModel& model) {
        // Without an inverse frame, or with a distance that is no number, the offsets would not be either.
        if (!std::isfinite(distance) || !brushFrameInvertible(*actor))
            return false;
        bool extruded = false;
        for (Component& face : componentSelection_) {
            // Each face is looked up by its positions in its own round, so no index is kept across
            // an extrusion that edits the model.
            const int32_t index = findBrushFace(model, face);
            if (index < 0)
                continue;
            const Poly& poly = model.polys->polys[static_cast<size_t>(index)];
            const Vector base = poly.base;
            const Vector w0 = brushToWorld(*actor, base);
            // Subtracting two transformed points removes the brush's translation, and unitVector
            // removes its scale. At a uniform scale of 2 and a distance of 16 the face moves 16
            // world units, which comes back as an offset of 8 in brush space.
            const Vector direction = unitVector(brushToWorld(*actor, base + poly.normal) - w0);
            const Vector offset = worldToBrush(*actor, w0 + direction * distance) - base;
            if (!extrudeBrushFaces(model, static_cast<uint64_t>(index), offset))
                continue;
            // Faces are found by position, so without this shift the selection would still
            // describe the place the face has left.
            for (Vector& p : face)
                p = p + offset;
            extruded = true;
        }
        return extruded;
    });
}

} // namespace hv::editor
