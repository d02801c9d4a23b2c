#pragma once

// The verbs of the level part, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "open", "openfile", "new", "save", "saveas" and "play".
void registerMapFileVerbs(VerbTable& verbs, Editor& editor);
// "undo" and "redo".
void registerHistoryVerbs(VerbTable& verbs, Editor& editor);
// "texture" and "applytexture".
void registerTextureVerbs(VerbTable& verbs, Editor& editor);
// "move", "moveto", "rotate", "add", "duplicate" and "delete".
void registerActorVerbs(VerbTable& verbs, Editor& editor);
// "cube", "cylinder", "sheet", "csgadd", "csgsubtract", "addspecial", "intersect", "deintersect" and
// "addmover".
void registerBrushVerbs(VerbTable& verbs, Editor& editor);
// "rebuild", "rebuildgeometry", "rebuildbsp" and "light".
void registerBuildVerbs(VerbTable& verbs, Editor& editor);
// "surfpan", "surfpanabs", "surfscale", "surfrotate", "surfalign", "surfflags" and "surfdetail".
void registerSurfaceVerbs(VerbTable& verbs, Editor& editor);
// "brushexport" and "brushimport".
void registerBrushFileVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
