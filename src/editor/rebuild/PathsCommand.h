#pragma once

#include "editor/commands/VerbTable.h"
#include "editor/rebuild/PathOperations.h"

#include <string>

namespace hv::editor {

class Document;

// "paths" with its word ("define", "undefine", "build", "remove", "show", "hide") and an optional number,
// 1 when absent: the navigation operations on the open level, with the actors' regions given back while
// they run. Leaves "paths <word>: <count>", or "paths <word> failed: " and why, in the status and on
// standard error.
bool pathsCommand(Document& document, const PathOperations& operations, const std::string& rest);

// "paths", through the editor's path operations (read at each command: the editor may replace them).
void registerPathsVerbs(VerbTable& verbs, Document& document, const PathOperations& operations);

} // namespace hv::editor
