// Hooks the orthographic panes call into the context picking and the brush tools. The context click and
// the brush editing do nothing until their parts land; the mover key store is the brush layer's.
#include "editor/viewports/Viewports.h"

#include "brush/MoverKeys.h"
#include "core/UObject.h"

namespace hv::editor {

void Viewports::orthoContextClick(OrthoView&, const ImVec2&, const ImVec2&, bool) {}

bool Viewports::brushEditOrtho(OrthoView&, const ImVec2&, const ImVec2&, bool) {
    return false;
}

void Viewports::storeMoverKeyIfMover(UObject* actor) {
    if (actor != nullptr && actor->isA(Name("Mover")))
        storeMoverKey(*actor);
}

} // namespace hv::editor
