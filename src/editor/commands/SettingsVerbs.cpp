// "grid", "rotgrid" and "bspoptions": the settings the dispatcher keeps itself.
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include "brush/EditorGrid.h"

#include <algorithm>

namespace hv::editor {

namespace {

// An empty rest gives size 16 with snapping on, and "grid 32 0" gives 32 on all three axes with
// snapping off. A malformed size, as in "grid x", reads as 0 and leaves snap at its default of 1.
bool gridVerb(const CommandLine& line) {
    std::istringstream in(line.rest);
    float size = readArgument(in, 16.0f);
    int32_t snap = readArgument(in, 1);
    EditorGrid* grid = editorGrid();
    grid->snap = snap != 0;
    grid->gridSize = {size, size, size};
    return true;
}

// Reads its arguments as gridVerb does, but into the separate rotation settings, so the two snaps
// switch independently.
bool rotGridVerb(const CommandLine& line) {
    std::istringstream in(line.rest);
    int32_t size = readArgument(in, 1024);
    int32_t snap = readArgument(in, 1);
    EditorGrid* grid = editorGrid();
    grid->rotationSnap = snap != 0;
    grid->rotationGrid = {size, size, size};
    return true;
}

// The arguments are positional: mode, balance, zones, optimize. csg and bsp are left as they were.
bool bspOptionsVerb(BspOptions& options, const CommandLine& line) {
    std::istringstream in(line.rest);
    std::string mode = readArgument(in, std::string());
    int32_t balance = readArgument(in, 15);
    int32_t zones = readArgument(in, 1);
    int32_t optimize = readArgument(in, 1);
    // The comparison is case-sensitive, and a missing or unrecognised word selects 2.
    options.mode = mode == "lame" ? 0 : mode == "good" ? 1 : 2;
    // A balance of 150 is stored as 100, and -5 as 0.
    options.balance = std::clamp(balance, 0, 100);
    options.zones = zones != 0;
    options.optimize = optimize != 0;
    return true;
}

} // namespace

// The handler keeps a reference to the editor, so the editor must outlive the table. The two grid
// verbs need none, as they write to editorGrid().
void registerSettingsVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("commands", {"grid"}, gridVerb);
    verbs.add("commands", {"rotgrid"}, rotGridVerb);
    verbs.add("commands", {"bspoptions"}, [&editor](const CommandLine& line) {
        return bspOptionsVerb(editor.document.bspOptions(), line);
    });
}

} // namespace hv::editor
