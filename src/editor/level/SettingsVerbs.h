#pragma once

// The document's settings verbs, registered with the dispatcher's verb table.
#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Document;

// "grid", "rotgrid" and "bspoptions".
void registerSettingsVerbs(VerbTable& verbs, Document& document);

} // namespace hv::editor
