#pragma once

#include "brush/NativeBuilderRecord.h"
#include "editor/builders/BuilderPresets.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hv {
class UClass;
class UObject;
class UProperty;
} // namespace hv

namespace hv::editor {

class Document;
class VerbTable;

// The Brush tab's builder panel: every brush builder in one list (the script builders of package Editor,
// then the native ones), the chosen builder's parameters edited in place, and the buttons that build the
// builder brush and add it to the level. Everything but a parameter edit goes through a command line.
class BuilderPanel {
public:
    struct Host {
        // Runs one command line through the dispatcher.
        std::function<bool(const std::string& line)> command;
        // Drops the actor's cached world polygons, so the panes draw its new polys.
        std::function<void(UObject* actor)> forgetBrushOutline;
        // One property row of the property editor, edits parsed straight into the object.
        std::function<void(UObject* object, const UProperty* property, int32_t index)> propertyRow;
        // Shows the Rebuild panel.
        std::function<void()> openRebuildPanel;
    };

    BuilderPanel(Document& document, const std::vector<SpecialPreset>& presets, Host host);

    // "brushbuild" (BrushBuildVerb.cpp).
    void registerVerbs(VerbTable& verbs);
    // "brushbuild" with the rest of its line: the builder's name, then key=value words. True only when a
    // builder ran and succeeded; the status says what happened in every case.
    bool buildBrushCommand(const std::string& arguments);

    // The whole panel, once per frame while the Brush tab is open (BuilderPanel.cpp).
    void draw();
    // The builder combo, the chosen builder's parameters and "Build brush", its last item when shown.
    void builderSection();
    // The add buttons, the "Special" combo and the buttons that open the other builder tools.
    void addSection();
    // The "Mover class" combo and "Add mover", its last item.
    void moverSection();

    // The concrete mover classes, sorted by name (MoverList.cpp).
    std::vector<UClass*> moverList() const;

    uint32_t selectedBuilder = 0;
    std::vector<NativeBuilderRecord> specialBuilders;
    uint32_t selectedMoverClass = 0;

    // The preset the "Special" combo shows; the Add Special dialog chooses it too.
    uint32_t specialPreset() const { return selectedSpecialPreset_; }
    void chooseSpecialPreset(uint32_t preset) { selectedSpecialPreset_ = preset; }

private:
    void nativeParameters(NativeBuilderRecord& record);
    void scriptParameters(UClass* cls);
    bool buildScriptBuilder(UClass* cls, UObject* brush, const std::vector<std::pair<std::string, std::string>>& values);
    bool buildNativeBuilder(NativeBuilderRecord record, UObject* brush,
                            const std::vector<std::pair<std::string, std::string>>& values);

    Document& document_;
    const std::vector<SpecialPreset>& presets_;
    Host host_;
    uint32_t selectedSpecialPreset_ = 0;
};

// The command line "Build brush" issues for a native builder: its name, then " name=value" for every
// parameter, the value printed with "%f".
std::string nativeBuildCommand(const NativeBuilderRecord& record);

// The classes of the tree under `root` (itself included) that are not abstract, walked depth first with
// the children in their stored order, then sorted by the bytes of their names.
std::vector<UClass*> concreteSubclasses(const std::map<UClass*, std::vector<UClass*>>& tree, UClass* root);

} // namespace hv::editor
