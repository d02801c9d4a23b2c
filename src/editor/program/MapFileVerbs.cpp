// "open", "openfile", "new", "save", "saveas" and "play".
#include "editor/level/MapNames.h"
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"

namespace hv::editor {

namespace {

bool openVerb(Editor& editor, const CommandLine& line) {
    return editor.openMapByName(line.rest);
}

bool openFileVerb(Editor& editor, const CommandLine& line) {
    return editor.openMapFile(line.rest);
}

bool newVerb(Editor& editor, const CommandLine& line) {
    return editor.newMap(line.rest.empty() ? "Untitled" : line.rest);
}

bool saveVerb(Editor& editor, const CommandLine&) {
    std::filesystem::path target = editor.document().mapPath().empty()
                                       ? userMapsDirectory() / (editor.document().mapName() + ".hv")
                                       : std::filesystem::path(editor.document().mapPath());
    return editor.saveMap(target);
}

// A rest with a '/' is a path as it stands; a bare name goes to the user's Maps directory.
bool saveAsVerb(Editor& editor, const CommandLine& line) {
    std::filesystem::path target = line.rest.find('/') != std::string::npos
                                       ? std::filesystem::path(line.rest)
                                       : userMapsDirectory() / (line.rest + ".hv");
    if (line.rest.empty() || target.stem().empty()) {
        editor.document().setStatus("saveas needs a map name or path");
        return false;
    }
    if (refuseClashingMapName(editor.document(), target.stem().string()))
        return false;
    if (!editor.saveMap(target))
        return false;
    editor.document().setMapName(target.stem().string());
    return true;
}

// Saves first; a game program that could not be started fails the command too.
bool playVerb(Editor& editor, const CommandLine&) {
    if (!editor.command("save"))
        return false;
    return editor.playMap(editor.document().mapPath());
}

} // namespace

void registerMapFileVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"open"}, onEditor(editor, openVerb));
    verbs.add("level", {"openfile"}, onEditor(editor, openFileVerb));
    verbs.add("level", {"new"}, onEditor(editor, newVerb));
    verbs.add("level", {"save"}, onEditor(editor, saveVerb));
    verbs.add("level", {"saveas"}, onEditor(editor, saveAsVerb));
    verbs.add("level", {"play"}, onEditor(editor, playVerb));
}

} // namespace hv::editor
