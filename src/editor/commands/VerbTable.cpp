// The verbs of the command language in the order the dispatcher tries them.
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

namespace hv::editor {

namespace {

using Verbs = const char* const[];

// Forwards verb and rest to a handler of another part of the editor.
template <bool (Editor::*handler)(const std::string&, const std::string&)>
bool forward(Editor& editor, const CommandLine& line) {
    return (editor.*handler)(line.verb, line.rest);
}

// Forwards the rest alone.
template <bool (Editor::*handler)(const std::string&)>
bool forwardRest(Editor& editor, const CommandLine& line) {
    return (editor.*handler)(line.rest);
}

constexpr Verbs builderVerbs = {"shapeeditor", "shape",           "floorlofter",      "floor",
                                "heightmap",   "heightmapdialog", "addspecialdialog", "addzone"};
constexpr Verbs conversationVerbs = {"davizoz"};
constexpr Verbs toolVerbs = {"mapcheck", "result", "find", "findnext", "levelprops", "setinfo", "use", "log"};
constexpr Verbs openVerbs = {"open"};
constexpr Verbs viewVerbs = {"viewmode", "viewkind", "maximize", "showpaths", "showicons"};
constexpr Verbs actorVerbs = {"selectall",    "selectnone", "selectinvert", "selectclass", "selectadd",
                              "selecttoggle", "boxselect",  "copy",         "cut",         "paste",
                              "addat",        "exportt3d",  "importt3d",    "hide",        "unhide",
                              "zclip",        "gizmo"};
constexpr Verbs componentVerbs = {"editmode", "extrude"};
constexpr Verbs openFileVerbs = {"openfile"};
constexpr Verbs classVerbs = {"loadclass",     "setdefault",  "classmenu",
                              "classdefaults", "exportclass", "deleteclass"};
constexpr Verbs editScriptVerbs = {"editscript"};
constexpr Verbs compileScriptsVerbs = {"compilescripts"};
constexpr Verbs workspaceVerbs = {"newclass", "exportscripts", "savepackage"};
constexpr Verbs builderSelectVerbs = {"builder"};
constexpr Verbs newVerbs = {"new"};
constexpr Verbs saveVerbs = {"save"};
constexpr Verbs saveAsVerbs = {"saveas"};
constexpr Verbs playVerbs = {"play"};
constexpr Verbs historyVerbs = {"undo", "redo"};
constexpr Verbs selectVerbs = {"select"};
constexpr Verbs moveVerbs = {"move", "moveto", "rotate"};
constexpr Verbs setVerbs = {"set"};
constexpr Verbs actorEditVerbs = {"add",        "duplicate", "delete",      "cube",
                                  "cylinder",   "sheet",     "csgadd",      "csgsubtract",
                                  "addspecial", "intersect", "deintersect", "addmover"};
constexpr Verbs brushBuildVerbs = {"brushbuild"};
constexpr Verbs brushFileVerbs = {"brushexport",     "brushimport", "rebuild",
                                  "rebuildgeometry", "rebuildbsp",  "light"};
constexpr Verbs brushEditVerbs = {"brush",    "mover",      "vertexmode", "vertexmove",
                                  "clipmode", "clipmarker", "clip"};
constexpr Verbs pathsVerbs = {"paths"};
constexpr Verbs polySelectVerbs = {"polyselect"};
constexpr Verbs textureToolVerbs = {"texprops", "texusers", "findtexture", "texgroup"};
constexpr Verbs surfaceEditVerbs = {"surfpan",   "surfpanabs", "surfscale", "surfrotate",
                                    "surfalign", "surfflags",  "surfdetail"};
constexpr Verbs gridVerbs = {"grid"};
constexpr Verbs rotGridVerbs = {"rotgrid"};
constexpr Verbs bspOptionsVerbs = {"bspoptions"};
constexpr Verbs surfaceVerbs = {"surface"};
constexpr Verbs textureVerbs = {"texture"};
constexpr Verbs applyTextureVerbs = {"applytexture"};
constexpr Verbs cameraVerbs = {"camera"};
constexpr Verbs zoomVerbs = {"zoom"};
constexpr Verbs tabVerbs = {"tab"};

const VerbRow rows[] = {
    {builderVerbs, forward<&Editor::builderCommand>},
    {conversationVerbs, forwardRest<&Editor::davIzozCommand>},
    {toolVerbs, forward<&Editor::toolCommand>},
    {openVerbs, openVerb},
    {viewVerbs, forward<&Editor::viewCommand>},
    {actorVerbs, forward<&Editor::actorCommand>},
    {componentVerbs, forward<&Editor::componentCommand>},
    {openFileVerbs, openFileVerb},
    {classVerbs, forward<&Editor::classCommand>},
    {editScriptVerbs, editScriptVerb},
    {compileScriptsVerbs, compileScriptsVerb},
    {workspaceVerbs, forward<&Editor::workspaceCommand>},
    {builderSelectVerbs, builderVerb},
    {newVerbs, newVerb},
    {saveVerbs, saveVerb},
    {saveAsVerbs, saveAsVerb},
    {playVerbs, playVerb},
    {historyVerbs, historyVerb},
    {selectVerbs, selectVerb},
    {moveVerbs, forward<&Editor::levelEditCommand>},
    {setVerbs, setVerb},
    {actorEditVerbs, forward<&Editor::levelEditCommand>},
    {brushBuildVerbs, forwardRest<&Editor::buildBrushCommand>},
    {brushFileVerbs, forward<&Editor::levelEditCommand>},
    {brushEditVerbs, forward<&Editor::brushEditCommand>},
    {pathsVerbs, forwardRest<&Editor::pathsCommand>},
    {polySelectVerbs, forwardRest<&Editor::polySelectCommand>},
    {textureToolVerbs, forward<&Editor::textureCommand>},
    {surfaceEditVerbs, forward<&Editor::levelEditCommand>},
    {gridVerbs, gridVerb},
    {rotGridVerbs, rotGridVerb},
    {bspOptionsVerbs, bspOptionsVerb},
    {surfaceVerbs, forward<&Editor::surfaceCommand>},
    {textureVerbs, textureVerb},
    {applyTextureVerbs, applyTextureVerb},
    {cameraVerbs, cameraVerb},
    {zoomVerbs, zoomVerb},
    {tabVerbs, tabVerb},
};

} // namespace

std::span<const VerbRow> verbTable() {
    return rows;
}

} // namespace hv::editor
