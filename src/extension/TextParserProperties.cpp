#include "extension/TextParserProperties.h"

#include "core/UObject.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"
#include "world/ScriptStrings.h"

#include <string>

namespace hv::extension {

namespace {

namespace off = offsets;

uint64_t at(int64_t slot) {
    return static_cast<uint64_t>(slot);
}

std::string stringAt(const UObject& parser, int64_t slot) { return scriptStringValue(parser, at(slot)); }

void setStringAt(UObject& parser, int64_t slot, const std::string& value) {
    if (std::string* text = scriptStringAt(parser, at(slot)))
        *text = value;
}

const int64_t* const emailSlots[] = {&off::HalvanTextParser_lastEmailName,
                                     &off::HalvanTextParser_lastEmailSubject,
                                     &off::HalvanTextParser_lastEmailFrom, &off::HalvanTextParser_lastEmailTo,
                                     &off::HalvanTextParser_lastEmailCC};
const int64_t* const fileSlots[] = {&off::HalvanTextParser_lastFileName,
                                    &off::HalvanTextParser_lastFileDescription};

} // namespace

TextParserState readParserState(const UObject& parser) {
    TextParserState state;
    state.textPos = scriptValueAt<int32_t>(parser, at(off::HalvanTextParser_textPos));
    state.tagEndPos = scriptValueAt<int32_t>(parser, at(off::HalvanTextParser_tagEndPos));
    state.lastText = stringAt(parser, off::HalvanTextParser_lastText);
    state.lastTag = scriptValueAt<uint8_t>(parser, at(off::HalvanTextParser_lastTag));
    state.lastName = scriptValueAt<Name>(parser, at(off::HalvanTextParser_lastName));
    state.lastColor = scriptValueAt<TextColor>(parser, at(off::HalvanTextParser_lastColor));
    state.defaultColor = scriptValueAt<TextColor>(parser, at(off::HalvanTextParser_DefaultColor));
    state.paragraphStarted = scriptBoolAt(parser, at(off::HalvanTextParser_bParagraphStarted));
    state.playerName = stringAt(parser, off::HalvanTextParser_PlayerName);
    state.playerFirstName = stringAt(parser, off::HalvanTextParser_playerFirstName);
    for (size_t i = 0; i < state.email.size(); ++i)
        state.email[i] = stringAt(parser, *emailSlots[i]);
    for (size_t i = 0; i < state.file.size(); ++i)
        state.file[i] = stringAt(parser, *fileSlots[i]);
    return state;
}

void writeParserState(UObject& parser, const TextParserState& state) {
    setScriptValueAt(parser, at(off::HalvanTextParser_textPos), state.textPos);
    setScriptValueAt(parser, at(off::HalvanTextParser_tagEndPos), state.tagEndPos);
    setStringAt(parser, off::HalvanTextParser_lastText, state.lastText);
    setScriptValueAt(parser, at(off::HalvanTextParser_lastTag), state.lastTag);
    setScriptValueAt(parser, at(off::HalvanTextParser_lastName), state.lastName);
    setScriptValueAt(parser, at(off::HalvanTextParser_lastColor), state.lastColor);
    setScriptValueAt(parser, at(off::HalvanTextParser_DefaultColor), state.defaultColor);
    setScriptValueAt<uint32_t>(parser, at(off::HalvanTextParser_bParagraphStarted),
                               state.paragraphStarted ? 1 : 0);
    setStringAt(parser, off::HalvanTextParser_PlayerName, state.playerName);
    setStringAt(parser, off::HalvanTextParser_playerFirstName, state.playerFirstName);
    for (size_t i = 0; i < state.email.size(); ++i)
        setStringAt(parser, *emailSlots[i], state.email[i]);
    for (size_t i = 0; i < state.file.size(); ++i)
        setStringAt(parser, *fileSlots[i], state.file[i]);
}

} // namespace hv::extension
