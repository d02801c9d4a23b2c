// "tab": the browser tab the editor window shows next.
#include "editor/commands/VerbTable.h"
#include "editor/ui/EditorUi.h"

namespace hv::editor {

void EditorUi::registerVerbs(VerbTable& verbs) {
    verbs.add("ui", {"tab"}, [this](const CommandLine& line) {
        currentTab_ = line.rest;
        return true;
    });
}

} // namespace hv::editor
