/*
 * Cuts marked-up text into tokens, one per call, with textPos carrying the place from call to
 * call. A token is either a run of text or a single tag, which parseTag interprets. Text is
 * skipped until a paragraph tag has set paragraphStarted. For "<P>Hi<B>" the first call gives "Hi"
 * and stops at 5, the second gives the B tag and stops at 8, and the third returns false.
 */
#include "extension/TextMarkup.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <climits>
#include <string>

namespace hv::extension {

namespace {

size_t startOf(std::string_view text, int32_t pos) {
    return pos < 0 ? 0 : std::min<size_t>(static_cast<size_t>(pos), text.size());
}

} // namespace

bool nextToken(TextParserState& state, std::string_view text) {
    // Positions are 32-bit script integers; a longer text is read only as far as they reach.
    const size_t length = std::min<size_t>(text.size(), INT32_MAX);
    size_t pos = startOf(text, state.textPos);
    state.lastTag = tagCode::none;
    state.lastText.clear();
    if (pos >= length) {
        state.textPos = static_cast<int32_t>(length);
        return false;
    }
    std::string collected;
    bool haveText = false;
    while (pos < length) {
        const char c = text[pos];
        if (c == '<') {
            // The tag ends the text run and stays unread, so the next call starts on it.
            if (haveText)
                break;
            const size_t close = text.find('>', pos + 1);
            const size_t contentEnd = close == std::string_view::npos || close >= length ? length : close;
            const size_t next = contentEnd == length ? length : contentEnd + 1;
            const bool wasParagraph = state.paragraphStarted;
            // An unknown tag is still consumed and returned as a token with code none, so parsing
            // moves on. Without a closing bracket, the tag takes the rest of the text.
            if (!parseTag(state, text.substr(pos + 1, contentEnd - pos - 1)))
                state.lastTag = tagCode::none;
            state.tagEndPos = static_cast<int32_t>(next);
            if (state.lastTag == tagCode::paragraph && !wasParagraph) {
                // The opening paragraph tag joins the token that follows it.
                pos = next;
                continue;
            }
            state.textPos = static_cast<int32_t>(next);
            return true;
        }
        if (state.paragraphStarted) {
            collected += c == '\r' || c == '\n' ? ' ' : c;
            haveText = true;
            state.lastTag = tagCode::text;
        }
        ++pos;
    }
    state.lastText = std::move(collected);
    state.textPos = static_cast<int32_t>(pos);
    return true;
}

// Places textPos just behind the first matching label tag, ignoring case; on failure the state is
// unchanged. In "ab<Label=x>cd", label "X" gives 2 + 9 = 11.
bool seekLabel(TextParserState& state, std::string_view text, std::string_view label) {
    const std::string key = upperCopy("<LABEL=" + std::string(label) + ">");
    const size_t found = upperCopy(text).find(key);
    if (found == std::string::npos || found + key.size() > INT32_MAX)
        return false;
    state.textPos = static_cast<int32_t>(found + key.size());
    return true;
}

bool onlyWhiteSpaceFrom(std::string_view text, int32_t pos) {
    for (size_t i = startOf(text, pos); i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    }
    return true;
}

} // namespace hv::extension
