#pragma once

// The colouring scanner of the script editor: one line at a time from the state its start was in, so that
// any visible line can be coloured without scanning the lines above it.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace hv::editor {

enum class ScriptSpanKind { Comment, DoubleQuoted, SingleQuoted, Number, Directive, Keyword };

// A coloured run of a line, [begin, end) in bytes from the line's start.
struct ScriptSpan {
    size_t begin = 0;
    size_t end = 0;
    ScriptSpanKind kind = ScriptSpanKind::Comment;

    bool operator==(const ScriptSpan&) const = default;
};

// Scans one line (without its line feed) that starts inside a block comment or not. Appends the line's
// spans in order when `spans` is given; returns whether the line ends inside a block comment.
bool scanScriptLine(std::string_view line, bool startsInComment, std::vector<ScriptSpan>* spans);

// The lower-case keywords of the script language; built on first use.
const std::unordered_set<std::string>& scriptKeywords();

} // namespace hv::editor
