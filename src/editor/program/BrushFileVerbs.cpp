// "brushexport" and "brushimport": the builder brush's polygons written to and read from polygon-list text
// files.
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"

#include "brush/CoplanarLinks.h"
#include "core/FileReplace.h"
#include "mapfiles/PolyListImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/ExportObjects.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace hv::editor {

namespace {

// Null covers both a missing builder brush and a brush without a model, so callers need a single
// test.
UModel* builderModel(const Document& document) {
    UObject* builder = document.builderBrush();
    return builder != nullptr ? brushModelOf(*builder) : nullptr;
}

// The file is replaced whole, so a failed write leaves the one that was there.
bool brushExportVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    UModel* model = builderModel(document);
    if (model == nullptr || line.rest.empty()) {
        document.setStatus("brushexport needs a file");
        return false;
    }
    // The model is loaded before its polygon list pointer is read.
    preloadObject(model);
    flushLoadQueue();
    // A model without a polygon list exports as an empty list instead of failing.
    const UPolys noPolys;
    const std::string text = exportPolyList(model->polys != nullptr ? *model->polys : noPolys);
    if (!replaceFile(line.rest, text)) {
        document.setStatus("cannot write " + line.rest);
        return false;
    }
    document.setStatus("exported brush to " + line.rest);
    return true;
}

// Path, merge flag and poly flags as three words; the flags read as a decimal number.
bool brushImportVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    std::istringstream in(line.rest);
    const std::string path = readArgument<std::string>(in, "");
    const int32_t merge = readArgument<int32_t>(in, 0);
    const uint32_t flags = readArgument<uint32_t>(in, 0);
    UObject* builder = document.builderBrush();
    UModel* model = builderModel(document);
    std::ifstream file(path, std::ios::binary);
    UPolys* polys = nullptr;
    // The polygon list is ensured only once the file is known to open, so a wrong path does not
    // give the model a new list.
    if (model != nullptr && file) {
        preloadObject(model);
        flushLoadQueue();
        polys = ensurePolys(*model);
    }
    if (polys == nullptr) {
        document.setStatus("cannot read " + path);
        return false;
    }
    // The list is an object of its own and needs its own load, finished before the history is
    // given it and the import changes it.
    preloadObject(polys);
    flushLoadQueue();
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Brush, model and list are all handed over before the first change, so that undo can cover
    // each of them.
    document.history().begin(document.level(), {builder, model, polys}, "Brush import");
    model->linked = 0;
    importPolyList(*polys, text);
    // Each polygon starts out linked to its own index, so polygon 3 has link 3 and shares a
    // surface with no other. The given flags are added to those from the file: 8 in the file and
    // 32 on the command line make 40.
    for (size_t i = 0; i < polys->polys.size(); ++i) {
        polys->polys[i].link = static_cast<int32_t>(i);
        polys->polys[i].polyFlags |= flags;
    }
    // Merging comes after the flags and links are set. Without it the polygons keep their separate
    // links.
    if (merge != 0) {
        mergeCoplanars(*model, false, true);
        linkCoplanarPolys(*model, true);
    }
    document.history().commit();
    // The outline held by the viewports belongs to the old polygons.
    editor.viewports().forgetBrushOutline(builder);
    // Counted after any merging, so the number can be lower than that in the file.
    document.setStatus("imported " + std::to_string(polys->polys.size()) + " brush polygons");
    return true;
}

} // namespace

void registerBrushFileVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"brushexport"}, onEditor(editor, brushExportVerb));
    verbs.add("level", {"brushimport"}, onEditor(editor, brushImportVerb));
}

} // namespace hv::editor
