// The brush tools' component selection, which the selection and the history empty. Both do nothing until
// the brush tools' component mode lands with that selection.
#include "editor/program/Editor.h"

namespace hv::editor {

void Editor::clearComponentSelection() {}
void Editor::clearVertexSelection() {}

} // namespace hv::editor
