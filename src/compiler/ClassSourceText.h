#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv::compiler {

// The first position of the word in the text, ASCII letters compared without case; -1 when absent.
int64_t findIgnoreCase(std::string_view text, std::string_view word);

// From the position, blanks and tabs skipped, the characters up to the next blank, tab or the end; empty
// when the position is past the end.
std::string wordAfter(std::string_view text, int64_t position);

// The lines of a text ending with CR LF, LF or a lone CR. A last line without an ending counts; an ending
// at the very end adds no empty line.
std::vector<std::string_view> splitSourceLines(std::string_view text);

} // namespace hv::compiler
