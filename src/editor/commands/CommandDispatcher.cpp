/*
 * A table row wins over the fallback, and its result is final even when false; the fallback sees
 * only verbs without a row, and only a verb nobody takes sets a status here.
 */
#include "editor/commands/CommandDispatcher.h"

namespace hv::editor {

bool CommandDispatcher::dispatch(const CommandLine& line, const StatusSink& setStatus) const {
    if (const VerbRow* row = verbs_.find(line.verb))
        return row->handler(line);
    bool result = false;
    if (fallback_ && fallback_(line, result))
        return result;
    setStatus("unknown command " + line.verb);
    return false;
}

} // namespace hv::editor
