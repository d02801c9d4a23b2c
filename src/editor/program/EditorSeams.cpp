// Seams of the editor parts that are not built yet: the brush component selection and audio. Each does
// nothing and reports nothing until its part replaces it here.
#include "editor/program/Editor.h"

namespace hv::editor {

void Editor::clearComponentSelection() {}
void Editor::shutDownAudio() {}

} // namespace hv::editor
