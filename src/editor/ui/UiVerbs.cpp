// "tab": the browser tab the editor window shows next.
#include "editor/ui/UiVerbs.h"
#include "editor/program/Editor.h"

namespace hv::editor {

void registerUiVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("ui", {"tab"}, [&editor](const CommandLine& line) {
        editor.currentTab = line.rest;
        return true;
    });
}

} // namespace hv::editor
