#pragma once

// The script workspace's verbs, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "newclass", "exportscripts" and "savepackage".
void registerWorkspaceVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
