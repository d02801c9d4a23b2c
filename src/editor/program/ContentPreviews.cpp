// The preview words: a sound or a music played through the editor's audio, and stopped.
#include "editor/program/ContentVerbs.h"

#include "editor/program/Editor.h"

#include "package/ObjectLookup.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"

#include <exception>

namespace hv::editor {

namespace {

// The object the path names, loaded; none also when its package cannot be read.
template <class T> T* loadedAs(const std::string& path) {
    try {
        // The cast also yields null for an object of another class, so a path naming a music fails
        // in playSoundVerb just as an unknown path does.
        return dynamic_cast<T*>(loadObject(path, nullptr));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Returns false so that a verb can report the failure and end in one statement.
bool cannotPlay(Editor& editor, const std::string& path) {
    editor.document().setStatus("cannot play " + path);
    return false;
}

} // namespace

bool playSoundVerb(Editor& editor, const CommandLine& line) {
    Browsers& browsers = editor.browsers();
    auto* sound = loadedAs<USound>(line.rest);
    if (!sound) {
        browsers.previewVoice = 0;
        return cannotPlay(editor, line.rest);
    }
    browsers.previewSound = sound;
    // A nonzero voice here comes from an earlier playSound, so the old preview is stopped before
    // the new one starts and the two do not overlap.
    if (browsers.previewVoice != 0)
        editor.audio().stopSound(browsers.previewVoice);
    if (!editor.ensureAudio()) {
        browsers.previewVoice = 0;
        return cannotPlay(editor, line.rest);
    }
    SoundStart start;
    start.sound = sound;
    // The sound starts at the camera's place, so no distance lies between it and the view.
    start.location = editor.viewports().camera().location;
    browsers.previewVoice = editor.audio().playSound(start);
    // Voice 0 stands for no voice, here and in stopSoundVerb.
    if (browsers.previewVoice == 0)
        return cannotPlay(editor, line.rest);
    editor.document().setStatus("playing " + sound->name.str());
    return true;
}

// Succeeds with nothing playing too; clearing the voice makes a second stop do nothing.
bool stopSoundVerb(Editor& editor, const CommandLine&) {
    if (editor.browsers().previewVoice != 0)
        editor.audio().stopSound(editor.browsers().previewVoice);
    editor.browsers().previewVoice = 0;
    return true;
}

bool playMusicVerb(Editor& editor, const CommandLine& line) {
    auto* music = loadedAs<UMusic>(line.rest);
    // The music is checked first, so a bad path does not open the audio device.
    if (!music || !editor.ensureAudio())
        return cannotPlay(editor, line.rest);
    editor.browsers().currentMusic = music;
    editor.audio().playMusic(music, 0, 0);
    editor.document().setStatus("playing " + music->name.str());
    return true;
}

bool stopMusicVerb(Editor& editor, const CommandLine&) {
    // Stopping does not open a device that was never started; a null music is the request for
    // silence.
    if (editor.audioStarted())
        editor.audio().playMusic(nullptr, 0, 0);
    return true;
}

} // namespace hv::editor
