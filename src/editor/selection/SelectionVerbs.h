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

} // namespace hv::editor
