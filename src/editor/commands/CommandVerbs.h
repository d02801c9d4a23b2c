#pragma once

// The verbs the dispatcher carries out itself, registered with its verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "grid", "rotgrid" and "bspoptions".
void registerSettingsVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
