// The kitchen-sink model through the writer and the reader in every layout, checked against a reader of
// the file format written in Python from the format alone.
#include "BuildPaths.h"
#include "ConDump.h"
#include "ConKitchenSink.h"

#include "conversation/ConFileFormat.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace hv::compiler::test {
namespace {

const char* const pythonReader = HV_TEST_DATA_DIR "/tools/conversation/con_dump.py";

// What the Python reader prints for the file's bytes.
std::string pythonDump(const std::string& bytes, const char* option = "") {
    hv::test::TempDir dir;
    const std::filesystem::path file = dir.write("k.con", bytes);
    const std::filesystem::path out = dir.path() / "dump.txt";
    const std::string command = std::string("python3 '") + pythonReader + "' '" + file.string() + "' " +
                                option + " > '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return hv::test::readFile(out);
}

// Reads a copy of exactly these bytes, so that the sanitizer sees any read past them.
bool readExactly(std::string_view bytes, ConFile& file, std::string& error) {
    const std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return readConFileModel(std::string_view(copy.get(), bytes.size()), file, &error);
}

std::string cppDump(const ConFile& file, bool ok, const std::string& error) {
    return dumpConFile(file) + "result " + (ok ? std::string("ok") : error) + "\n";
}

TEST(ConFileRoundTrip, EveryVersionIsWrittenAgainByteForByte) {
    for (int32_t version = 26; version <= 29; ++version) {
        const std::string bytes = writeConFileModel(kitchenSinkModel(version));
        ConFile read;
        std::string error;
        ASSERT_TRUE(readExactly(bytes, read, error)) << version << ": " << error;
        EXPECT_EQ(read.version, version);
        EXPECT_EQ(writeConFileModel(read), bytes) << version;
        EXPECT_EQ(pythonDump(bytes), cppDump(read, true, error)) << version;

        // What the older layouts lack reads back at its default.
        const ConConversation& gate = read.conversations.at(0);
        EXPECT_EQ(gate.bCannotBeInterrupted, version >= 28) << version;
        EXPECT_EQ(gate.events.at(7).transferCount, version >= 27 ? 5 : 1) << version;
        EXPECT_EQ(gate.events.at(21).awardMessage, version >= 27 ? "Gate passed" : "") << version;
        EXPECT_EQ(gate.events.at(19).goalText, "") << version;
        EXPECT_FALSE(gate.events.at(19).bPrimaryGoal) << version;
        // The speaker not in the model's table got an entry of its own in the file.
        EXPECT_EQ(read.names.size(), 7u) << version;
    }
}

TEST(ConFileRoundTrip, TheLayoutsDifferOnlyWhereTheVersionsDo) {
    // Version 26 lacks a transfer count and an award message, 27 adds them, 28 adds one bool per
    // conversation; 29 is laid out as 28.
    const size_t v26 = writeConFileModel(kitchenSinkModel(26)).size();
    const size_t v27 = writeConFileModel(kitchenSinkModel(27)).size();
    const size_t v28 = writeConFileModel(kitchenSinkModel(28)).size();
    EXPECT_EQ(v27 - v26, 4u + 4u + std::string("Gate passed").size());
    EXPECT_EQ(v28 - v27, 2u * 4u);
    EXPECT_EQ(writeConFileModel(kitchenSinkModel(29)).size(), v28);
}

TEST(ConFileRoundTrip, EveryPrefixFailsKeepingWhatWasRead) {
    const std::string bytes = writeConFileModel(kitchenSinkModel(28));
    std::string expected;
    for (size_t length = 0; length < bytes.size(); ++length) {
        ConFile read;
        std::string error;
        const bool ok = readExactly(std::string_view(bytes).substr(0, length), read, error);
        ASSERT_FALSE(ok) << length;
        const char* message = length < 26   ? "not a Halvane conversation file"
                              : length < 30 ? "obsolete conversation file version 0"
                                            : "truncated conversation file";
        ASSERT_EQ(error, message) << length;
        expected += "prefix " + std::to_string(length) + "\n" + cppDump(read, ok, error);
    }
    // The partly read records are those the format's own reader keeps.
    EXPECT_EQ(pythonDump(bytes, "--prefixes"), expected);
}

TEST(ConFileRoundTrip, TheFuzzSeedIsTheKitchenSinkFile) {
    EXPECT_EQ(hv::test::readFile(HV_TEST_DATA_DIR "/fuzz/corpus/fuzz_con_file/seed-kitchen-sink.con"),
              writeConFileModel(kitchenSinkModel(28)))
        << "rerun build-test/tests/fuzz/hv_fuzz_seeds tests/fuzz/corpus";
}

} // namespace
} // namespace hv::compiler::test
