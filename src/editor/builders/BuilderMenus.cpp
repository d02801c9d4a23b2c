// The builder tools' menu items, and the per-frame drawing of their windows.
#include "editor/brushtools/MenuSink.h"
#include "editor/builders/BuilderTools.h"

namespace hv::editor {

// Every choice here becomes a command line, so the menu changes nothing itself.
void BuilderTools::addSpecialMenu(MenuSink& menu) {
    menu.separator();
    if (menu.item("Add Special...", false, true))
        host_.command("addspecialdialog 1");
    if (menu.beginMenu("Advanced", true)) {
        for (const SpecialPreset& zone : specialZonePresets())
            if (menu.item(zone.name, false, true))
                host_.command("addzone " + zone.name);
        menu.endMenu();
    }
    if (menu.item("Height Map...", false, true))
        host_.command("heightmapdialog 1");
}

// These two flip the window flags directly, and the flag doubles as the item's tick.
void BuilderTools::builderToolsMenu(MenuSink& menu) {
    if (menu.item("2D Shape Editor", showShapeEditor, true))
        showShapeEditor = !showShapeEditor;
    if (menu.item("Floor Lofter", showFloorLofter, true))
        showFloorLofter = !showFloorLofter;
}

// Runs every frame; addSpecialDialog, for one, returns at once while its flag is off.
void BuilderTools::builderWindows() {
    shapeEditorWindow();
    floorLofterWindow();
    heightMapDialog();
    addSpecialDialog();
}

} // namespace hv::editor
