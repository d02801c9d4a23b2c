#pragma once

// The verbs of the viewports part, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Editor;

// "viewmode", "viewkind", "maximize", "showpaths", "showicons", "camera" and "zoom".
void registerViewVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
