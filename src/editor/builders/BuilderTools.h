#pragma once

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
// name and build settings, and the "shape" command that edits and builds it.
class BuilderTools {
public:
    // What a build step does on the builder brush: fills `error` and returns false when it fails.
    using BuildStep = std::function<bool(UObject* brush, std::string& error)>;
    struct Host {
        // Runs the step on the builder brush as one undo step labelled `label`; the status says how it went.
        std::function<bool(const std::string& label, const BuildStep& step)> buildFromBuilder;
    };

    BuilderTools(Document& document, Host host);

    // "shape".
    void registerVerbs(VerbTable& verbs);

    // One "shape" subcommand from the words after "shape" (ShapeCommand.cpp). A failure leaves its text in
    // the status and the document as it was; of the successes only save, load and the builds write it.
    bool shapeCommand(std::istringstream& in);
    // Two indices (0 when absent) naming an existing point; otherwise status "no shape vertex there".
    bool readShapeVertex(std::istringstream& in, uint64_t& shape, uint64_t& vertex);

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

private:
    Document& document_;
    Host host_;
};

} // namespace hv::editor
