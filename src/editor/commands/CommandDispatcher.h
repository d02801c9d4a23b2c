#pragma once

#include "editor/commands/VerbTable.h"

#include <functional>
#include <string>

namespace hv::editor {

class Document;
class Editor;

// The command language's dispatcher: the verb table its modules fill, and the content handler asked
// last for a verb no row takes.
class CommandDispatcher {
public:
    // Takes a verb no row takes: whether it took it, with the command's result in `result`.
    using FallbackHandler = std::function<bool(const CommandLine& line, bool& result)>;

    VerbTable& verbs() { return verbs_; }
    const VerbTable& verbs() const { return verbs_; }
    void setFallback(FallbackHandler handler) { fallback_ = std::move(handler); }

    // Carries out one parsed line; a verb nobody takes fails with "unknown command <verb>" as the
    // document's status.
    bool dispatch(const CommandLine& line, Document& document) const;

private:
    VerbTable verbs_;
    FallbackHandler fallback_;
};

// Runs one command's body. A standard exception ends it as a failed command: a transaction the body
// opened is cancelled, the status becomes "error: " + message, which also goes to standard error, and
// the run's error count goes up (the exit status becomes 1).
bool runGuarded(Editor& editor, const std::function<bool()>& body);

} // namespace hv::editor
