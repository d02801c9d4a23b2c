// The export slot of the conversation handler: a CONVERSATION IMPORT line written back to its file.
#include "conversation/ConExport.h"

#include "assets/CommandParams.h"
#include "core/AsciiCase.h"

#include <algorithm>

namespace hv::compiler {

// The two words are taken off one cursor, so CONVERSATION has to come before IMPORT, while FILE=
// is looked up in the whole line. The position of the matching name in the plan is the file index
// that writeConFile expects.
bool exportConversationCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    std::string fileName;
    if (!context.package || !takeCommandWord(cursor, "CONVERSATION") || !takeCommandWord(cursor, "IMPORT") ||
        !parseStringParam(line, "FILE=", fileName))
        return false;
    const ConExportPlan& plan = conExportPlan(context.package);
    const auto file = std::find_if(plan.files.begin(), plan.files.end(),
                                   [&](const std::string& name) { return equalsIgnoreCase(name, fileName); });
    // A plan without its text package has no groups, so going on would replace the file with one
    // that holds no conversations.
    if (file == plan.files.end() || !plan.textPackage)
        return false;
    ConExport state(context, plan);
    return writeConFile(state, static_cast<size_t>(file - plan.files.begin()));
}

} // namespace hv::compiler
