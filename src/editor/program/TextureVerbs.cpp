// "texture" and "applytexture".
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"
#include "editor/program/SurfaceEdit.h"

#include "brush/SurfaceTools.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

namespace hv::editor {

namespace {

bool textureVerb(Editor& editor, const CommandLine& line) {
    UObject* object = loadObject(line.rest, nullptr);
    // The load queue is flushed before the object's class is tested and before it can become the
    // current texture.
    flushLoadQueue();
    // An object of another class is refused like a missing one, and the current texture stays as
    // it was.
    if (!object || !object->isA(Name("Texture"))) {
        editor.document().setStatus("no texture " + line.rest);
        return false;
    }
    editor.document().setCurrentTexture(object);
    return true;
}

// Gives the selected surfaces the current texture (or the named one first), as one undo step.
bool applyTextureVerb(Editor& editor, const CommandLine& line) {
    // Going through the "texture" command reuses its checks and its status message. The named
    // texture stays current afterwards, even if the checks below stop the verb.
    if (!line.rest.empty() && !editor.command("texture " + line.rest))
        return false;
    if (!editor.document().currentTexture() || !editor.document().level() ||
        !editor.document().level()->model)
        return false;
    UModel& model = *editor.document().level()->model;
    // No step is begun for an empty selection, nor inside a step that is already recording. Unlike
    // surfaceEdit, an empty selection is no failure here: the verb goes on and reports 0 surfaces.
    const bool undoable =
        !editor.document().selection().surfaces().empty() && !editor.document().history().isRecording();
    if (undoable)
        editor.document().history().begin(editor.document().level(),
                                          surfaceEditObjects(model, editor.document().selection().surfaces()),
                                          "Apply Texture");
    setSurfsTexture(model, editor.document().selection().surfaces(), editor.document().currentTexture());
    // Tests the value stored before begin, since asking isRecording now could not tell this verb's
    // own step from one opened by a caller, which must stay open.
    if (undoable)
        editor.document().history().commit();
    if (editor.sceneRenderer())
        editor.sceneRenderer()->releaseLevel();
    editor.document().setStatus("applied " + editor.document().currentTexture()->name.str() + " to " +
                                std::to_string(editor.document().selection().surfaces().size()) +
                                " surfaces");
    return true;
}

} // namespace

void registerTextureVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"texture"}, onEditor(editor, textureVerb));
    verbs.add("level", {"applytexture"}, onEditor(editor, applyTextureVerb));
}

} // namespace hv::editor
