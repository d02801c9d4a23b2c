// Every conversation file of the fuzz corpora read and written again: the bytes the reader and the writer
// give together are pinned by a hash, so that a change to either that alters one byte of one file shows.
#include "BuildPaths.h"

#include "conversation/ConFileFormat.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace hv::compiler::test {
namespace {

// FNV-1a, 64 bits.
uint64_t corpusHash(uint64_t hash, std::string_view bytes) {
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Per file, in name order: its name, the reader's verdict and message, and what the writer makes of the
// model the reader left, whole or partly read.
uint64_t corpusRewriteHash(const std::filesystem::path& folder, size_t& files) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::filesystem::path& path : paths) {
        ConFile file;
        std::string error;
        const bool ok = readConFileModel(hv::test::readFile(path), file, &error);
        hash = corpusHash(hash, path.filename().string() + (ok ? " ok" : " " + error) + "\n");
        hash = corpusHash(hash, writeConFileModel(file));
    }
    files = paths.size();
    return hash;
}

TEST(ConFileCorpus, EveryCorpusFileIsWrittenAgainAsBefore) {
    const struct {
        const char* folder;
        size_t files;
        uint64_t hash;
    } corpora[] = {
        {HV_TEST_DATA_DIR "/fuzz/corpus/fuzz_con_file", 312, 0x871db29d8757f790ull},
        {HV_TEST_DATA_DIR "/fuzz/corpus/fuzz_con_import", 373, 0x6e90b5974f0e978dull},
    };
    for (const auto& corpus : corpora) {
        size_t files = 0;
        EXPECT_EQ(corpusRewriteHash(corpus.folder, files), corpus.hash) << corpus.folder;
        EXPECT_EQ(files, corpus.files) << corpus.folder;
    }
}

} // namespace
} // namespace hv::compiler::test
