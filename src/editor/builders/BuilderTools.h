#pragma once

#include "brush/FloorLofter.h"
#include "brush/ShapeDocument.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

class Document;
class VerbTable;

// The builder tools beside the Brush tab's panel: the 2D shape document with its selection, grid, file
// name and build settings, and the "shape" command that edits and builds it; the floor lofter's grid with
// the "floor" command; and "heightmap", which builds terrain straight from an image.
class BuilderTools {
public:
    // What a build step does on the builder brush: fills `error` and returns false when it fails.
    using BuildStep = std::function<bool(UObject* brush, std::string& error)>;
    struct Host {
        // Runs the step on the builder brush as one undo step labelled `label`; the status says how it went.
        std::function<bool(const std::string& label, const BuildStep& step)> buildFromBuilder;
    };

    BuilderTools(Document& document, Host host);

    // "shape", "floor" and "heightmap".
    void registerVerbs(VerbTable& verbs);

    // One "shape" subcommand from the words after "shape" (ShapeCommand.cpp). A failure leaves its text in
    // the status and the document as it was; of the successes only save, load and the builds write it.
    bool shapeCommand(std::istringstream& in);
    // Two indices (0 when absent) naming an existing point; otherwise status "no shape vertex there".
    bool readShapeVertex(std::istringstream& in, uint64_t& shape, uint64_t& vertex);

    // One "floor" subcommand from the words after "floor" (FloorCommand.cpp); the grid is resized first.
    // Of the successes only "heightmap" and "build" write the status.
    bool floorCommand(std::istringstream& in);
    // "heightmap": an image path as one word, then step size, height scale and base depth, each taking
    // the Height Map dialog's value when absent; builds a lofter of its own, never the editor's grid.
    bool heightMapCommand(std::istringstream& in);

    ShapeEditor shapeEditor = ShapeEditor::newDocument();
    int32_t shapeGrid = 16;
    // The selected points in the order they were chosen; a point may be listed twice.
    std::vector<std::pair<uint64_t, uint64_t>> shapeSelection;
    // The file name shown in the window, at most 255 bytes.
    std::string shapeFilePath;
    int32_t shapeExtrudeDepth = 256;
    int32_t shapePointDepth = 256;
    int32_t shapeBevelDepth = 128;
    int32_t shapeBevelCap = 32;
    int32_t shapeRevolvePer360 = 8;
    int32_t shapeRevolveSides = 4;

    FloorLofter floorLofter;
    // The vertex row the Floor Lofter window shows, 0..cellsY.
    int32_t floorLevel = 0;
    double heightMapStep = 64;
    double heightMapScale = 2;
    double heightMapBase = 64;

private:
    Document& document_;
    Host host_;
};

} // namespace hv::editor
