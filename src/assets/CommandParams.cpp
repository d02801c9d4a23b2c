/*
 * Reads words and KEY=value parameters out of an asset command line. takeCommandWord moves a
 * cursor over the leading words; the parameter functions instead search the text they are given
 * from its start through findParam, so they can be called in any order and do not consume
 * anything. A value is then cut or converted from the text that follows the key.
 */
#include "assets/CommandParams.h"

#include "core/AsciiCase.h"
#include "vm/interpreter/ValueConversions.h"

#include <cctype>

namespace hv::compiler {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Wider than isBlank: a comma or a line end closes an unquoted value but is not skipped between
// command words.
bool endsBareValue(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ',';
}

void skipBlanks(std::string_view& cursor) {
    while (!cursor.empty() && isBlank(cursor.front()))
        cursor.remove_prefix(1);
}

} // namespace

bool findParam(std::string_view text, std::string_view key, std::string_view& rest) {
    if (text.size() < key.size())
        return false;
    // The scan has no notion of word starts. With the key "FILE=" and the text "XFILE=a FILE=b" it
    // matches at position 1, and rest becomes "a FILE=b".
    for (size_t p = 0; p + key.size() <= text.size(); ++p) {
        if (equalsIgnoreCase(text.substr(p, key.size()), key)) {
            rest = text.substr(p + key.size());
            return true;
        }
    }
    return false;
}

bool takeCommandWord(std::string_view& cursor, std::string_view word) {
    skipBlanks(cursor);
    if (cursor.size() < word.size() || !equalsIgnoreCase(cursor.substr(0, word.size()), word))
        return false;
    // Without this test "MESH" would be taken from "MESHMAP SCALE". The cast is needed because
    // std::isalnum is undefined for negative char values.
    if (cursor.size() > word.size() && std::isalnum(static_cast<unsigned char>(cursor[word.size()])))
        return false;
    cursor.remove_prefix(word.size());
    skipBlanks(cursor);
    return true;
}

bool parseStringParam(std::string_view text, std::string_view key, std::string& out) {
    std::string_view rest;
    if (!findParam(text, key, rest))
        return false;
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        // Without a closing quote, find gives npos and substr takes all that is left. Blanks and
        // commas inside the quotes belong to the value.
        out = rest.substr(0, rest.find('"'));
        return true;
    }
    size_t end = 0;
    while (end < rest.size() && !endsBareValue(rest[end]))
        ++end;
    out = rest.substr(0, end);
    return true;
}

bool parseIntParam(std::string_view text, std::string_view key, int32_t& out) {
    std::string_view rest;
    if (!findParam(text, key, rest))
        return false;
    // The whole remainder is handed over and the conversion stops by itself: "64 ANTIALIAS=1"
    // gives 64.
    out = vm::stringToInt(std::string(rest));
    return true;
}

bool parseFloatParam(std::string_view text, std::string_view key, float& out) {
    std::string_view rest;
    if (!findParam(text, key, rest))
        return false;
    out = vm::stringToFloat(std::string(rest));
    return true;
}

bool parseByteParam(std::string_view text, std::string_view key, uint8_t& out) {
    std::string_view rest;
    if (!findParam(text, key, rest))
        return false;
    out = static_cast<uint8_t>(vm::stringToInt(std::string(rest)));
    // A result of 0 is ambiguous, so the first character decides: "256" stores 0 and returns true,
    // while "abc" stores 0 and returns false.
    return out != 0 || (!rest.empty() && rest.front() >= '0' && rest.front() <= '9');
}

bool parseBoolParam(std::string_view text, std::string_view key, bool& out) {
    std::string value;
    if (!parseStringParam(text, key, value))
        return false;
    // The whole value must match, so "10" is false; quoted values work too, since parseStringParam
    // has removed the quotes.
    out = equalsIgnoreCase(value, "On") || equalsIgnoreCase(value, "True") || equalsIgnoreCase(value, "1");
    return true;
}

} // namespace hv::compiler
