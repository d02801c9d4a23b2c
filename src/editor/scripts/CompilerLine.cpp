// Reading the compiler's result lines. The pattern is matched by hand rather than with a regular
// expression: the library's matcher recurses once per character and overflows the stack on the long
// lines an #exec directive can produce.
#include "editor/scripts/ScriptWorkspace.h"

#include "core/UClass.h"

#include <algorithm>

#include <cstdint>
#include <limits>

namespace hv::editor {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Found { None, Match, TooLarge };

// Reads "(digits) : Error, " or "(digits) : Warning, " starting with the '(' at `open`.
Found matchAt(std::string_view line, size_t open, CompilerLineMatch& match) {
    size_t at = open + 1;
    int64_t number = 0;
    bool tooLarge = false;
    for (; at < line.size() && isDigit(line[at]); ++at) {
        number = number * 10 + (line[at] - '0');
        if (number > std::numeric_limits<int32_t>::max()) {
            tooLarge = true;
            number = 0;
        }
    }
    if (at == open + 1)
        return Found::None;
    const std::string_view rest = line.substr(at);
    for (const char* kind : {"Error", "Warning"}) {
        const std::string lead = std::string(") : ") + kind + ", ";
        if (!rest.starts_with(lead))
            continue;
        if (tooLarge)
            return Found::TooLarge;
        match = {std::string(line.substr(0, open)), static_cast<int32_t>(number), kind[0] == 'E',
                 std::string(rest.substr(lead.size()))};
        return Found::Match;
    }
    return Found::None;
}

} // namespace

std::optional<CompilerLineMatch> matchCompilerLine(std::string_view line) {
    if (line.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    // The file part takes as much of the line as it can, so the last occurrence is the match.
    for (size_t open = line.rfind('('); open != std::string_view::npos;) {
        CompilerLineMatch match;
        const Found found = matchAt(line, open, match);
        if (found == Found::Match)
            return match;
        if (found == Found::TooLarge || open == 0)
            return std::nullopt;
        open = line.rfind('(', open - 1);
    }
    return std::nullopt;
}

void ScriptWorkspace::parseCompilerLine(const std::string& line, const FileMap& files) {
    if (line.starts_with("Parsing ") || line.starts_with("Compiling "))
        return;
    Message result{line, nullptr, 0, false};
    if (std::optional<CompilerLineMatch> match = matchCompilerLine(line)) {
        const auto file = files.find(match->file);
        result.sourceClass = file == files.end() ? nullptr : file->second;
        int64_t number = match->line;
        if (const auto offset = lineOffsets.find(result.sourceClass); result.sourceClass && offset != lineOffsets.end())
            number += offset->second;
        result.line = static_cast<int32_t>(std::min<int64_t>(number, std::numeric_limits<int32_t>::max()));
        result.isError = match->isError;
        if (result.sourceClass)
            result.text = result.sourceClass->name.str() + "(" + std::to_string(result.line) + ") : " +
                          (match->isError ? "Error" : "Warning") + ", " + match->message;
    } else {
        result.isError = line.find("Error") != std::string::npos || line.find("Failure") != std::string::npos;
    }
    results_.push_back(std::move(result));
}

void ScriptWorkspace::addMessage(std::string text, bool isError) {
    results_.push_back({std::move(text), nullptr, 0, isError});
}

} // namespace hv::editor
