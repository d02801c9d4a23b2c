// "texture" and "applytexture".
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include "brush/SurfaceTools.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/resources/ULevel.h"

namespace hv::editor {

// The load queue is flushed before the object is tested and made current. On failure the previous
// current texture stays in place.
bool textureVerb(Editor& editor, const CommandLine& line) {
    UObject* object = loadObject(line.rest, nullptr);
    flushLoadQueue();
    if (!object || !object->isA(Name("Texture"))) {
        editor.statusText = "no texture " + line.rest;
        return false;
    }
    editor.currentTexture = object;
    return true;
}

// Gives the selected surfaces the current texture (or the named one first). No undo step is recorded.
bool applyTextureVerb(Editor& editor, const CommandLine& line) {
    // Runs the texture verb as a command of its own, so a name that does not load stops here with
    // that verb's status and the surfaces unchanged.
    if (!line.rest.empty() && !editor.command("texture " + line.rest))
        return false;
    // The level and its model are dereferenced below, so both must exist, as must a texture to
    // apply.
    if (!editor.currentTexture || !editor.level || !editor.level->model)
        return false;
    setSurfsTexture(*editor.level->model, editor.surfaceSelection, editor.currentTexture);
    // Comes after the surfaces have changed, and is skipped when there is no renderer.
    if (editor.sceneRenderer)
        editor.sceneRenderer->releaseLevel();
    // The count is the size of the selection, so an empty selection still succeeds and reports 0
    // surfaces.
    editor.statusText = "applied " + editor.currentTexture->name.str() + " to " +
                        std::to_string(editor.surfaceSelection.size()) + " surfaces";
    return true;
}

} // namespace hv::editor
