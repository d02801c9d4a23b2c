#pragma once

// The verbs of the selection part, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "select", "builder" and "set".
void registerSelectionVerbs(VerbTable& verbs, Editor& editor);
// "selectall", "selectnone", "selectinvert", "selectclass", "selectadd", "selecttoggle", "boxselect",
// "addat", "hide" and "unhide".
void registerActorCommandVerbs(VerbTable& verbs, Editor& editor);
// "copy", "cut", "paste", "exportt3d" and "importt3d": actors as T3D text on the clipboard and in files.
void registerClipboardVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
