/*
 * Interprets the inside of one markup tag, without its angle brackets, and records the outcome in
 * a TextParserState. The content is split at its first equals sign into a name, compared without
 * regard to case, and an argument. Plain tags are looked up in a table, while the others fill the
 * text, colour, file, email or name fields before their code goes into lastTag. A refused tag
 * returns false and leaves the state as it was.
 */
#include "extension/TextMarkup.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace hv::extension {

namespace {

// The tags that take no argument; a constant table, not state.
const std::unordered_map<std::string, uint8_t>& fixedTags() {
    // Keys are in capitals because parseTag upper-cases the name before the lookup. The number for
    // P has to equal tagCode::paragraph, or P no longer sets paragraphStarted.
    static const std::unordered_map<std::string, uint8_t> tags = {
        {"P", 18},    {"B", 19},      {"/B", 20},      {"U", 21},  {"/U", 22},     {"I", 23},    {"/I", 24},
        {"JC", 12},   {"JL", 13},     {"JR", 14},      {"NP", 11}, {"NOTE", 3},    {"/NOTE", 4}, {"GOAL", 5},
        {"/GOAL", 6}, {"COMMENT", 7}, {"/COMMENT", 8}, {"/C", 17}, {"/COLOR", 17},
    };
    return tags;
}

// A base-10 integer as strtol reads it (leading white space, a sign, digits up to the first other byte),
// taken as 32 bits and clamped to a colour channel.
uint8_t colorChannel(const std::string& piece) {
    const long long value = std::strtoll(piece.c_str(), nullptr, 10);
    // Thus "300" gives 255, "-5" gives 0, and a piece without leading digits, such as "abc", also
    // gives 0.
    const long long clamped = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
    return static_cast<uint8_t>(std::clamp<long long>(clamped, 0, 255));
}

} // namespace

// Empty pieces are kept: "a,,b" gives "a", "" and "b". Even an empty text yields one empty piece,
// which is why parseTag can read pieces[0] without a check.
std::vector<std::string> splitAtCommas(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// With fewer than three pieces color stays untouched; pieces after the third are ignored.
// "10,300,-5" becomes 10, 255, 0 with alpha 255.
bool parseColorList(std::string_view text, TextColor& color) {
    const std::vector<std::string> pieces = splitAtCommas(text);
    if (pieces.size() < 3)
        return false;
    color = {colorChannel(pieces[0]), colorChannel(pieces[1]), colorChannel(pieces[2]), 255};
    return true;
}

bool parseTag(TextParserState& state, std::string_view content) {
    const size_t equals = content.find('=');
    const bool hasArgument = equals != std::string_view::npos;
    const std::string name = upperCopy(content.substr(0, equals));
    const std::string_view argument = hasArgument ? content.substr(equals + 1) : std::string_view();

    // A table tag written with an equals sign, such as "B=1", skips the lookup and ends up
    // refused.
    if (!hasArgument) {
        const auto fixed = fixedTags().find(name);
        if (fixed != fixedTags().end()) {
            state.lastTag = fixed->second;
            if (fixed->second == tagCode::paragraph)
                state.paragraphStarted = true;
            return true;
        }
    }
    if (name == "PLAYERNAME") {
        state.lastTag = tagCode::playerName;
        state.lastText = state.playerName;
        return true;
    }
    if (name == "PLAYERFIRSTNAME") {
        state.lastTag = tagCode::playerFirstName;
        state.lastText = state.playerFirstName;
        return true;
    }
    if (name == "DC" || name == "C" || name == "COLOR") {
        TextColor color;
        if (!parseColorList(argument, color))
            return false;
        state.lastColor = color;
        if (name == "DC") {
            state.defaultColor = color;
            state.lastTag = tagCode::defaultColor;
        } else {
            state.lastTag = tagCode::color;
        }
        return true;
    }
    if (name == "FILE") {
        const std::vector<std::string> pieces = splitAtCommas(argument);
        state.file[0] = pieces[0];
        std::string description;
        // Commas inside the description are put back: "a.txt,one,two" gives file[0] "a.txt" and
        // file[1] "one,two".
        for (size_t i = 1; i < pieces.size(); ++i)
            description += (i > 1 ? "," : "") + pieces[i];
        state.file[1] = description;
        state.lastTag = tagCode::file;
        return true;
    }
    if (name == "EMAIL") {
        const std::vector<std::string> pieces = splitAtCommas(argument);
        // Slots without a piece are emptied, so nothing from an earlier email tag lingers; surplus
        // pieces are dropped.
        for (size_t i = 0; i < state.email.size(); ++i)
            state.email[i] = i < pieces.size() ? pieces[i] : std::string();
        state.lastTag = tagCode::email;
        return true;
    }
    const uint8_t nameTag = name == "GRAPHIC" ? tagCode::graphic
                            : name == "FONT"  ? tagCode::font
                            : name == "LABEL" ? tagCode::label
                                              : tagCode::none;
    if (nameTag != tagCode::none) {
        state.lastName = argument.empty() ? Name() : Name(argument);
        state.lastTag = nameTag;
        return true;
    }
    return false;
}

} // namespace hv::extension
