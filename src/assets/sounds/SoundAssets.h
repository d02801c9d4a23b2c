#pragma once

#include "core/Name.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace hv {
class PackageWriter;
class UObject;
class Writer;
} // namespace hv

// The sound handler: AUDIO IMPORT stores .wav and .mp3 files byte for byte as sounds; sounds and music
// are written back to files and into saved packages.
namespace hv::compiler {

struct AssetCommandContext;

// An AUDIO IMPORT line as far as it could be read.
struct AudioImport {
    std::string file;         // the FILE= value as written, backslashes kept
    UObject* outer = nullptr; // the package or group holding the sound; null until FILE= was found
    Name name;                // the sound's name; None until set
};

// True when the line begins with AUDIO IMPORT, also when FILE= is then missing (warned). Groups that do
// not exist are made when createGroups is set, else leave `outer` null.
bool parseAudioImport(const AssetCommandContext& context, std::string_view line, AudioImport& out,
                      bool createGroups);

// The first live object of exactly the class Sound (Engine's, else the intrinsic one) with that outer and
// name; null when none.
UObject* findSound(UObject* outer, Name name);

bool importAudioCommand(const AssetCommandContext& context, const std::string& line);
// True when the sound the import line names was written to its file.
bool exportAudioCommand(const AssetCommandContext& context, const std::string& importLine);
// A sound for "wav", a music for its own format name, both in any case.
bool exportSoundObject(UObject* object, const std::string& format, const std::filesystem::path& file);
// A sound's or music's native data: format name, end offset, compact byte count, the bytes.
bool writeSoundData(PackageWriter& writer, UObject* object, Writer& out);

// Makes the parent folders (ignoring failures) and replaces the file with the bytes; false when the
// file could not be written.
bool saveBytesToFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

} // namespace hv::compiler
