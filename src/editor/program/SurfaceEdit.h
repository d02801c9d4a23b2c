#pragma once

#include "brush/SurfaceTools.h"

#include <functional>
#include <string>
#include <vector>

namespace hv {
class UModel;
class UObject;
} // namespace hv

namespace hv::editor {

class Editor;

// The objects an edit of the selected surfaces may change: the level's model, then the Polys list of each
// selected surface's brush model (the history keeps each object once).
std::vector<UObject*> surfaceEditObjects(UModel& model, const SurfaceSelection& selection);

// Runs the edit over the selected surfaces of the level's model as one undo step under the label, always
// committed, then has the renderer rebuild the level's buffers; the status says how many surfaces. False,
// with "no surfaces selected" and no step, without a level, a model or a selected surface.
bool surfaceEdit(Editor& editor, const std::string& label,
                 const std::function<void(UModel& model, const SurfaceSelection& selection)>& edit);

} // namespace hv::editor
