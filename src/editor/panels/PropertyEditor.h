#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hv {
class GLTextureCache;
class SceneRenderer;
class UClass;
class ULevel;
class UObject;
class UProperty;
} // namespace hv

namespace hv::editor {

class Document;
class VerbTable;

// The properties of the level's actors, of a texture and of a class's defaults, shown as two-column
// tables and edited as text: every widget ends in the property's text form. Edits of level objects are
// undoable, others are written straight into the object. One inline text edit exists for the whole editor.
class PropertyEditor {
public:
    // What the property editor uses of the rest of the editor.
    struct Host {
        // Runs one editor command now; false when it failed.
        std::function<bool(const std::string& line)> command;
        // Add the value to the Location, respectively Rotation, of every selected actor.
        std::function<void(const Vector& delta)> moveSelection;
        std::function<void(const Rotator& delta)> rotateSelection;
        // Forget the cached brush outline of the actor (null: of every actor).
        std::function<void(UObject* actor)> forgetBrushOutline;
        // A mover stores its placement as its current key; other actors are left alone.
        std::function<void(UObject* actor)> storeMoverKeyIfMover;
        // The current class (the class browser's), offered by "Use"; unset while there is none.
        std::function<UObject*()> currentClass;
        // Notes a class whose default properties were changed, for the next export of the scripts.
        std::function<void(UClass* cls)> markChanged;
    };

    // Sets one value from its text; false when the text was not taken.
    using ApplyText = std::function<bool(const std::string& text)>;

    // The scene renderer is the one start-up makes, read through its owner each time.
    PropertyEditor(Document& document, const std::unique_ptr<SceneRenderer>& sceneRenderer,
                   GLTextureCache& thumbnails, Host host);

    // "texprops" (PanelVerbs.cpp).
    void registerVerbs(VerbTable& verbs);

    // ---- Rows and widgets (PropertyRows.cpp, ValueWidget.cpp), inside a two-column table ----

    void objectPropertyRow(UObject* object, const UProperty* property, int32_t index, bool undoable);
    void selectedActorPropertyRow(const UProperty* property, int32_t index);
    void valueRows(UObject* object, const UProperty* property, uint8_t* value, const std::string& label,
                   bool undoable, const ApplyText& apply);
    void valueWidget(UObject* object, const UProperty* property, uint8_t* value, uint64_t identity,
                     const ApplyText& apply);
    // One element from text as an undo step, leaving "set X" or "cannot set X to T"; the element keeps
    // its value when the text is not taken.
    bool setPropertyCommand(UObject* object, const UProperty* property, int32_t index,
                            const std::string& text);
    // Runs the edit, inside a transaction over the object when undoable (committed only when it returns
    // true), then forgets the object's brush outline. Returns the edit's result.
    bool applyObjectEdit(UObject* object, const std::string& label, bool undoable,
                         const std::function<bool()>& edit);
    // The Location and Rotation drags of the selected actor (ActorTransformRows.cpp).
    void actorTransformRows();
    // After a drag widget: begins the transaction when it became active, commits when it let go.
    void dragTransaction(const std::string& label);
    // Kinds below the dynamic array take a typed text.
    static bool isInlineEditable(const UProperty& property);

    // ---- Panels and windows (ActorPanels.cpp, TexturePropertiesWindow.cpp, LevelPropertiesWindow.cpp,
    // ClassDefaultsWindow.cpp) ----

    void actorPropertiesPanel();
    void multiActorPropertiesPanel();
    void texturePropertiesPanel();
    // Drawn while `open` is set; its close box clears it.
    void levelPropertiesWindow(bool& open);
    void levelInfoRows(UObject* actor);
    void classDefaultsWindow();

    // ---- State the commands and tests reach ----

    void inspectTexture(UObject* object) {
        inspectedTexture_ = object;
        showTextureProperties_ = true;
    }
    UObject* inspectedTexture() const { return inspectedTexture_; }
    bool showTextureProperties() const { return showTextureProperties_; }
    void showClassDefaults(UClass* cls) {
        classDefaultsClass_ = cls;
        showClassDefaults_ = cls != nullptr;
    }
    // The class without the window shown, or no class with the window's open flag kept.
    void setClassDefaults(UClass* cls, bool shown) {
        classDefaultsClass_ = cls;
        showClassDefaults_ = shown;
    }
    UClass* classDefaultsClass() const { return classDefaultsClass_; }
    bool classDefaultsShown() const { return showClassDefaults_; }
    bool editableOnly() const { return editableOnly_; }
    void setEditableOnly(bool on) { editableOnly_ = on; }
    uint64_t editValueId() const { return editValueId_; }
    UObject* editObject() const { return editObject_; }
    const char* editBuffer() const { return editBuffer_; }

private:
    // Starts the inline edit of a value with its text cut to the buffer.
    void startInlineEdit(uint64_t identity, UObject* object, const std::string& text);
    // The inline text input of the value being edited; true with the text on Enter. Leaves the edit on
    // Enter and when the input lets go.
    bool inlineEditInput();
    // The element edit of a member or element row: straight import under the holder's label.
    ApplyText elementEdit(UObject* object, const UProperty* property, uint8_t* value,
                          const std::string& label, bool undoable);
    // The groups of a class's properties, each a table of rows for the object (category tables).
    void propertyGroups(UObject* object, UClass* cls, bool editableOnly, bool undoable, float nameWidth,
                        bool treeNodes);
    void multiActorRow(const std::vector<UObject*>& selection, const UProperty* property, int32_t index);

    Document& document_;
    const std::unique_ptr<SceneRenderer>& sceneRenderer_;
    GLTextureCache& thumbnails_;
    Host host_;

    uint64_t editValueId_ = 0;
    UObject* editObject_ = nullptr;
    bool editFocusPending_ = false;
    char editBuffer_[512] = {};
    bool editableOnly_ = false;
    UObject* inspectedTexture_ = nullptr;
    bool showTextureProperties_ = false;
    UClass* classDefaultsClass_ = nullptr;
    bool showClassDefaults_ = false;
};

// The properties of a class grouped by category ("None" for none), groups in byte order of their names,
// properties in the class's linked order; only editable ones when asked.
std::vector<std::pair<std::string, std::vector<UProperty*>>> propertyCategories(const UClass& cls,
                                                                                bool editableOnly);

// The level's first actor, then every live HalvanLevelInfo with a property block from the first entry on
// (so a first actor of that class comes twice); empty without a level, actors or a first actor.
std::vector<UObject*> levelInfoActors(const ULevel* level);

} // namespace hv::editor
