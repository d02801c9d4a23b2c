#pragma once

#include "core/Name.h"

#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UObject;
}

// The texture handler's commands: TEXTURE IMPORT makes a texture with its mips and palette from a BMP or
// PCX file, TEXTURE NEW an empty or procedural one; after a batch of commands the properties they did
// not set go back to their class defaults.
namespace hv::compiler {

struct AssetCommandContext;

// A texture and the names of the properties the commands set on it, in the order set.
struct PendingTextureRecord {
    UObject* texture = nullptr;
    std::vector<Name> set;
};

// Filled by the imports, applied and emptied by afterTextureCommands; one list for the process.
std::vector<PendingTextureRecord>& pendingTextureRecords();

// True for TEXTURE IMPORT, TEXTURE NEW, FONT IMPORT and the font factory lines (NEW FONTFACTORY and NEW
// TRUETYPEFONTFACTORY, one of STANDALONE, PUBLIC and PRIVATE allowed after NEW), also when they only
// warned.
bool runTextureCommand(const AssetCommandContext& context, const std::string& line);
// Skips one of STANDALONE, PUBLIC and PRIVATE, which a factory line may name after NEW; true when there
// was one.
bool takeFactoryVisibility(std::string_view& cursor);
// The parameter text after the command words.
void importTextureCommand(const AssetCommandContext& context, std::string_view text);
void newTextureCommand(const AssetCommandContext& context, std::string_view text);

// Each pending texture keeps the values recorded for it and takes every other property from its class
// defaults as they are now; then the list is emptied.
void afterTextureCommands(const AssetCommandContext& context);

} // namespace hv::compiler
