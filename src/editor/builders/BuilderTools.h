#pragma once

#include "brush/FloorLofter.h"
#include "brush/ShapeDocument.h"
#include "editor/builders/BuilderPresets.h"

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
class MenuSink;
class VerbTable;
struct PaneRegion;

// The builder tools beside the Brush tab's panel: the 2D shape document with its selection, grid, file
// name and build settings, the "shape" command that edits and builds it and the 2D Shape Editor window;
// the floor lofter's grid with the "floor" command and the Floor Lofter window; "heightmap", which builds
// terrain straight from an image, with its dialog; the Add Special Brush dialog, "addzone" and the menu
// items that open these windows. Every change but a canvas drag or a setting typed into a window goes
// through a command line.
class BuilderTools {
public:
    // What a build step does on the builder brush: fills `error` and returns false when it fails.
    using BuildStep = std::function<bool(UObject* brush, std::string& error)>;
    struct Host {
        // Runs the step on the builder brush as one undo step labelled `label`; the status says how it went.
        std::function<bool(const std::string& label, const BuildStep& step)> buildFromBuilder;
        // Runs one editor command now; false when it failed.
        std::function<bool(const std::string& line)> command;
        // Where a canvas was drawn this frame, by key, for scripted clicks.
        std::function<void(const std::string& key, const PaneRegion& region)> registerRegion;
        // The chosen preset, which the Brush tab's combo shows and chooses too.
        std::function<uint32_t()> specialPreset;
        std::function<void(uint32_t preset)> chooseSpecialPreset;
    };

    // The presets are the Add Special dialog's list.
    BuilderTools(Document& document, const std::vector<SpecialPreset>& presets, Host host);

    // "shapeeditor", "shape", "floorlofter", "floor", "heightmap", "heightmapdialog", "addspecialdialog"
    // and "addzone".
    void registerVerbs(VerbTable& verbs);
    // "addzone": the zone preset of that name in any letter case added through "csgadd".
    bool addZone(const std::string& name);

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

    // Runs "shape split" (or "shape delete") for each selected point once, the highest (shape, point) first
    // so that the earlier indices still name the same points (ShapeSelectionEdits.cpp).
    void splitShapeSides();
    void deleteShapeVertices();

    // The 2D Shape Editor window while it is open (ShapeEditorWindow.cpp), its canvas the last item
    // (ShapeCanvas.cpp).
    void shapeEditorWindow();
    void shapeCanvas();

    // The Floor Lofter window and the Height Map dialog while they are open (FloorLofterWindow.cpp); the
    // profile canvas of the row `floorLevel` is the window's last item.
    void floorLofterWindow();
    void floorCanvas();
    void heightMapDialog();

    // The Add Special Brush dialog while it is open (AddBrushDialog.cpp).
    void addSpecialDialog();
    // The items at the end of the Brush menu and of the Tools menu (BuilderMenus.cpp).
    void addSpecialMenu(MenuSink& menu);
    void builderToolsMenu(MenuSink& menu);
    // Every builder window, once per frame: shape editor, floor lofter, height map, add special.
    void builderWindows();

    bool showShapeEditor = false;
    bool showFloorLofter = false;
    bool showHeightMapDialog = false;
    bool showAddSpecialDialog = false;

    // The shape canvas's view: pixels per unit (0.05..16) and the offset of the point (0, 0) from the
    // canvas centre in pixels.
    float shapeZoom = 1;
    float shapePanX = 0;
    float shapePanY = 0;
    bool shapeOriginSelected = false;
    // A left drag moving the selection: the mouse, origin and selected points where it began, in
    // document units, the points in the order of shapeSelection.
    bool shapeDragging = false;
    ShapePoint shapeDragStartMouse;
    ShapePoint shapeDragStartOrigin;
    std::vector<ShapePoint> shapeDragStarts;
    // The snapped point of the last right-button release on the canvas, for "Set Origin Here".
    ShapePoint shapeContextPoint;

    FloorLofter floorLofter;
    // The window's "New" inputs; they change nothing until "New" is pressed.
    int32_t floorGridX = 4;
    int32_t floorGridY = 4;
    int32_t floorCellSize = 64;
    // The vertex row the Floor Lofter window shows, 0..cellsY.
    int32_t floorLevel = 0;
    // The column of the handle being dragged in the profile canvas, −1 for none.
    int32_t floorDragVertex = -1;
    // The window's image path, at most 255 bytes.
    std::string floorImagePath;

    // The Height Map dialog's fields.
    std::string heightMapPath;
    double heightMapStep = 64;
    double heightMapScale = 2;
    double heightMapBase = 64;

    // The Add Special dialog's settings; choosing a preset copies its settings in.
    SpecialSettings specialBrushSettings;

private:
    Document& document_;
    const std::vector<SpecialPreset>& presets_;
    Host host_;
};

// The shape canvas's grid line spacing in pixels: the grid at the zoom, doubled while under 6 pixels.
double shapeGridSpacing(int32_t grid, float zoom);

} // namespace hv::editor
