#pragma once

// The seed inputs of the fuzz entry points that read packages, stored records, script code and conversation
// files, one function per corpus. Each seed keeps the name of its file under tests/fuzz/corpus/<entry point>/.

#include <cstdint>
#include <string>
#include <vector>

namespace hv::fuzz::seeds {

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Seed> packageFileSeeds();
std::vector<Seed> linkerSeeds();
std::vector<Seed> exportLoadingSeeds();
std::vector<Seed> storedFormSeeds();
std::vector<Seed> taggedPropertySeeds();
std::vector<Seed> textureDataSeeds();
std::vector<Seed> bytecodeLoadSeeds();
std::vector<Seed> conversationFileSeeds();
std::vector<Seed> itModuleSeeds();

// Object flags that the package writer adds to every export's flags.
inline constexpr uint32_t writerExportFlags = 0x4;
// One of the two object flags that create an export only in editor mode.
inline constexpr uint32_t editorOnlyFlag = 0x00200000;

} // namespace hv::fuzz::seeds
