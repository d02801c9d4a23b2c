// The natives of HalvanText.HalvanTextParser: opening a text of a text package and reading it token by
// token into the parser's script properties.
#include "extension/TextParserNatives.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "extension/TextParserProperties.h"
#include "extension/UTextParser.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/UExtString.h"
#include "vm/ErrorReporting.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"

#include <exception>
#include <string>

namespace hv::extension {

namespace {

using vm::readParameter;
using vm::storeResult;

constexpr TextColor white{255, 255, 255, 255};

// Null for a null object and for one of another class, so callers must check before using it.
UTextParser* parserOf(UObject* object) {
    return dynamic_cast<UTextParser*>(object);
}

// The open text's characters; null when no text is open.
const std::string* openText(const UTextParser* parser) {
    return parser ? extStringText(parser->text) : nullptr;
}

// The script property holds just 1 or 0 as a mark that a text is open; the text object itself is
// kept in the parser's native member.
void setTextFlag(UTextParser& parser, bool open) {
    setScriptValueAt<int32_t>(parser, offsets::HalvanTextParser::Text, open ? 1 : 0);
}

// Null when the package cannot be loaded, the name is None, or no ExtString export has that name.
// Exceptions from reading are left to loadText.
UExtString* findText(Name textName, const std::string& packageName) {
    Linker* linker = loadPackage(Name(packageName));
    if (!linker || textName.isNone())
        return nullptr;
    const int32_t index = linker->findExport(textName, Name("ExtString"), "*");
    if (index <= 0)
        return nullptr;
    UObject* object = linker->objectAt(index);
    preloadObject(object);
    return dynamic_cast<UExtString*>(object);
}

// Opens a text and puts the reading position at its start. The old text is let go before the new
// one is looked up, so a failed load leaves the parser with none open. The last token, the colours
// and the player names carry over from the previous text.
void loadText(UObject* object, Frame& frame, void* result) {
    const Name textName = readParameter<Name>(frame);
    std::string packageName;
    // The optional package name is handled by peeking: a skip token is consumed here, while the
    // end token is left for endParameters.
    const int next = frame.peekToken();
    if (next == token::Nothing)
        frame.skip(1);
    else if (next != token::EndOfParameters)
        packageName = readParameter<std::string>(frame);
    frame.endParameters();

    UTextParser* parser = parserOf(object);
    if (!parser) {
        storeResult(result, false);
        return;
    }
    parser->text = nullptr;
    TextParserState state = readParserState(*parser);
    state.textPos = 0;
    state.tagEndPos = 0;
    state.paragraphStarted = false;
    writeParserState(*parser, state);
    // A text package that fails to read is warned about and opens nothing, as a missing one does.
    try {
        // A package name left out and an empty one both mean HalvanText. If findText throws, the
        // assignment does not happen and the member keeps the null set above.
        parser->text = findText(textName, packageName.empty() ? "HalvanText" : packageName);
    } catch (const std::exception& e) {
        vm::scriptWarning(frame, "cannot open the text " + textName.str() + ": " + e.what());
    }
    // Placed after the try block so that the flag and the result agree with the member on every
    // path, the failed one included.
    setTextFlag(*parser, parser->text != nullptr);
    storeResult(result, parser->text != nullptr);
}

// Closes the text and rewinds the position, but keeps the last token, the colours and the player
// names, so scripts can still ask for them. Unlike loadText, it also leaves paragraphStarted as it
// was.
void releaseText(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UTextParser* parser = parserOf(object);
    if (!parser)
        return;
    parser->text = nullptr;
    setTextFlag(*parser, false);
    TextParserState state = readParserState(*parser);
    state.textPos = 0;
    state.tagEndPos = 0;
    writeParserState(*parser, state);
}

void nextTokenNative(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UTextParser* parser = parserOf(object);
    const std::string* text = openText(parser);
    if (!text) {
        storeResult(result, false);
        return;
    }
    // Between calls the progress lives in the parser's script properties. Each call copies them
    // into a plain state, reads one token and copies the state back.
    TextParserState state = readParserState(*parser);
    const bool read = nextToken(state, *text);
    // Written back whatever the outcome, so changes nextToken made to the state at the end of the
    // text are kept too.
    writeParserState(*parser, state);
    storeResult(result, read);
}

void atEnd(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UTextParser* parser = parserOf(object);
    const std::string* text = openText(parser);
    // With no open text the answer is true, so a script loop that waits for the end stops. The
    // order of the test matters: the text is null whenever the parser is, so the state is read
    // only from a real parser.
    storeResult(result, !text || onlyWhiteSpaceFrom(*text, readParserState(*parser).textPos));
}

// Returns what the last read stored and does not move on, so scripts may ask repeatedly between
// two tokens.
void tokenText(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UTextParser* parser = parserOf(object);
    storeResult(result, parser ? readParserState(*parser).lastText : std::string());
}

void seekLabelNative(UObject* object, Frame& frame, void*) {
    const std::string label = readParameter<std::string>(frame);
    frame.endParameters();
    UTextParser* parser = parserOf(object);
    const std::string* text = openText(parser);
    if (!text)
        return;
    TextParserState state = readParserState(*parser);
    // The state is written back only when the label was found; otherwise reading goes on from
    // where it was. The script gets no result either way.
    if (seekLabel(state, *text, label))
        writeParserState(*parser, state);
}

void tokenTag(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UTextParser* parser = parserOf(object);
    storeResult(result, parser ? readParserState(*parser).lastTag : tagCode::none);
}

void tokenName(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UTextParser* parser = parserOf(object);
    storeResult(result, parser ? readParserState(*parser).lastName : Name());
}

// Right after a colour tag, the colour stored with that tag is given. Otherwise the default colour
// is used, unless its red, green and blue are all 0, which counts as not set and gives white:
// 0,0,0 yields white, but 0,0,1 is returned as it is. Alpha plays no part in the choice.
void currentColor(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UTextParser* parser = parserOf(object);
    TextColor color = white;
    if (parser) {
        const TextParserState state = readParserState(*parser);
        if (state.lastTag == tagCode::defaultColor || state.lastTag == tagCode::color)
            color = state.lastColor;
        else if (state.defaultColor.r != 0 || state.defaultColor.g != 0 || state.defaultColor.b != 0)
            color = state.defaultColor;
    }
    storeResult(result, color);
}

// Reads the out strings, then fills them from the fields when the last tag is the one they belong to.
template <size_t N>
void fieldsNative(UObject* object, Frame& frame, uint8_t tag,
                  std::array<std::string, N> TextParserState::*fields) {
    // N comes from the member array that is passed, so the number of out strings read from the
    // script follows the state: five for e-mails, two for files.
    std::array<std::string*, N> outs{};
    for (std::string*& out : outs)
        out = vm::readStringParameter(frame);
    frame.endParameters();
    const UTextParser* parser = parserOf(object);
    // A copy of the state, so writing one out string cannot change a field that is still to be
    // read.
    const TextParserState state = parser ? readParserState(*parser) : TextParserState();
    for (size_t i = 0; i < N; ++i)
        *outs[i] = parser && state.lastTag == tag ? (state.*fields)[i] : std::string();
}

void emailFields(UObject* object, Frame& frame, void*) {
    fieldsNative(object, frame, tagCode::email, &TextParserState::email);
}

void fileFields(UObject* object, Frame& frame, void*) {
    fieldsNative(object, frame, tagCode::file, &TextParserState::file);
}

void setPlayerNames(UObject* object, Frame& frame, void*) {
    const std::string name = readParameter<std::string>(frame);
    frame.endParameters();
    UTextParser* parser = parserOf(object);
    if (!parser)
        return;
    TextParserState state = readParserState(*parser);
    state.playerName = name;
    // The first name is everything before the first space: "First Last" gives "First". Without a
    // space, find returns npos and the whole name is taken; a leading space gives an empty first
    // name.
    state.playerFirstName = name.substr(0, name.find(' '));
    writeParserState(*parser, state);
}

} // namespace

// Each number must be the one the compiled scripts use for that call, so changing one here breaks
// the scripts that call it.
void registerTextParserNatives() {
    registerNative(2210, &loadText);
    registerNative(2211, &releaseText);
    registerNative(2212, &nextTokenNative);
    registerNative(2213, &atEnd);
    registerNative(2214, &tokenText);
    registerNative(2215, &seekLabelNative);
    registerNative(2216, &tokenTag);
    registerNative(2217, &tokenName);
    registerNative(2218, &currentColor);
    registerNative(2219, &emailFields);
    registerNative(2220, &fileFields);
    registerNative(2221, &setPlayerNames);
}

} // namespace hv::extension
