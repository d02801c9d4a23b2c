#pragma once

#include <functional>

namespace hv::editor {

class Editor;

// Runs one command's body. A standard exception ends it as a failed command: a transaction the body
// opened is cancelled, the status becomes "error: " + message, which also goes to standard error, and
// the run's error count goes up (the exit status becomes 1).
bool runGuarded(Editor& editor, const std::function<bool()>& body);

} // namespace hv::editor
