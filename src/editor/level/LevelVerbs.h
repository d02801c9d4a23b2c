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

} // namespace hv::editor
