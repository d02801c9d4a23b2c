#pragma once

#include "editor/commands/VerbTable.h"
#include "editor/rebuild/PathOperations.h"

#include <string>

namespace hv::editor {

class Document;
class Editor;

// "paths" with its word ("define", "undefine", "build", "remove", "show", "hide") and an optional number,
// 1 when absent: the navigation operations on the open level, with the actors' regions given back while
// they run. Leaves "paths <word>: <count>", or "paths <word> failed: " and why, in the status and on
// standard error.
bool pathsCommand(Document& document, const PathOperations& operations, const std::string& rest);

// "paths", through the editor's path operations.
void registerPathsVerbs(VerbTable& verbs, Editor& editor);

} // namespace hv::editor
