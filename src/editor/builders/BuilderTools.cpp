#include "editor/builders/BuilderTools.h"

#include "editor/commands/CommandText.h"
#include "editor/commands/VerbTable.h"

namespace hv::editor {

BuilderTools::BuilderTools(Document& document, Host host) : document_(document), host_(std::move(host)) {}

void BuilderTools::registerVerbs(VerbTable& verbs) {
    verbs.add("builders", {"shape"}, [this](const CommandLine& line) {
        std::istringstream in(line.rest);
        return shapeCommand(in);
    });
}

} // namespace hv::editor
