/*
 * Turns one spoken line into a sound object in the audio package and gives back the id that the
 * conversation's line stores. The path is built from the package and audio names, the MP3 is read
 * whole, and the audio list's audioCount supplies both the id and the end of the object's name.
 * Each failure leaves that count alone, reports the path and returns -1, so the import can go on
 * without the sound.
 */
#include "conversation/ConImport.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"

#include "assets/AssetFiles.h"
#include "assets/meshes/MeshFiles.h"
#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "extension/UConAudioList.h"
#include "package/ObjectLookup.h"
#include "package/resources/USound.h"

#include <algorithm>
#include <limits>

namespace hv::compiler {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t largestSound = std::numeric_limits<int32_t>::max();

// A relative name that stays below the folder it is joined to: not absolute, no ".." element.
bool staysBelow(const fs::path& name) {
    // A path with a root can replace the folder it is joined to even when it is not absolute, as
    // "C:x" does on Windows.
    if (name.is_absolute() || name.has_root_path())
        return false;
    return std::none_of(name.begin(), name.end(), [](const fs::path& element) { return element == ".."; });
}

std::string withSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

} // namespace

// A base that ends in a separator has an empty last element, so "game/System/" needs two steps up
// to reach "game", while "game/System" needs one.
fs::path conBaseParent(const fs::path& base) {
    return base.has_filename() ? base.parent_path() : base.parent_path().parent_path();
}

bool readWholeFile(const fs::path& path, std::string& bytes) {
    std::optional<std::string> read = readAssetFile(path, largestSound);
    if (!read)
        return false;
    bytes = std::move(*read);
    return true;
}

std::string conSpeechAudioDirectory(const ConImport& state) {
    return getTextProperty(state.conversation, "conOwnerName") + "\\" +
           namePropertyText(state.conversation, "conName") + "\\";
}

int32_t importSpeechAudio(ConImport& state, const std::string& relativeName) {
    const std::string directory = conAudioPackageName(state.audioPackage->name.str(), state.audioName);
    const std::string name = directory + "\\Audio\\" + state.audioName + "\\" + relativeName + ".mp3";
    const fs::path parent = conBaseParent(state.context.baseDirectory);
    std::string bytes;
    fs::path resolved;
    if (!staysBelow(withSlashes(name))) {
        resolved = parent / withSlashes(name);
    } else {
        resolved = resolveAssetPath(parent, name);
        readWholeFile(resolved, bytes);
    }
    // Covers a refused name, a failed read and an empty file alike, as `bytes` is filled only when
    // the read succeeds.
    if (bytes.empty()) {
        state.context.message("ImportSpeechAudio Failed: " + resolved.string());
        return -1;
    }

    const int32_t id = getIntProperty(state.audioList, "audioCount");
    // The count stored below is id + 1, which would overflow at the largest int32.
    if (id < 0 || id == std::numeric_limits<int32_t>::max()) {
        state.context.message("ImportSpeechAudio Failed: " + resolved.string());
        return -1;
    }
    const Name soundName("ConAudio" + state.audioName + "_" + std::to_string(id));
    UObject* found = findObjectInOuter(state.audioPackage, soundName, state.classes.sound);
    if (!found)
        found = newObject(state.classes.sound, state.audioPackage, soundName, ObjectFlags::Asset);
    auto* sound = dynamic_cast<USound*>(found);
    if (!sound) {
        state.context.message("ImportSpeechAudio Failed: " + resolved.string());
        return -1;
    }
    sound->format = Name("mp3");
    sound->data = std::vector<uint8_t>(bytes.begin(), bytes.end());
    ++sound->dataGeneration; // a sound already decoded is decoded again
    state.audioList->entries.push_back(sound);
    // With audioCount 5 the sound's name ends in "_5", the count becomes 6 and 5 is returned.
    setIntProperty(state.audioList, "audioCount", id + 1);
    return id;
}

} // namespace hv::compiler
