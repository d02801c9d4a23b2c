// The mesh viewer's words, the paint stroke and the import dialog requests.
#include "editor/program/ContentVerbs.h"

#include "editor/program/Editor.h"

#include "package/ObjectLookup.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <sstream>

namespace hv::editor {

namespace {

// Reads blank-separated numbers into the fields in order. A value that cannot be read becomes 0 and ends
// the reading, so the later fields keep their values, as do those the text runs out before.
void readNumbers(const std::string& text, std::initializer_list<float*> fields) {
    // With three fields, "10 abc 5" sets the first to 10 and the second to 0, and leaves the third
    // alone.
    std::istringstream in(text);
    for (float* field : fields) {
        std::string word;
        if (!(in >> word))
            return;
        char* end = nullptr;
        const float value = std::strtof(word.c_str(), &end);
        // The whole word must be a number: "1.5x" stops strtof before the x and counts as
        // unreadable.
        if (end != word.c_str() + word.size()) {
            *field = 0.0f;
            return;
        }
        *field = value;
    }
}

// One import dialog: the word that asks for it, the popup and tab to show, and which of the
// content package names to offer in it.
struct DialogRow {
    const char* argument;
    const char* popup;
    const char* tab;
    std::string ContentPackages::*package;
};

constexpr DialogRow dialogRows[] = {
    {"textureimport", "Import Texture", "textures", &ContentPackages::texturePackage},
    {"texturenew", "New Texture", "textures", &ContentPackages::texturePackage},
    {"soundimport", "Import Sound", "sounds", &ContentPackages::soundPackage},
    {"meshimport", "Import Mesh", "meshes", &ContentPackages::meshPackage},
};

} // namespace

// The viewer is opened even with null, so a failed load replaces what it showed. Success means
// that the viewer took the object as its mesh, not just that something was loaded.
bool showMeshVerb(Editor& editor, const CommandLine& line) {
    UObject* object = nullptr;
    try {
        object = loadObject(line.rest, nullptr);
    } catch (const std::exception&) {
        object = nullptr; // a package that cannot be read shows nothing
    }
    editor.browsers().openMeshViewer(object);
    return object && editor.browsers().viewer.mesh == object;
}

// The position goes back to 0 because the old one belonged to the previous sequence. As in the
// three verbs below, the viewer's fields are set even without a mesh; only the result tells that
// there is none.
bool meshSequenceVerb(Editor& editor, const CommandLine& line) {
    editor.browsers().viewer.sequence = Name(line.rest);
    editor.browsers().viewer.position = 0.0f;
    return editor.browsers().viewer.mesh != nullptr;
}

bool meshFrameVerb(Editor& editor, const CommandLine& line) {
    readNumbers(line.rest, {&editor.browsers().viewer.position});
    return editor.browsers().viewer.mesh != nullptr;
}

// Only the exact text "0" pauses; an empty argument plays.
bool meshPlayVerb(Editor& editor, const CommandLine& line) {
    editor.browsers().viewer.playing = line.rest != "0";
    return editor.browsers().viewer.mesh != nullptr;
}

bool meshViewVerb(Editor& editor, const CommandLine& line) {
    MeshView& view = editor.browsers().viewer;
    readNumbers(line.rest, {&view.yaw, &view.pitch, &view.zoom});
    return view.mesh != nullptr;
}

// Plays a stroke as mouse input: press at the first point, an optional second point, then release.
// "10 20 left 30 40" paints at (10, 20) and (30, 40) with the left button and releases at (30,
// 40). A button word other than "right" counts as left.
bool paintFractalVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    const auto x = readArgument<int32_t>(in, 0);
    const auto y = readArgument<int32_t>(in, 0);
    const bool right = readArgument<std::string>(in, "") == "right";
    const auto x2 = readArgument<int32_t>(in, -1);
    const auto y2 = readArgument<int32_t>(in, -1);
    Browsers& browsers = editor.browsers();
    bool ok = browsers.paintAt(x, y, !right, right);
    if (x2 >= 0 && y2 >= 0 && browsers.paintAt(x2, y2, !right, right))
        ok = true;
    // The call with both buttons up ends the stroke at the last point given; its result does not
    // count towards the verb's.
    browsers.paintAt(x2 >= 0 ? x2 : x, y2 >= 0 ? y2 : y, false, false);
    return ok;
}

bool contentDialogVerb(Editor& editor, const CommandLine& line) {
    for (const DialogRow& row : dialogRows) {
        if (line.rest != row.argument)
            continue;
        editor.requestPopup(row.popup);
        editor.ui().requestTab(row.tab);
        const std::string& package = editor.content().*row.package;
        // The field is a fixed array, so snprintf cuts a longer name to fit and keeps the
        // terminating zero.
        std::snprintf(editor.browsers().importFields.package, sizeof editor.browsers().importFields.package,
                      "%s", package.empty() ? "MyPackage" : package.c_str());
    }
    return !editor.pendingPopup().empty();
}

} // namespace hv::editor
