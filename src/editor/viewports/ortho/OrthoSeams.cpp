// Hooks the orthographic panes call into the context picking and the brush tools. The context click and
// the brush editing do nothing until their parts land; the mover key store is the brush layer's.
#include "editor/program/Editor.h"

#include "brush/MoverKeys.h"

namespace hv::editor {

void Editor::orthoContextClick(OrthoView&, const ImVec2&, const ImVec2&, bool) {}

bool Editor::brushEditOrtho(OrthoView&, const ImVec2&, const ImVec2&, bool) {
    return false;
}

void Editor::storeMoverKeyIfMover(UObject* actor) {
    if (actor != nullptr && actor->isA(Name("Mover")))
        storeMoverKey(*actor);
}

} // namespace hv::editor
