#pragma once

#include "editor/commands/VerbTable.h"

namespace hv::editor {

class Document;

// "polyselect" and "texusers".
void registerSurfaceSelectVerbs(VerbTable& verbs, Document& document);

} // namespace hv::editor
