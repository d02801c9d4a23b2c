#pragma once

// The content words: importing into content packages, saving them, browsing and previewing their
// objects, driving the mesh viewer, painting procedural textures and asking for the import dialogs.
#include "editor/commands/VerbTable.h"

#include <string>

namespace hv::editor {

class Editor;

// The 21 content words, which the language tries after every other verb.
void registerContentVerbs(VerbTable& verbs, Editor& editor);

// Runs the asset line into the package that PACKAGE= of `arguments` names (copied into `package`), with
// the working directory as base; its messages go to standard error. Fails with "missing PACKAGE=" (nothing
// run) or the first message ("import failed" without one). On success the package counts as modified and
// the status is the line's head and " into " and the package.
bool importFromArguments(Editor& editor, const std::string& arguments, const std::string& assetLine,
                         std::string& package);

// The asset line up to its second blank; the whole line when it has no second blank or its first blank
// ends it.
std::string assetLineHead(const std::string& line);

// What the parts of the content words carry out (ContentImports.cpp, ContentSave.cpp, ContentPreviews.cpp,
// ContentViewerVerbs.cpp).
bool textureImportVerb(Editor& editor, const CommandLine& line);
bool textureNewVerb(Editor& editor, const CommandLine& line);
bool audioImportVerb(Editor& editor, const CommandLine& line);
bool meshImportVerb(Editor& editor, const CommandLine& line);
bool assetExecVerb(Editor& editor, const CommandLine& line);
bool saveContentVerb(Editor& editor, const CommandLine& line);
bool playSoundVerb(Editor& editor, const CommandLine& line);
bool stopSoundVerb(Editor& editor, const CommandLine& line);
bool playMusicVerb(Editor& editor, const CommandLine& line);
bool stopMusicVerb(Editor& editor, const CommandLine& line);
bool showMeshVerb(Editor& editor, const CommandLine& line);
bool meshSequenceVerb(Editor& editor, const CommandLine& line);
bool meshFrameVerb(Editor& editor, const CommandLine& line);
bool meshPlayVerb(Editor& editor, const CommandLine& line);
bool meshViewVerb(Editor& editor, const CommandLine& line);
bool paintFractalVerb(Editor& editor, const CommandLine& line);
bool contentDialogVerb(Editor& editor, const CommandLine& line);

} // namespace hv::editor
