// The builder brush's verbs: its primitive shapes ("cube", "cylinder", "sheet"), adding it to the level
// ("csgadd", "csgsubtract", "addspecial", "addmover") and cutting it by the level's solid ("intersect",
// "deintersect").
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"

#include "brush/AddBrush.h"
#include "brush/PrimitiveBrushes.h"
#include "geometry/WorldExtent.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"
#include "world/build/BrushCsg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

namespace hv::editor {

namespace {

// The primitives' size when a number is not given.
constexpr double defaultPrimitiveSize = 256.0;
// The most sides a cylinder takes, as the script builders allow; its text is theirs too.
constexpr double maxCylinderVerbSides = 1024.0;
constexpr const char* badParameters = "Bad parameters in brush builder";

// The refusal of the first size the geometry cannot hold; empty when it can hold them all.
std::string sizeRefusal(const std::string& verb, std::initializer_list<double> sizes) {
    for (const double size : sizes) {
        if (std::string refusal = worldSizeRefusal(verb, "size", size); !refusal.empty())
            return refusal;
    }
    return {};
}

// Reshapes the builder brush; not an undo step. A model without a Polys list gets one first. Sizes that are
// not numbers, not above 0 or beyond the world extent, and side counts above 1,024, change nothing.
bool primitiveVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UObject* builder = document.builderBrush();
    UModel* model = builder != nullptr ? brushModelOf(*builder) : nullptr;
    if (model == nullptr) {
        document.setStatus("no builder brush");
        return false;
    }
    const bool cube = line.verb == "cube";
    std::istringstream in(line.rest);
    const double a = readNumberArgument(in, defaultPrimitiveSize);
    const double b = readNumberArgument(in, defaultPrimitiveSize);
    // A side count is read as any number is: "nan" is malformed text, a count of 0.
    const double c = cube ? readNumberArgument(in, defaultPrimitiveSize) : readArgument(in, defaultPrimitiveSize);
    const std::string refusal = cube ? sizeRefusal(line.verb, {a, b, c}) : sizeRefusal(line.verb, {a, b});
    if (!refusal.empty()) {
        document.setStatus(refusal);
        return false;
    }
    const bool cylinder = line.verb == "cylinder";
    if (cylinder && std::trunc(c) > maxCylinderVerbSides) {
        document.setStatus(badParameters);
        return false;
    }
    preloadObject(model);
    flushLoadQueue();
    UPolys* polys = ensurePolys(*model);
    if (polys == nullptr) {
        document.setStatus("no builder brush");
        return false;
    }
    preloadObject(polys);
    flushLoadQueue();
    UObject* texture = document.currentTexture();
    const auto x = static_cast<float>(a);
    const auto y = static_cast<float>(b);
    if (cube)
        makeCubeBrush(*polys, texture, x, y, static_cast<float>(c));
    else if (cylinder)
        // Truncated; every count below 3 (a negative one too) builds 3 sides.
        makeCylinderBrush(*polys, static_cast<int32_t>(std::max(c, -1.0)), texture, x, y);
    else
        makeSheetBrush(*polys, texture, x, y);
    refreshBounds(*model);
    editor.viewports().forgetBrushOutline(builder);
    document.setStatus("builder brush is a " + line.verb);
    return true;
}

// A brush reaching beyond the world is refused before any change: cut on planes the build cannot place, it
// could empty the whole level.
bool refusedOutsideWorld(Document& document, UObject* builder, const std::string& verb) {
    if (brushInsideWorld(builder))
        return false;
    char text[160];
    std::snprintf(text, sizeof text, "%s: the brush reaches beyond %g units from the origin",
                  verb.c_str(), static_cast<double>(worldExtent));
    document.setStatus(text);
    return true;
}

bool csgVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UObject* builder = document.builderBrush();
    if (builder == nullptr || document.level() == nullptr)
        return false;
    if (refusedOutsideWorld(document, builder, line.verb))
        return false;
    const bool adding = line.verb == "csgadd";
    const uint32_t flags =
        adding && !line.rest.empty() ? static_cast<uint32_t>(std::strtoul(line.rest.c_str(), nullptr, 0)) : 0;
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
    for (const SpecialPreset& preset : editor.specialPresets()) {
        if (toLower(preset.name) == wanted)
            return editor.command("csgadd " + std::to_string(preset.polyFlags));
    }
    editor.document().setStatus("no special brush preset " + line.rest);
    return false;
}

bool intersectVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UObject* builder = document.builderBrush();
    if (builder == nullptr || refusedOutsideWorld(document, builder, line.verb))
        return false;
    const bool intersect = line.verb == "intersect";
    document.history().begin(document.level(), {builder, brushModelOf(*builder)},
                             intersect ? "Brush from intersection" : "Brush from deintersection");
    const bool done = csgIntersectBrush(document.level(), builder, intersect ? 0 : 1);
    if (done)
        document.history().commit();
    else
        document.history().cancel();
    editor.viewports().forgetBrushOutline(builder);
    document.setStatus(line.verb + (done ? " done" : " failed"));
    return done;
}

bool addMoverVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UClass* moverClass =
        line.rest.empty() ? findClass("Engine.Mover") : Document::qualifyClassName(line.rest);
    UObject* builder = document.builderBrush();
    if (builder == nullptr)
        return false;
    document.history().begin(document.level(), {}, "Add mover");
    UObject* mover = addMover(document.level(), builder, moverClass);
    if (mover == nullptr) {
        document.history().cancel();
        document.setStatus("cannot add mover");
        return false;
    }
    document.history().commit();
    document.refreshActorList();
    document.selection().select(mover);
    document.setStatus("created " + mover->name.str());
    return true;
}

} // namespace

void registerBrushVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"cube", "cylinder", "sheet"}, onEditor(editor, primitiveVerb));
    verbs.add("level", {"csgadd", "csgsubtract"}, onEditor(editor, csgVerb));
    verbs.add("level", {"addspecial"}, onEditor(editor, addSpecialVerb));
    verbs.add("level", {"intersect", "deintersect"}, onEditor(editor, intersectVerb));
    verbs.add("level", {"addmover"}, onEditor(editor, addMoverVerb));
}

} // namespace hv::editor
