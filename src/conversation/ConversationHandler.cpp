// The conversation handler of the asset registry: CONVERSATION IMPORT, its export back to the file, and the
// native data of the conversation objects that have some.
#include "assets/AssetHandlerHooks.h"
#include "conversation/ConExport.h"
#include "conversation/ConImport.h"

#include "core/Name.h"
#include "core/UObject.h"

#include <string_view>

namespace hv::compiler {

namespace {

constexpr std::string_view conversationCommands[] = {"CONVERSATION IMPORT"};

// The classes are known by name; a name the table does not hold names no class yet.
bool holdsConversationData(const UObject* object) {
    for (std::string_view className : {"ConAudioList", "ConEventRandomLabel"}) {
        const Name name = Name::find(className);
        if (!name.isNone() && object->isA(name))
            return true;
    }
    return false;
}

// Before main, while the registry has not been used yet; every program that links this layer links it whole,
// so this file is always part of it.
const bool installed = [] {
    assetHandlerHooks().conversation = {.runCommand = &importConversationCommand,
                                        .exportCommand = &exportConversationCommand,
                                        .writeNativeData = &writeConversationData,
                                        .commands = conversationCommands,
                                        .holdsNativeData = holdsConversationData};
    return true;
}();

} // namespace

} // namespace hv::compiler
