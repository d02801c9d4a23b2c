#include "package/IntrinsicClassTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hv {
namespace {

TEST(IntrinsicClassTables, KeysAreLowerCaseAndUnique) {
    std::set<std::string_view> engine(intrinsicEngineClassNames.begin(), intrinsicEngineClassNames.end());
    EXPECT_EQ(engine.size(), intrinsicEngineClassNames.size());
    std::set<std::string_view> parents;
    for (const IntrinsicClassParent& entry : intrinsicClassParents) {
        EXPECT_TRUE(parents.insert(entry.className).second) << entry.className;
        for (char c : entry.className)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << entry.className;
    }
}

TEST(IntrinsicClassTables, NamesAreIntrinsicInAnyLetterCase) {
    const struct {
        const char* name;
        bool intrinsic;
    } cases[] = {
        {"Sound", true},
        {"SOUND", true},
        {"TransBuffer", true},
        {"ClassProperty", true},
        {"fixedarrayproperty", true},
        {"LevelBase", true},
        {"Player", true},
        {"AIReceiverEvent", true},
        {"Object", false},
        {"Subsystem", false},
        {"Actor", false},
        {"Texture", false},
        {"", false},
        {"Soundx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isIntrinsicClassName(c.name), c.intrinsic) << c.name;
}

TEST(IntrinsicClassTables, ParentsAreAsWritten) {
    EXPECT_EQ(intrinsicClassParent("class"), "State");
    EXPECT_EQ(intrinsicClassParent("classproperty"), "ObjectProperty");
    EXPECT_EQ(intrinsicClassParent("linkersave"), "Linker");
    EXPECT_EQ(intrinsicClassParent("netdriver"), "Subsystem");
    EXPECT_EQ(intrinsicClassParent("level"), "LevelBase");
    EXPECT_EQ(intrinsicClassParent("Class"), ""); // the key is matched lower case only
    EXPECT_EQ(intrinsicClassParent("sound"), "");
}

} // namespace
} // namespace hv
