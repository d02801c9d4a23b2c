// "shape": the 2D shape editor's text interface. Every edit of the window goes through one of these lines.
#include "editor/builders/BuilderTools.h"

#include "brush/ShapeFile.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

namespace hv::editor {

namespace {

// The window's path field has a buffer of 256 bytes, one of them for the terminator.
constexpr size_t maxPathBytes = 255;

} // namespace

// The outputs are written even when the point does not exist, so callers may use them only after
// true. With both numbers absent they name point 0 of shape 0.
bool BuilderTools::readShapeVertex(std::istringstream& in, uint64_t& shape, uint64_t& vertex) {
    shape = readArgument<uint64_t>(in, 0);
    vertex = readArgument<uint64_t>(in, 0);
    // The order matters: the second test indexes by `shape`.
    if (shape < shapeEditor.shapes.size() && vertex < shapeEditor.shapes[shape].size())
        return true;
    document_.setStatus("no shape vertex there");
    return false;
}

// Each branch checks its indices before it edits, so a refused line changes no point. Edits to
// existing points or shapes clear the selection, because its stored indices might then name other
// points.
bool BuilderTools::shapeCommand(std::istringstream& in) {
    std::string word;
    in >> word;
    auto snapped = [&](double x, double y) { return snapToShapeGrid(x, y, static_cast<double>(shapeGrid)); };
    // Takes the rest of the line whole, so a file name may contain spaces; std::ws drops the
    // blanks before it.
    auto restOfLine = [&] {
        std::string path;
        in >> std::ws;
        std::getline(in, path);
        return path;
    };
    // Called only after the file step succeeded, so a failed save or load keeps the selection and
    // the file name. The shortened path is for the window; the status gets the full one.
    auto fileDone = [&](const char* verb, const std::string& path) {
        shapeSelection.clear();
        shapeFilePath = path.substr(0, maxPathBytes);
        document_.setStatus(verb + path);
        return true;
    };
    uint64_t shape = 0, vertex = 0;

    if (word == "new") {
        shapeEditor = ShapeEditor::newDocument();
        shapeFilePath.clear();
        shapeSelection.clear();
        return true;
    }
    if (word == "addshape") {
        // The new shape goes to the end, so existing indices still hold and the selection can
        // stay.
        shapeEditor.shapes.push_back(defaultShape());
        return true;
    }
    if (word == "move" || word == "insert") {
        if (!readShapeVertex(in, shape, vertex))
            return false;
        const double x = readArgument<double>(in, 0);
        const double y = readArgument<double>(in, 0);
        const auto [sx, sy] = snapped(x, y);
        Shape& points = shapeEditor.shapes[shape];
        // An inserted point goes after the named one: with vertex 2 it becomes point 3 and the old
        // point 3 becomes 4. After the last point it goes to the end of the list, which is the
        // side that closes the outline.
        if (word == "move")
            points[vertex] = {sx, sy};
        else
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(vertex + 1), ShapePoint{sx, sy});
        shapeSelection.clear();
        return true;
    }
    if (word == "split") {
        if (!readShapeVertex(in, shape, vertex))
            return false;
        splitShapeSide(shapeEditor.shapes[shape], vertex, static_cast<double>(shapeGrid));
        shapeSelection.clear();
        return true;
    }
    if (word == "delete") {
        if (!readShapeVertex(in, shape, vertex))
            return false;
        // When the point may not be removed, the selection stays too, as no index has changed.
        if (!deleteShapeVertex(shapeEditor.shapes[shape], vertex)) {
            document_.setStatus("a shape needs at least 3 vertices");
            return false;
        }
        shapeSelection.clear();
        return true;
    }
    if (word == "deleteshape") {
        shape = readArgument<uint64_t>(in, 0);
        if (shape >= shapeEditor.shapes.size()) {
            document_.setStatus("no shape " + std::to_string(shape));
            return false;
        }
        shapeEditor.shapes.erase(shapeEditor.shapes.begin() + static_cast<std::ptrdiff_t>(shape));
        // The shapes after the erased one move down by one, so stored pairs could name the wrong
        // shape or none.
        shapeSelection.clear();
        return true;
    }
    if (word == "select") {
        if (!readShapeVertex(in, shape, vertex))
            return false;
        // Appends to the list, so a run of "select" lines builds up a selection that lasts until
        // an edit clears it.
        shapeSelection.emplace_back(shape, vertex);
        return true;
    }
    if (word == "origin") {
        const double x = readArgument<double>(in, 0);
        const double y = readArgument<double>(in, 0);
        // Moving the origin renumbers no points, so the selection is kept.
        std::tie(shapeEditor.originX, shapeEditor.originY) = snapped(x, y);
        return true;
    }
    if (word == "grid") {
        const int32_t grid = readArgument<int32_t>(in, shapeGrid);
        // Zero and negative sizes become 1, so snapping and the canvas get a positive grid from
        // this command; without a number the current size stays.
        shapeGrid = grid > 0 ? grid : 1;
        return true;
    }
    if (word == "flip") {
        // Only the exact word "h" passes true; any other word, or none, passes false.
        shapeEditor.flip(readArgument<std::string>(in, "") == "h");
        shapeSelection.clear();
        return true;
    }
    if (word == "save" || word == "load") {
        const std::string path = restOfLine();
        std::string error;
        const bool done = word == "save" ? saveShapeFile(shapeEditor, path, &error)
                                         : loadShapeFile(shapeEditor, path, &error);
        if (!done) {
            document_.setStatus(error);
            return false;
        }
        return fileDone(word == "save" ? "saved " : "loaded ", path);
    }
    // The builds read the document and their settings when the step runs; the settings stay set either way.
    if (word == "sheet")
        return host_.buildFromBuilder("2D Sheet", [this](UObject* brush, std::string& error) {
            return shapeEditor.buildSheet(brush, &error);
        });
    if (word == "extrude") {
        // The number given is kept as the fallback for later lines: after "shape extrude 64", a
        // bare "shape extrude" uses 64 again.
        shapeExtrudeDepth = readArgument<int32_t>(in, shapeExtrudeDepth);
        return host_.buildFromBuilder("2D Extrude", [this](UObject* brush, std::string& error) {
            return shapeEditor.buildExtrude(brush, shapeExtrudeDepth, &error);
        });
    }
    if (word == "extrudepoint") {
        shapePointDepth = readArgument<int32_t>(in, shapePointDepth);
        return host_.buildFromBuilder("2D Extrude to Point", [this](UObject* brush, std::string& error) {
            return shapeEditor.buildExtrudeToPoint(brush, shapePointDepth, &error);
        });
    }
    if (word == "bevel") {
        // The depth is read before the cap, so "shape bevel 200" changes the depth and keeps the
        // last cap.
        shapeBevelDepth = readArgument<int32_t>(in, shapeBevelDepth);
        shapeBevelCap = readArgument<int32_t>(in, shapeBevelCap);
        return host_.buildFromBuilder("2D Extrude to Bevel", [this](UObject* brush, std::string& error) {
            return shapeEditor.buildExtrudeToBevel(brush, shapeBevelDepth, shapeBevelCap, &error);
        });
    }
    if (word == "revolve") {
        // Both values are stored before the host is called, because the step reads them through
        // `this` and not from the line.
        shapeRevolvePer360 = readArgument<int32_t>(in, shapeRevolvePer360);
        shapeRevolveSides = readArgument<int32_t>(in, shapeRevolveSides);
        return host_.buildFromBuilder("2D Revolve", [this](UObject* brush, std::string& error) {
            return shapeEditor.buildRevolve(brush, shapeRevolvePer360, shapeRevolveSides, &error);
        });
    }
    // A line with no subcommand ends up here as well, with an empty word.
    document_.setStatus("unknown shape command " + word);
    return false;
}

} // namespace hv::editor
