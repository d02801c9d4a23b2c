// Music in the running editor: a module from the tests' writer in a music package of the run's user data,
// played by "playmusic" through the audio system's module player.
#include "../ProgramRun.h"

#include "support/ItModuleWriter.h"
#include "support/PackageBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;

// A package with one Music object "Song" holding the module's bytes.
std::vector<uint8_t> musicPackage(const std::vector<uint8_t>& module) {
    hv::test::PackageLayout p;
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t musicClass = p.addImport("Core", "Class", engine, "Music");
    hv::test::PackageBytes song;
    song.compact(p.name("None")).compact(p.name("it")).u32(0).compact(int32_t(module.size())).raw(module);
    p.addExport(musicClass, "Song", 0, song.bytes(), 0x70001);
    return p.build();
}

TEST(MusicProgram, PlayMusicPlaysTheModule) {
    hv::test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "data" / "halvan" / "Music";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bytes = musicPackage(hv::test::writeItModule(hv::test::kitchenSinkItModule()));
    std::ofstream(folder / "P.qmx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    const ProgramOutcome run =
        runProgram(dir, onGameDataTree,
                   " --new T --at '0:expect music P.Song' --at '1:exec playmusic P.Song' "
                   "--at '1:expect status playing Song' --at '3:expect music P.Song' --at '4:exec stopmusic' "
                   "--at '4:expect music P.Song' --frames 5");
    EXPECT_THAT(run.out, HasSubstr("expect passed: music P.Song (P.Song order 0 row ")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("expect FAILED: music P.Song (no music)")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("expectations: 2 passed, 2 failed")) << run.out << run.err;
}

} // namespace
} // namespace hv::editor
