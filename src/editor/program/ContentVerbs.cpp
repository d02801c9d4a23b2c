// The content words' rows in the verb table, and the browse words.
#include "editor/program/ContentVerbs.h"

#include "editor/program/Editor.h"

namespace hv::editor {

namespace {

using Browse = void (Browsers::*)(const std::string& package);

// Makes the handler for one browse word. The handler outlives this call: it holds the editor by
// reference and the tab as a bare pointer, so the editor must live as long as the verb table and
// the tab must be a string literal or last as long.
VerbHandler browseVerb(Editor& editor, Browse browse, const char* tab) {
    return [&editor, browse, tab](const CommandLine& line) {
        (editor.browsers().*browse)(line.rest);
        // The tab is requested after the package is handed over, and the word succeeds whatever
        // the browser made of the name.
        editor.ui().requestTab(tab);
        return true;
    };
}

} // namespace

// Words that need only the editor and their line bind a free function through onEditor; the browse
// words differ only in a Browsers method and a tab, so they share browseVerb. For example,
// "browsesounds Ambient" calls browseSoundPackage with "Ambient" and then requests the "sounds"
// tab.
void registerContentVerbs(VerbTable& verbs, Editor& editor) {
    const char* owner = "browsers";
    verbs.add(owner, {"textureimport"}, onEditor(editor, textureImportVerb));
    verbs.add(owner, {"texturenew"}, onEditor(editor, textureNewVerb));
    verbs.add(owner, {"audioimport"}, onEditor(editor, audioImportVerb));
    verbs.add(owner, {"meshimport"}, onEditor(editor, meshImportVerb));
    verbs.add(owner, {"assetexec"}, onEditor(editor, assetExecVerb));
    verbs.add(owner, {"savecontent"}, onEditor(editor, saveContentVerb));
    verbs.add(owner, {"browsetextures"}, browseVerb(editor, &Browsers::browseTexturePackage, "textures"));
    verbs.add(owner, {"browsesounds"}, browseVerb(editor, &Browsers::browseSoundPackage, "sounds"));
    verbs.add(owner, {"browsemusic"}, browseVerb(editor, &Browsers::browseMusicPackage, "music"));
    verbs.add(owner, {"browsemeshes"}, browseVerb(editor, &Browsers::browseMeshPackage, "meshes"));
    verbs.add(owner, {"playsound"}, onEditor(editor, playSoundVerb));
    verbs.add(owner, {"stopsound"}, onEditor(editor, stopSoundVerb));
    verbs.add(owner, {"playmusic"}, onEditor(editor, playMusicVerb));
    verbs.add(owner, {"stopmusic"}, onEditor(editor, stopMusicVerb));
    verbs.add(owner, {"showmesh"}, onEditor(editor, showMeshVerb));
    verbs.add(owner, {"meshseq"}, onEditor(editor, meshSequenceVerb));
    verbs.add(owner, {"meshframe"}, onEditor(editor, meshFrameVerb));
    verbs.add(owner, {"meshplay"}, onEditor(editor, meshPlayVerb));
    verbs.add(owner, {"meshview"}, onEditor(editor, meshViewVerb));
    verbs.add(owner, {"paintfractal"}, onEditor(editor, paintFractalVerb));
    verbs.add(owner, {"contentdialog"}, onEditor(editor, contentDialogVerb));
}

} // namespace hv::editor
