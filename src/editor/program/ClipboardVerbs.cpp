// The actor command verbs that carry actors as T3D text: "copy", "cut" and "paste" through the clipboard,
// "exportt3d" and "importt3d" through files.
#include "editor/program/Editor.h"
#include "editor/program/SelectionVerbs.h"

#include "brush/GridSnap.h"
#include "core/FileReplace.h"
#include "core/ScriptValues.h"
#include "mapfiles/T3DImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/Linker.h"
#include "vm/offsets/Offsets.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace hv::editor {

namespace {

// "cut" deletes only what reached the clipboard, by running "delete", whose step and status it takes.
bool copyVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    const std::vector<UObject*> actors = document.deletableSelection();
    if (actors.empty()) {
        document.setStatus("nothing to " + line.verb);
        return false;
    }
    std::string error;
    if (!editor.clipboard().setText(exportT3DMap(actors), error)) {
        document.setStatus("cannot copy: " + error);
        return false;
    }
    document.setStatus("copied " + std::to_string(actors.size()) + " actors");
    if (line.verb == "cut")
        return editor.command("delete");
    return true;
}

// With three numbers the first pasted actor lands on the snapped point and the rest keep their offsets to
// it; otherwise every actor stays where the text puts it.
bool pasteVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    const std::string text = editor.clipboard().getText();
    if (text.find("Begin Actor") == std::string::npos || document.level() == nullptr) {
        document.setStatus("clipboard has no T3D actors");
        return false;
    }
    document.history().begin(document.level(), {}, "Paste");
    const std::vector<UObject*> pasted = importT3D(*document.level(), text, T3DImportMode::Merge);
    if (pasted.empty()) {
        document.history().cancel();
        document.setStatus("nothing pasted");
        return false;
    }
    std::istringstream in(line.rest);
    Vector target;
    in >> target.x >> target.y >> target.z;
    if (!in.fail()) {
        const Vector first = scriptValueAt<Vector>(*pasted.front(), offsets::Actor::Location);
        const Vector shift = snapToGrid(target) - first;
        for (UObject* actor : pasted) {
            const Vector at = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
            setScriptValueAt(*actor, offsets::Actor::Location, at + shift);
        }
    }
    document.history().commit();
    document.refreshActorList();
    document.selectActors(pasted);
    document.setStatus("pasted " + std::to_string(pasted.size()) + " actors");
    return true;
}

// Every actor of the level, or with "selected" the selected ones; the file is replaced whole, so a failed
// write leaves the one that was there.
bool exportT3DVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    std::istringstream in(line.rest);
    const std::string path = readArgument<std::string>(in, "");
    const bool selectedOnly = readArgument<std::string>(in, "") == "selected";
    const std::vector<UObject*> actors = selectedOnly ? document.selectedActors() : document.actors();
    if (path.empty() || !replaceFile(path, exportT3DMap(actors))) {
        document.setStatus("cannot write " + path);
        return false;
    }
    document.setStatus("exported " + std::to_string(actors.size()) + " actors to " + path);
    return true;
}

// A new map named after the file, unless that name is the open map's or a loaded package's.
bool importT3DVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    std::ifstream file(line.rest, std::ios::binary);
    if (!file) {
        document.setStatus("cannot read " + line.rest);
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string name = std::filesystem::path(line.rest).stem().string();
    if (name == document.mapName() || findLinker(Name(name)) != nullptr)
        name += "_Import";
    if (!editor.newMap(name) || document.level() == nullptr)
        return false;
    const std::vector<UObject*> imported = importT3D(*document.level(), text, T3DImportMode::Replace);
    document.refreshActorList();
    editor.viewports().resetCameras();
    editor.command("rebuild");
    document.setStatus("imported " + std::to_string(imported.size()) + " actors from " + line.rest);
    return !imported.empty();
}

} // namespace

void registerClipboardVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("selection", {"copy", "cut"}, onEditor(editor, copyVerb));
    verbs.add("selection", {"paste"}, onEditor(editor, pasteVerb));
    verbs.add("selection", {"exportt3d"}, onEditor(editor, exportT3DVerb));
    verbs.add("selection", {"importt3d"}, onEditor(editor, importT3DVerb));
}

} // namespace hv::editor
