// What the handlers answer for while their operations are still missing: their command lines and the
// objects whose native data they store.
#include "assets/AssetHandler.h"

#include "assets/CommandParams.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// Whether the line begins with every word of the command ("MESH IMPORT"), in order.
bool startsWithCommand(std::string_view line, std::string_view command) {
    std::string_view cursor = line;
    while (!command.empty()) {
        const size_t blank = command.find(' ');
        if (!takeCommandWord(cursor, command.substr(0, blank)))
            return false;
        command = blank == std::string_view::npos ? std::string_view() : command.substr(blank + 1);
    }
    return true;
}

} // namespace

std::string_view commandWithoutHandler(std::span<const AssetHandler> handlers, std::string_view line) {
    for (const AssetHandler& handler : handlers)
        for (std::string_view command : handler.commands)
            if (startsWithCommand(line, command))
                return !handler.runCommand || std::ranges::find(handler.unbuiltCommands, command) !=
                                                  handler.unbuiltCommands.end()
                           ? command
                           : std::string_view();
    return {};
}

const AssetHandler* nativeDataHandler(std::span<const AssetHandler> handlers, const UObject* object) {
    if (!object)
        return nullptr;
    for (const AssetHandler& handler : handlers)
        if (handler.holdsNativeData && handler.holdsNativeData(object))
            return &handler;
    return nullptr;
}

} // namespace hv::compiler
