// The brush tool items of the Brush menu and the Mover menu. Apart from opening the Brush Scale window,
// every choice issues a command line, so it does what the same line does in a scripted run.
#include "editor/brushtools/BrushTools.h"
#include "editor/brushtools/MenuSink.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/widgets/IconFont.h"

#include "brush/BrushFrame.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

#include <span>

namespace hv::editor {

namespace {

// Draws the Brush and Mover menus through a MenuSink and sends the chosen item's text to
// host_.command. What can be chosen is worked out again on each call from the edited brush, the
// number of clip markers and the primary selection. Each beginMenu that returns true is paired
// with an endMenu, and one that returns false skips its items.
constexpr int32_t moverKeys = 8;

std::string withIcon(unsigned glyph, const char* text) {
    return iconLabel(iconGlyph(glyph).c_str(), text);
}

struct MenuLine {
    const char* label;
    const char* line;
};

// brushCommand compares only "x" and "y" and takes any other word as axis 2, which is how "z" gets
// there.
constexpr MenuLine mirrorItems[] = {
    {"X Axis", "brush mirror x"}, {"Y Axis", "brush mirror y"}, {"Z Axis", "brush mirror z"}};
// "all" has no test of its own in brushCommand: it falls through to resetBrushTransform, the
// branch for words other than rotation, scale and pivot.
constexpr MenuLine resetItems[] = {{"Rotation", "brush reset rotation"},
                                   {"Scale", "brush reset scale"},
                                   {"Pivot", "brush reset pivot"},
                                   {"All", "brush reset all"}};

} // namespace

void BrushTools::brushMenu(MenuSink& menu) {
    UObject* brush = document_.editBrush();
    const bool available = brush != nullptr;
    // The items are passed as enabled because availability is decided once, on the submenu itself.
    const auto submenu = [&](const std::string& label, std::span<const MenuLine> items) {
        if (!menu.beginMenu(label, available))
            return;
        for (const MenuLine& item : items)
            if (menu.item(item.label, false, true))
                host_.command(item.line);
        menu.endMenu();
    };

    menu.separator();
    if (menu.item(withIcon(scaleGlyph, "Scale..."), false, available)) {
        // Reading through brush relies on a disabled item not reporting a choice, since brush is
        // null when available is false.
        const Vector scale = brushScale(*brush);
        scaleDialogValues_ = {scale.x, scale.y, scale.z};
        scaleDialogOpen_ = true;
    }
    submenu(withIcon(mirrorGlyph, "Mirror"), mirrorItems);
    submenu("Reset", resetItems);
    if (menu.item("Transform Permanently", false, available))
        host_.command("brush applytransform");
    if (menu.item("Snap Vertices to Grid", false, available))
        host_.command("brush snap");
    menu.separator();
    menu.ownMenu("Edit Mode", [this] { editModeMenu(); });

    // Open even without an edited brush: the clip mode and the markers belong to the tool, not to
    // a brush.
    if (!menu.beginMenu(withIcon(clipGlyph, "Clip"), true))
        return;
    const size_t markers = clipMarkers_.size();
    if (menu.item("Clip Tool", clipMode_, true))
        host_.command(clipMode_ ? "clipmode 0" : "clipmode 1");
    // Two markers enable the item but may not define a plane outside an orthographic view;
    // clipPlane then refuses and sets the status.
    if (menu.item("Clip Brush", false, markers >= 2))
        host_.command("clip");
    // The builder brush is the template of new brushes: it is clipped, never split into two.
    if (menu.item("Split Brush", false, markers >= 2 && brush != document_.builderBrush()))
        host_.command("clip split");
    // Two is also the minimum clipCommand accepts for "flip", which swaps the first two markers.
    if (menu.item("Flip Clip Side", false, markers >= 2))
        host_.command("clip flip");
    if (menu.item("Delete Clip Markers", false, markers >= 1))
        host_.command("clip clear");
    menu.endMenu();
}

void BrushTools::moverMenu(MenuSink& menu) {
    UObject* selected = document_.selection().primary();
    const bool mover = selected != nullptr && selected->isA(Name("Mover"));
    if (!menu.beginMenu(withIcon(moverGlyph, "Mover"), mover))
        return;
    // The -1 matches no key, so nothing is ticked without a mover; a KeyNum of 3 ticks "Key 3".
    const int32_t current = mover ? scriptValueAt<uint8_t>(*selected, offsets::Mover::KeyNum) : -1;
    for (int32_t key = 0; key < moverKeys; ++key) {
        const std::string label = key == 0 ? std::string("Key 0 (Base)") : "Key " + std::to_string(key);
        if (menu.item(label, key == current, true))
            host_.command("mover key " + std::to_string(key));
    }
    menu.endMenu();
}

} // namespace hv::editor
