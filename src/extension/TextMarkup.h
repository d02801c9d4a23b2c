#pragma once

#include "core/Name.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The markup of the game's texts, read token by token: runs of plain text, and tags in angle brackets that
// carry paragraph, emphasis and layout marks, colours, names, notes, goals, the player's name and the
// headers of e-mails and files. The state is a plain copy of the parser's script properties, so the
// reading is independent of the objects that hold it.
namespace hv::extension {

// Four bytes in the order R, G, B, A, as the script struct Color lays them out.
struct TextColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const TextColor&) const = default;
};

// The tag codes the scripts act on.
namespace tagCode {
inline constexpr uint8_t text = 0;
inline constexpr uint8_t file = 1;
inline constexpr uint8_t email = 2;
inline constexpr uint8_t playerName = 9;
inline constexpr uint8_t playerFirstName = 10;
inline constexpr uint8_t defaultColor = 15;
inline constexpr uint8_t color = 16;
inline constexpr uint8_t paragraph = 18;
inline constexpr uint8_t graphic = 25;
inline constexpr uint8_t font = 26;
inline constexpr uint8_t label = 27;
inline constexpr uint8_t none = 30;
} // namespace tagCode

struct TextParserState {
    int32_t textPos = 0;
    int32_t tagEndPos = 0;
    std::string lastText;
    uint8_t lastTag = tagCode::none;
    Name lastName;
    TextColor lastColor;
    TextColor defaultColor;
    bool paragraphStarted = false;
    std::string playerName;
    std::string playerFirstName;
    // Name, subject, from, to and CC of the last EMAIL tag.
    std::array<std::string, 5> email;
    // Name and description of the last FILE tag.
    std::array<std::string, 2> file;
};

// The pieces between commas: every comma splits, nothing is trimmed, an empty string gives one empty piece.
std::vector<std::string> splitAtCommas(std::string_view text);

// Reads "R,G,B" into the colour, each piece clamped to 0..255, alpha 255; false when fewer than three
// pieces are given.
bool parseColorList(std::string_view text, TextColor& color);

// Interprets a tag's content (the text between the angle brackets) into the state; false when the tag is
// not recognised or its argument is unsuitable, the state then unchanged.
bool parseTag(TextParserState& state, std::string_view content);

// Reads the token of the text at textPos (0 when negative) into the state; false at the end of the text.
bool nextToken(TextParserState& state, std::string_view text);

// Moves textPos behind the first label tag of that name, letter case ignored; true when one was found.
bool seekLabel(TextParserState& state, std::string_view text, std::string_view label);

// True when only white space follows the position (0 when negative).
bool onlyWhiteSpaceFrom(std::string_view text, int32_t pos);

} // namespace hv::extension
