// The builder brush's verbs: its primitive shapes ("cube", "cylinder", "sheet"), adding it to the level
// ("csgadd", "csgsubtract", "addspecial", "addmover") and cutting it by the level's solid ("intersect",
// "deintersect").
#include "editor/level/LevelVerbs.h"
#include "editor/program/Editor.h"

#include "brush/AddBrush.h"
#include "brush/PrimitiveBrushes.h"
#include "core/VectorMath.h"
#include "geometry/CurrentTexture.h"
#include "package/ClassRegistry.h"
#include "package/ExportObjects.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/BrushCoords.h"
#include "world/BrushCsg.h"

#include <cstdlib>
#include <sstream>

namespace hv::editor {

namespace {

// The primitives' size when a number is not given.
constexpr float defaultPrimitiveSize = 256.0f;

// Reshapes the builder brush; not an undo step. A model without a Polys list gets one first.
bool primitiveVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document;
    UObject* builder = document.builderBrush();
    UModel* model = builder != nullptr ? brushModelOf(*builder) : nullptr;
    if (model == nullptr) {
        document.setStatus("no builder brush");
        return false;
    }
    // Loading goes in two rounds: the model first, because its Polys list is looked up through it,
    // then that list before the shape is written into it.
    preloadObject(model);
    flushLoadQueue();
    UPolys* polys = ensurePolys(*model);
    if (polys == nullptr) {
        document.setStatus("no builder brush");
        return false;
    }
    preloadObject(polys);
    flushLoadQueue();
    std::istringstream in(line.rest);
    // Each missing number falls back by itself: "cube 128" gives 128, 256, 256.
    const float a = readArgument(in, defaultPrimitiveSize);
    const float b = readArgument(in, defaultPrimitiveSize);
    const float c = readArgument(in, defaultPrimitiveSize);
    UObject* texture = document.currentTexture();
    if (line.verb == "cube")
        makeCubeBrush(*polys, texture, a, b, c);
    else if (line.verb == "cylinder")
        makeCylinderBrush(*polys, floatToIntSaturated(c), texture, a, b);
    else
        makeSheetBrush(*polys, texture, a, b);
    // The polygons are new, so the model's bounds and the outline the viewports keep for the
    // builder no longer fit and are renewed here.
    refreshBounds(*model);
    editor.viewports.forgetBrushOutline(builder);
    document.setStatus("builder brush is a " + line.verb);
    return true;
}

// Adds a brush made from the builder brush to the level as one undo step and selects it. The
// history step opened here must end in a commit or a cancel on every path.
bool csgVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document;
    UObject* builder = document.builderBrush();
    if (builder == nullptr || document.level() == nullptr)
        return false;
    const bool adding = line.verb == "csgadd";
    // Base 0 takes decimal, hexadecimal and octal, so "32", "0x20" and "040" all give 32; text
    // that is no number gives 0. "csgsubtract" ignores its argument.
    const uint32_t flags =
        adding && !line.rest.empty() ? static_cast<uint32_t>(std::strtoul(line.rest.c_str(), nullptr, 0)) : 0;
    // Set before addBrush, because new brushes get their texture from this process-wide value.
    hv::setCurrentTexture(document.currentTexture());
    document.history().begin(document.level(), {document.level()->model},
                             adding ? "Add brush" : "Subtract brush");
    UObject* brush = addBrush(document.level(), builder, adding ? 1 : 2, flags);
    if (brush == nullptr) {
        document.history().cancel();
        return false;
    }
    document.history().commit();
    editor.refreshLevelViews();
    document.selection().select(brush);
    document.setStatus("created " + brush->name.str());
    return true;
}

// The preset named in any case, added by "csgadd" with its poly flags; that command's result stands.
bool addSpecialVerb(Editor& editor, const CommandLine& line) {
    const std::string wanted = toLower(line.rest);
    for (const SpecialPreset& preset : editor.specialPresets) {
        // The first preset that matches wins. Its flags travel as decimal text, which csgVerb
        // parses back: flags of 40 run "csgadd 40". The undo step and the status come from that
        // command.
        if (toLower(preset.name) == wanted)
            return editor.command("csgadd " + std::to_string(preset.polyFlags));
    }
    editor.document.setStatus("no special brush preset " + line.rest);
    return false;
}

bool intersectVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document;
    UObject* builder = document.builderBrush();
    if (builder == nullptr)
        return false;
    const bool intersect = line.verb == "intersect";
    // The result goes into the builder brush, so the step names the builder and its model, not the
    // level's model as csgVerb does.
    document.history().begin(document.level(), {builder, brushModelOf(*builder)},
                             intersect ? "Brush from intersection" : "Brush from deintersection");
    const bool done = csgIntersectBrush(document.level(), builder, intersect ? 0 : 1);
    if (done)
        document.history().commit();
    else
        document.history().cancel();
    // Done after a cancel as well as a commit, so no outline from before the attempt is kept.
    editor.viewports.forgetBrushOutline(builder);
    document.setStatus(line.verb + (done ? " done" : " failed"));
    return done;
}

bool addMoverVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document;
    // Without an argument the class is Engine.Mover; a bare name goes through the package order of
    // qualifyClassName.
    UClass* moverClass =
        line.rest.empty() ? findClass("Engine.Mover") : Document::qualifyClassName(line.rest);
    UObject* builder = document.builderBrush();
    if (builder == nullptr)
        return false;
    hv::setCurrentTexture(document.currentTexture());
    document.history().begin(document.level(), {}, "Add mover");
    UObject* mover = addMover(document.level(), builder, moverClass);
    if (mover == nullptr) {
        document.history().cancel();
        document.setStatus("cannot add mover");
        return false;
    }
    document.history().commit();
    // The actor list is read again before the selection, so that selectedActors, which follows
    // that list, can find the new mover.
    document.refreshActorList();
    document.selection().select(mover);
    document.setStatus("created " + mover->name.str());
    return true;
}

} // namespace

// Several words share one function, which tells them apart by line.verb. The last branch takes
// whatever is left: in primitiveVerb any word but "cube" and "cylinder" makes a sheet, and in
// csgVerb any word but "csgadd" subtracts. A word added to these lists needs its own branch there.
void registerBrushVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"cube", "cylinder", "sheet"}, onEditor(editor, primitiveVerb));
    verbs.add("level", {"csgadd", "csgsubtract"}, onEditor(editor, csgVerb));
    verbs.add("level", {"addspecial"}, onEditor(editor, addSpecialVerb));
    verbs.add("level", {"intersect", "deintersect"}, onEditor(editor, intersectVerb));
    verbs.add("level", {"addmover"}, onEditor(editor, addMoverVerb));
}

} // namespace hv::editor
