/*
 * These tests feed hand-built bytes to the readers of USound and UMusic and check the fields that
 * result. Both classes take the same layout, a format name, an end position word, a byte count and
 * the data, so one buffer serves both. Malformed counts must raise the expected error text.
 */
#include "StoredResource.h"

#include "package/resources/UMusic.h"
#include "package/resources/USound.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;

TEST(AudioStoredForm, SoundsAndMusicReadTheSameBytes) {
    auto linker = test::storedFormLinker({"None", "wav"});
    // The end position word is skipped even though it points nowhere near the end.
    PackageBytes bytes;
    // Compact 1 picks "wav" from the linker's names, and compact 4 counts the data bytes that
    // follow.
    bytes.compact(1).u32(0xDEADBEEF).compact(4).raw({'R', 'I', 'F', 'F'});

    auto* sound = test::makeObject<USound>("Sound");
    EXPECT_EQ(test::readStored(*sound, bytes.bytes(), *linker), bytes.size());
    EXPECT_EQ(sound->format, Name("wav"));
    EXPECT_EQ(sound->data, (std::vector<uint8_t>{'R', 'I', 'F', 'F'}));
    // No duration is stored in the bytes, so after a read it is -1, even for a sound without data.
    EXPECT_EQ(sound->duration, -1.0f);

    auto* music = test::makeObject<UMusic>("Music");
    EXPECT_EQ(test::readStored(*music, bytes.bytes(), *linker), bytes.size());
    EXPECT_EQ(music->format, Name("wav"));
    EXPECT_EQ(music->data, sound->data);

    auto* silent = test::makeObject<USound>("Silent");
    test::readStored(*silent, PackageBytes().compact(0).u32(0).compact(0).bytes(), *linker);
    EXPECT_TRUE(silent->data.empty());
    EXPECT_EQ(silent->duration, -1.0f);
}

TEST(AudioStoredForm, BadCountsThrow) {
    auto linker = test::storedFormLinker({"None"});
    // The second input claims five data bytes, but only four follow the count.
    for (auto [bytes, error] :
         {std::pair{PackageBytes().compact(0).u32(0).compact(-1).bytes(), "negative array count"},
          std::pair{PackageBytes().compact(0).u32(0).compact(5).u32(0).bytes(),
                    "read past end of package data"}}) {
        auto* sound = test::makeObject<USound>("Sound");
        EXPECT_EQ(errorText([&] { test::readStored(*sound, bytes, *linker); }), error);
        auto* music = test::makeObject<UMusic>("Music");
        EXPECT_EQ(errorText([&] { test::readStored(*music, bytes, *linker); }), error);
        EXPECT_TRUE(music->data.empty());
    }
}

} // namespace
} // namespace hv
