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
    verbs.add("builders", {"floor"}, [this](const CommandLine& line) {
        std::istringstream in(line.rest);
        return floorCommand(in);
    });
    verbs.add("builders", {"heightmap"}, [this](const CommandLine& line) {
        std::istringstream in(line.rest);
        return heightMapCommand(in);
    });
}

} // namespace hv::editor
