#pragma once

// The verbs of the editor window, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "tab".
void registerUiVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
