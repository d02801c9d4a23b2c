#pragma once

// The verb table of the command dispatcher and the verbs it carries out itself, as free functions over
// the editor. Internal to the dispatcher's files.
#include "editor/commands/CommandText.h"

#include <span>

namespace hv::editor {

class Editor;

using VerbHandler = bool (*)(Editor& editor, const CommandLine& line);

// One row of the verb table: the verbs it takes and who carries them out.
struct VerbRow {
    std::span<const char* const> verbs;
    VerbHandler handler;
};

// Every row, in the order verbs are tried; a verb that no row takes goes to the content handler.
std::span<const VerbRow> verbTable();

// Map file verbs.
bool openVerb(Editor& editor, const CommandLine& line);
bool openFileVerb(Editor& editor, const CommandLine& line);
bool newVerb(Editor& editor, const CommandLine& line);
bool saveVerb(Editor& editor, const CommandLine& line);
bool saveAsVerb(Editor& editor, const CommandLine& line);
bool playVerb(Editor& editor, const CommandLine& line);

// "undo" and "redo".
bool historyVerb(Editor& editor, const CommandLine& line);

// Selection and properties.
bool selectVerb(Editor& editor, const CommandLine& line);
bool builderVerb(Editor& editor, const CommandLine& line);
bool setVerb(Editor& editor, const CommandLine& line);

// Script workspace.
bool editScriptVerb(Editor& editor, const CommandLine& line);
bool compileScriptsVerb(Editor& editor, const CommandLine& line);

// Settings.
bool gridVerb(Editor& editor, const CommandLine& line);
bool rotGridVerb(Editor& editor, const CommandLine& line);
bool bspOptionsVerb(Editor& editor, const CommandLine& line);

// Textures.
bool textureVerb(Editor& editor, const CommandLine& line);
bool applyTextureVerb(Editor& editor, const CommandLine& line);

// Views and the browser column.
bool cameraVerb(Editor& editor, const CommandLine& line);
bool zoomVerb(Editor& editor, const CommandLine& line);
bool tabVerb(Editor& editor, const CommandLine& line);

} // namespace hv::editor
