// The brush edit verbs: "brush" with its subcommands, "mover key", "vertexmode" and "vertexmove", and the
// clip verbs handed on to the clip tool. Each edit is one undo step on the edited brush.
#include "editor/brushtools/BrushTools.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "brush/BrushQueries.h"
#include "brush/EditorGrid.h"
#include "brush/FiniteVector.h"
#include "brush/GridSnap.h"
#include "brush/MoverKeys.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

#include <sstream>

namespace hv::editor {

namespace {

std::string readWord(std::istringstream& in) {
    std::string word;
    in >> word;
    return word;
}

Vector readPoint(std::istringstream& in, float fallback) {
    Vector point;
    point.x = readArgument(in, fallback);
    point.y = readArgument(in, fallback);
    point.z = readArgument(in, fallback);
    return point;
}

} // namespace

bool BrushTools::brushEditCommand(const CommandLine& line) {
    if (line.verb == "brush")
        return brushCommand(line.rest);
    if (line.verb == "mover")
        return moverKeyCommand(line.rest);
    if (line.verb == "vertexmode")
        return vertexModeCommand(line.rest);
    if (line.verb == "vertexmove")
        return vertexMoveCommand(line.rest);
    if (line.verb == "clipmode")
        return clipModeCommand(line);
    if (line.verb == "clipmarker")
        return clipMarkerCommand(line);
    return clipCommand(line.rest);
}

bool BrushTools::brushCommand(const std::string& rest) {
    std::istringstream in(rest);
    const std::string word = readWord(in);
    if (word == "scale") {
        const Vector scale = readPoint(in, 1.0f);
        return editBrushActor("Brush scale", [&scale](UObject* actor) { setBrushScale(*actor, scale); });
    }
    if (word == "mirror") {
        const std::string axis = readWord(in);
        return editBrushActor("Brush mirror " + axis, [&axis](UObject* actor) {
            mirrorBrushScale(*actor, axis == "x" ? 0 : axis == "y" ? 1 : 2);
        });
    }
    if (word == "reset") {
        const std::string what = readWord(in);
        return editBrushActor("Brush reset " + what, [&what](UObject* actor) {
            if (what == "rotation")
                resetBrushRotation(*actor);
            else if (what == "scale")
                resetBrushScale(*actor);
            else if (what == "pivot")
                resetBrushPivot(*actor);
            else
                resetBrushTransform(*actor);
        });
    }
    if (word == "pivot") {
        Vector point = readPoint(in, 0.0f);
        if (readWord(in) == "snapped")
            point = snapToGrid(point);
        // Without an inverse frame the pivot has no brush-space point to go to: the edit refuses.
        return editBrushActorIf("Brush pivot",
                                [&point](UObject* actor) { return setBrushPivot(*actor, point); });
    }
    if (word == "applytransform") {
        return editBrushModel("Transform permanently", [](UObject* actor, UModel&) {
            applyBrushTransform(*actor);
            return true;
        });
    }
    if (word == "snap") {
        // The grid's sizes whether or not snapping is on.
        const Vector grid = editorGrid()->gridSize;
        return editBrushModel("Snap brush vertices",
                              [&grid](UObject* actor, UModel&) { return snapBrushVertices(*actor, grid); });
    }
    document_.setStatus("unknown brush command " + word);
    return false;
}

// The selected actor only, never the builder brush: choosing a key moves the mover to it.
bool BrushTools::moverKeyCommand(const std::string& rest) {
    std::istringstream in(rest);
    const std::string word = readWord(in);
    const int32_t key = readArgument<int32_t>(in, 0);
    UObject* mover = document_.selection().primary();
    if (mover == nullptr || !mover->isA(Name("Mover")) || word != "key") {
        document_.setStatus("select a mover to choose its key");
        return false;
    }
    EditorHistory& history = document_.history();
    history.begin(document_.level(), {mover}, "Set mover keyframe");
    selectMoverKey(*mover, key);
    history.commit();
    host_.forgetBrushEdges(mover);
    document_.setStatus("mover key " +
                        std::to_string(scriptValueAt<uint8_t>(*mover, offsets::Mover::KeyNum)));
    return true;
}

bool BrushTools::vertexModeCommand(const std::string& rest) {
    std::istringstream in(rest);
    const std::string argument = readWord(in);
    bool vertex = argument != "0";
    if (argument.empty())
        vertex = editMode_ != EditMode::Vertex;
    return host_.command(vertex ? "editmode vertex" : "editmode object");
}

// The point is where the vertex is in the world and the offset a world offset, so scaled, rotated and
// mirrored brushes take it alike: both ends go into brush space and the vertex moves by the difference.
bool BrushTools::vertexMoveCommand(const std::string& rest) {
    std::istringstream in(rest);
    const Vector point = readPoint(in, 0.0f);
    const Vector offset = readPoint(in, 0.0f);
    return editBrushModel("Vertex edit", [&point, &offset](UObject* actor, UModel& model) {
        // Without an inverse frame no world point has a brush-space one to move to.
        if (!brushFrameInvertible(*actor))
            return false;
        const Vector from = worldToBrush(*actor, point);
        const Vector delta = worldToBrush(*actor, point + offset) - from;
        if (!isFinite(delta) || moveBrushVertices(model, {from}, delta) == 0)
            return false;
        rebuildBrushPolys(model);
        return true;
    });
}

} // namespace hv::editor
