// Sounds and music written back to files and into saved packages.
#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/sounds/SoundAssets.h"

#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace hv::compiler {

namespace {

// This is a view of the same memory, not a copy, so it must not outlive the bytes. The length is
// passed along, so zero bytes inside the audio do not end it early.
std::string_view asText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void writeAudio(PackageWriter& writer, Name format, const std::vector<uint8_t>& bytes, Writer& out) {
    // The stored count is signed 32-bit; a larger sound cannot be stored and must not be cut short.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("sound of " + std::to_string(bytes.size()) + " bytes is too large to store");
    writer.writeName(out, format);
    // The end offset stands before the count and the bytes, when its value is not known yet. Its
    // place is reserved here and tied to the position after the last byte once everything is
    // written, so addPositionFixup has to stay the last step.
    const size_t endOffset = writer.reserveU32(out);
    out.writeCompactIndex(static_cast<int32_t>(bytes.size()));
    out.writeBytes(bytes.data(), bytes.size());
    writer.addPositionFixup(out, endOffset);
}

} // namespace

bool saveBytesToFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::error_code ignored; // a folder that cannot be made fails the write below
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    return writeAssetFile(file, asText(bytes));
}

bool exportAudioCommand(const AssetCommandContext& context, const std::string& importLine) {
    AudioImport import;
    // Groups are not created here, since exporting should find a sound and not add to the package.
    if (!parseAudioImport(context, importLine, import, false))
        return false;
    // The outer is null when FILE= is missing or the group does not exist. Both cases end in the
    // same warning as a name that matches no sound.
    auto* sound = import.outer ? dynamic_cast<USound*>(findSound(import.outer, import.name)) : nullptr;
    if (!sound) {
        context.message("Warning: AUDIO IMPORT source: no sound " + import.name.str());
        return false;
    }
    // Preloading must come before the first use of the sound's data.
    preloadObject(sound);
    std::string file = import.file;
    std::replace(file.begin(), file.end(), '\\', '/');
    // The path is taken as the line spells it, under the base directory, without the
    // case-insensitive search of the import, because the target need not exist yet.
    return saveBytesToFile(context.baseDirectory / file, sound->data);
}

bool exportSoundObject(UObject* object, const std::string& format, const std::filesystem::path& file) {
    if (!object)
        return false;
    preloadObject(object);
    // The format is compared before saveBytesToFile is called, so a request for the wrong format
    // leaves the disk untouched.
    if (auto* sound = dynamic_cast<USound*>(object))
        return equalsIgnoreCase(format, "wav") && saveBytesToFile(file, sound->data);
    if (auto* music = dynamic_cast<UMusic*>(object))
        return equalsIgnoreCase(format, music->format.str()) && saveBytesToFile(file, music->data);
    return false;
}

bool writeSoundData(PackageWriter& writer, UObject* object, Writer& out) {
    if (auto* sound = dynamic_cast<USound*>(object)) {
        writeAudio(writer, sound->format, sound->data, out);
        return true;
    }
    if (auto* music = dynamic_cast<UMusic*>(object)) {
        writeAudio(writer, music->format, music->data, out);
        return true;
    }
    // False means that nothing was written to `out`.
    return false;
}

} // namespace hv::compiler
