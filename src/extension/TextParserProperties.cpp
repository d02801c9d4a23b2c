/*
 * Copies the text parser's script properties into a plain TextParserState and back, so that
 * parsing can work on ordinary C++ values. A caller reads the state, lets a parsing step change it
 * and then writes it back; nothing is remembered here between the two calls. Both directions cover
 * the same set of properties, so a field added to one function has to be added to the other, or
 * its change is lost.
 */
#include "extension/TextParserProperties.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/ScriptStrings.h"

#include <string>

namespace hv::extension {

namespace {

namespace off = offsets;

std::string stringAt(const UObject& parser, uint64_t slot) {
    return scriptStringValue(parser, slot);
}

// Assigns into the string the property already holds; when scriptStringAt gives null, the value is
// dropped without a report.
void setStringAt(UObject& parser, uint64_t slot, const std::string& value) {
    if (std::string* text = scriptStringAt(parser, slot))
        *text = value;
}

// Entry i belongs to email[i], the order in which parseTag stores the pieces of an EMAIL tag. The
// loops below run to email.size(), so the table needs at least that many entries.
const uint64_t* const emailSlots[] = {
    &off::HalvanTextParser::lastEmailName, &off::HalvanTextParser::lastEmailSubject,
    &off::HalvanTextParser::lastEmailFrom, &off::HalvanTextParser::lastEmailTo,
    &off::HalvanTextParser::lastEmailCC};
const uint64_t* const fileSlots[] = {&off::HalvanTextParser::lastFileName,
                                     &off::HalvanTextParser::lastFileDescription};

} // namespace

TextParserState readParserState(const UObject& parser) {
    TextParserState state;
    state.textPos = scriptValueAt<int32_t>(parser, off::HalvanTextParser::textPos);
    state.tagEndPos = scriptValueAt<int32_t>(parser, off::HalvanTextParser::tagEndPos);
    state.lastText = stringAt(parser, off::HalvanTextParser::lastText);
    state.lastTag = scriptValueAt<uint8_t>(parser, off::HalvanTextParser::lastTag);
    state.lastName = scriptValueAt<Name>(parser, off::HalvanTextParser::lastName);
    state.lastColor = scriptValueAt<TextColor>(parser, off::HalvanTextParser::lastColor);
    state.defaultColor = scriptValueAt<TextColor>(parser, off::HalvanTextParser::DefaultColor);
    state.paragraphStarted = scriptBoolAt(parser, off::HalvanTextParser::bParagraphStarted);
    state.playerName = stringAt(parser, off::HalvanTextParser::PlayerName);
    state.playerFirstName = stringAt(parser, off::HalvanTextParser::playerFirstName);
    for (size_t i = 0; i < state.email.size(); ++i)
        state.email[i] = stringAt(parser, *emailSlots[i]);
    for (size_t i = 0; i < state.file.size(); ++i)
        state.file[i] = stringAt(parser, *fileSlots[i]);
    return state;
}

// Writes back every field that readParserState takes, changed or not, so a property altered
// between the two calls returns to its earlier value.
void writeParserState(UObject& parser, const TextParserState& state) {
    setScriptValueAt(parser, off::HalvanTextParser::textPos, state.textPos);
    setScriptValueAt(parser, off::HalvanTextParser::tagEndPos, state.tagEndPos);
    setStringAt(parser, off::HalvanTextParser::lastText, state.lastText);
    setScriptValueAt(parser, off::HalvanTextParser::lastTag, state.lastTag);
    setScriptValueAt(parser, off::HalvanTextParser::lastName, state.lastName);
    setScriptValueAt(parser, off::HalvanTextParser::lastColor, state.lastColor);
    setScriptValueAt(parser, off::HalvanTextParser::DefaultColor, state.defaultColor);
    setScriptValueAt<uint32_t>(parser, off::HalvanTextParser::bParagraphStarted,
                               state.paragraphStarted ? 1 : 0);
    setStringAt(parser, off::HalvanTextParser::PlayerName, state.playerName);
    setStringAt(parser, off::HalvanTextParser::playerFirstName, state.playerFirstName);
    for (size_t i = 0; i < state.email.size(); ++i)
        setStringAt(parser, *emailSlots[i], state.email[i]);
    for (size_t i = 0; i < state.file.size(); ++i)
        setStringAt(parser, *fileSlots[i], state.file[i]);
}

} // namespace hv::extension
