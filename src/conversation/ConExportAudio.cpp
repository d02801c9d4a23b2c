// The audio of an exported speech line or choice: its file name in the record, and the sound's stored bytes
// as the .mp3 file of that name below the audio folder.
#include "conversation/ConExport.h"

#include "core/FileReplace.h"
#include "package/resources/USound.h"

#include <system_error>

namespace hv::compiler {

namespace fs = std::filesystem;

void exportConAudio(ConExport& state, const std::string& relativePath, int32_t soundIndex) {
    const std::string fileName = relativePath + ".mp3";
    writeConString(state.writer, fileName);
    if (soundIndex < 0 || static_cast<size_t>(soundIndex) >= state.sounds.size())
        return;
    auto* sound = dynamic_cast<USound*>(state.sounds[static_cast<size_t>(soundIndex)]);
    if (!sound)
        return;
    // The owner, conversation and audio names come from package data; an ownerless conversation's path
    // starts with a separator. Either way the file would land outside the audio folder.
    if (!conPathStaysBelow(conSlashed(state.audioPackageName)) || !conPathStaysBelow(conSlashed(fileName))) {
        state.ok = false;
        return;
    }
    const std::string full = conSlashed((state.audioDirectory / fileName).string());
    const auto [written, added] = state.writtenAudio.try_emplace(full, sound);
    if (!added) {
        const auto* earlier = dynamic_cast<const USound*>(written->second);
        if (written->second != sound && (!earlier || earlier->data != sound->data)) {
            state.context.message("Warning: two sounds map to " + full);
            state.ok = false;
        }
        return;
    }
    const fs::path target(full);
    std::error_code failed;
    fs::create_directories(target.parent_path(), failed);
    const std::string_view bytes(reinterpret_cast<const char*>(sound->data.data()), sound->data.size());
    if (failed || !replaceFile(target, bytes))
        state.ok = false;
}

} // namespace hv::compiler
