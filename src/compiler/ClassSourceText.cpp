/*
 * Small text helpers for reading class sources without a lexer. The lines returned by
 * splitSourceLines are views into the caller's text, which must outlive them.
 */
#include "compiler/ClassSourceText.h"

#include "core/AsciiCase.h"

namespace hv::compiler {

int64_t findIgnoreCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size())
        return -1;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (equalsIgnoreCase(text.substr(at, word.size()), word))
            return static_cast<int64_t>(at);
    }
    return -1;
}

std::string wordAfter(std::string_view text, int64_t position) {
    if (position < 0 || static_cast<uint64_t>(position) >= text.size())
        return {};
    size_t start = static_cast<size_t>(position);
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    size_t end = start;
    // Only a blank or tab ends the word, so punctuation stays attached: "Foo;" comes back with its
    // semicolon.
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    return std::string(text.substr(start, end - start));
}

std::vector<std::string_view> splitSourceLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.push_back(text.substr(start, at - start));
        // CR LF is stepped over as one ending; otherwise "a\r\nb" would give an empty line between
        // a and b.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace hv::compiler
