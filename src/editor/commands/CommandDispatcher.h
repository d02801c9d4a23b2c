#pragma once

#include "editor/commands/VerbTable.h"

#include <functional>
#include <string>

namespace hv::editor {

// The command language's dispatcher: the verb table its modules fill, and the content handler asked
// last for a verb no row takes.
class CommandDispatcher {
public:
    // Takes a verb no row takes: whether it took it, with the command's result in `result`.
    using FallbackHandler = std::function<bool(const CommandLine& line, bool& result)>;

    VerbTable& verbs() { return verbs_; }
    const VerbTable& verbs() const { return verbs_; }
    void setFallback(FallbackHandler handler) { fallback_ = std::move(handler); }

    // Where a failed dispatch puts its status line (the document's status).
    using StatusSink = std::function<void(const std::string& status)>;

    // Carries out one parsed line; a verb nobody takes fails with "unknown command <verb>" as the
    // status.
    bool dispatch(const CommandLine& line, const StatusSink& setStatus) const;

private:
    VerbTable verbs_;
    FallbackHandler fallback_;
};

} // namespace hv::editor
