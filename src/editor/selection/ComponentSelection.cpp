// The brush tools' component selection, which the selection and the history empty. Both do nothing until
// the brush tools' component mode lands with that selection.
#include "editor/viewports/Viewports.h"

namespace hv::editor {

void Viewports::clearComponentSelection() {}
void Viewports::clearVertexSelection() {}

} // namespace hv::editor
