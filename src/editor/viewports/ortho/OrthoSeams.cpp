// Hooks the orthographic panes call into the brush tools. The brush editing does nothing until its part
// lands; the mover key store is the brush layer's.
#include "editor/viewports/Viewports.h"

#include "brush/MoverKeys.h"
#include "core/UObject.h"

namespace hv::editor {

bool Viewports::brushEditOrtho(OrthoView&, const ImVec2&, const ImVec2&, bool) {
    return false;
}

void Viewports::storeMoverKeyIfMover(UObject* actor) {
    if (actor != nullptr && actor->isA(Name("Mover")))
        storeMoverKey(*actor);
}

} // namespace hv::editor
