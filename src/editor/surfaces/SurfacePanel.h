#pragma once

#include "editor/selection/ContextMenus.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace hv {
struct BspSurf;
} // namespace hv

namespace hv::editor {

class Document;

// The "polyselect" entries shown by the Select Surfaces menu, the panel and the surface popup, one menu
// item each with separators between their groups.
void surfaceSelectMenuItems(const MenuCommand& command);

// The command lines of the panel's buttons and flag boxes.
std::string surfacePanLine(int32_t u, int32_t v);
// The panel gives the reciprocals of the typed scales, so the texture axes get the length 1 / scale. None
// unless both reciprocals are finite and non-zero as floats: a 0 would give "inf", which reads back as a
// zero axis and ruins every selected surface's mapping.
std::optional<std::string> surfaceScaleLine(float u, float v);
std::string surfaceFlagsLine(uint32_t set, uint32_t clear);

// The lowest selected surface of the level's model, when there is a level, a model and a selection and
// the index lies within the model.
const BspSurf* firstSelectedSurface(const Document& document);

// The Surface tab: what the selected surfaces hold and buttons for the surface commands. It keeps the
// values typed for panning and scaling for the whole run.
class SurfacePanel {
public:
    void draw(const Document& document, const MenuCommand& command);

private:
    int32_t pan_[2] = {16, 0};
    float scale_[2] = {1.0f, 1.0f};
};

// The entries of the perspective pane's "SurfacePopup"; `showPanel` brings the Surface tab to the front.
void surfacePopupItems(const Document& document, const Vector& here, const MenuCommand& command,
                       const std::function<void()>& showPanel);

} // namespace hv::editor
