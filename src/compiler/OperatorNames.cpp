/*
 * Builds the object name of an operator function by spelling each character of its symbol as a
 * word and appending its parameter types, which lets overloads of one symbol have different names.
 */
#include "compiler/Declarations.h"

#include "compiler/ReservedWords.h"
#include "core/UClass.h"

#include <array>

namespace hv::compiler {

namespace {

// Words of the punctuation characters 0x20..0x7F; letters, digits and '_' stand for themselves.
constexpr std::array<std::pair<char, const char*>, 33> punctuationWords{{
    {' ', "Spc"},         {'!', "Not"},        {'"', "DoubleQuote"}, {'#', "Pound"},
    {'$', "Concat"},      {'%', "Percent"},    {'&', "And"},         {'\'', "SingleQuote"},
    {'(', "OpenParen"},   {')', "CloseParen"}, {'*', "Multiply"},    {'+', "Add"},
    {',', "Comma"},       {'-', "Subtract"},   {'.', "Dot"},         {'/', "Divide"},
    {':', "Colon"},       {';', "Semicolon"},  {'<', "Less"},        {'=', "Equal"},
    {'>', "Greater"},     {'?', "Question"},   {'@', "At"},          {'[', "OpenBracket"},
    {'\\', "Backslash"},  {']', "CloseBracket"}, {'^', "Xor"},       {'`', "Not"},
    {'{', "OpenBrace"},   {'|', "Or"},         {'}', "CloseBrace"},  {'~', "Complement"},
    {'\x7F', "Or"},
}};

// One character strings of the letters, digits and '_', indexed by code.
const std::array<char[2], 128>& selfWords() {
    // Filled once and kept for the rest of the program, so a view of an entry stays valid after
    // the call. The zero behind each character is what string_view measures the length by.
    static const std::array<char[2], 128> words = [] {
        std::array<char[2], 128> table{};
        for (int c = 0; c < 128; ++c) {
            table[static_cast<size_t>(c)][0] = static_cast<char>(c);
            table[static_cast<size_t>(c)][1] = '\0';
        }
        return table;
    }();
    return words;
}

// Object and struct parameters go by the name of their class or struct, which keeps overloads on
// two struct types apart.
std::string parameterWord(const PropertyType& type) {
    if (type.kind == TypeCode::Object && type.object)
        return type.object->name.str();
    if (type.kind == TypeCode::Struct && type.object)
        return type.object->name.str();
    return typeName(static_cast<uint32_t>(type.kind));
}

} // namespace

std::string_view operatorCharacterWord(char c) {
    // The cast makes the range check independent of whether char is signed.
    auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7F)
        return {};
    for (const auto& [symbol, word] : punctuationWords) {
        if (symbol == c)
            return word;
    }
    // Reached just by letters, digits and '_', because the table covers the other codes in the
    // range.
    return selfWords()[code];
}

// The symbol == with two parameters of a struct named Vector gives EqualEqual_VectorVector, and a
// prefix - with one gives Subtract_PreVector. Without parameters the name ends after the symbol's
// words, with neither underscore nor Pre. One character without a word makes the whole result
// empty.
std::string operatorObjectName(std::string_view symbol, bool preOperator,
                               const std::vector<PropertyType>& parameters) {
    std::string name;
    for (char c : symbol) {
        std::string_view word = operatorCharacterWord(c);
        if (word.empty())
            return {};
        name += word;
    }
    if (!parameters.empty()) {
        name += '_';
        if (preOperator)
            name += "Pre";
        for (const PropertyType& type : parameters)
            name += parameterWord(type);
    }
    return name;
}

} // namespace hv::compiler
