#pragma once

#include "conversation/ConModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Conversation files (.con): the model read from and written to bytes, each version in its own layout.
namespace hv::compiler {

// The 25 bytes every conversation file starts with; the byte 0x1A follows them.
inline constexpr std::string_view conSignature = "Halvane Conversation File";

// Reading state over borrowed bytes. Every read checks what is left: too few bytes set `truncated` and move
// the position to the end, so that every later read fails too and a count from the file can never lead past
// the data.
struct ConReader {
    std::string_view bytes;
    size_t position = 0;
    bool truncated = false;
};

// Writing state: the file (borrowed), a working copy of its name table that the names the file's references
// use are added to, and the output.
struct ConWriter {
    const ConFile* file = nullptr;
    std::vector<ConNameEntry> names;
    std::string out;
};

// Reading primitives; on too few bytes they return 0, no bytes, zero bytes or the empty text.
int32_t readConInt(ConReader& reader);
float readConFloat(ConReader& reader);
bool readConBool(ConReader& reader);
std::string_view readConBytes(ConReader& reader, int64_t count); // a negative count is too few bytes
std::array<uint8_t, 8> readConRaw8(ConReader& reader);
std::string readConString(ConReader& reader);
std::string readConNameRef(ConReader& reader);
std::vector<ConFlagRef> readConFlagRefs(ConReader& reader);

// Writing primitives.
void writeConInt(ConWriter& writer, int32_t value);
void writeConFloat(ConWriter& writer, float value);
void writeConBool(ConWriter& writer, bool value);
void writeConRaw8(ConWriter& writer, const std::array<uint8_t, 8>& bytes);
void writeConString(ConWriter& writer, const std::string& text);
void writeConNameRef(ConWriter& writer, const std::string& text);
void writeConFlagRefs(ConWriter& writer, const std::vector<ConFlagRef>& flags);
// Gives a non-empty text a usable entry in the working table unless it has one.
void ensureName(ConWriter& writer, const std::string& text);

// The whole file in the model's version.
std::string writeConFileModel(const ConFile& file);
// Resets `file` and reads the bytes into it; false with the reason in `error` (when given) unless the whole
// model was read. What was read before the failure stays in `file`.
[[nodiscard]] bool readConFileModel(std::string_view bytes, ConFile& file, std::string* error = nullptr);

// By path. Saving replaces the file whole, or leaves it as it was.
[[nodiscard]] bool saveConFile(const std::filesystem::path& path, const ConFile& file,
                               std::string* error = nullptr);
[[nodiscard]] bool loadConFile(const std::filesystem::path& path, ConFile& file,
                               std::string* error = nullptr);

// Comment texts as the 16-bit units files store them in: UTF-8 with a character of 256 or more as its code
// points, any other text one unit per byte; and back.
std::vector<uint16_t> conTextToUnits(const std::string& text);
std::string conUnitsToText(const std::vector<uint16_t>& units);

} // namespace hv::compiler
