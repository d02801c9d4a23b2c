#pragma once

// The verbs of the selection part, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "select", "builder" and "set".
void registerSelectionVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
