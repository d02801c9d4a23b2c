#pragma once

#include "extension/TextMarkup.h"

namespace hv {
class UObject;
}

// The text parser's script properties as a TextParserState: read before a token, written back after it.
namespace hv::extension {

TextParserState readParserState(const UObject& parser);
void writeParserState(UObject& parser, const TextParserState& state);

} // namespace hv::extension
