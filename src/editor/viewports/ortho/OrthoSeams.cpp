// The mover key store of the actor edits; it is the brush layer's.
#include "editor/viewports/Viewports.h"

#include "brush/MoverKeys.h"
#include "core/UObject.h"

namespace hv::editor {

void Viewports::storeMoverKeyIfMover(UObject* actor) {
    if (actor != nullptr && actor->isA(Name("Mover")))
        storeMoverKey(*actor);
}

} // namespace hv::editor
