/*
 * Checks the tables of intrinsic class names and class parents together with the two lookups that
 * search them. One test examines the table data itself, and the others pass the lookups names in
 * mixed case, near misses and the empty string.
 */
#include "package/IntrinsicClassTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace hv {
namespace {

TEST(IntrinsicClassTables, KeysAreLowerCaseAndUnique) {
    // A set drops repeated names, so equal sizes mean that no name occurs twice.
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
    // Soundx is a known name plus one letter, so a lookup that matched only the beginning would
    // fail here.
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

TEST(IntrinsicClassTables, ParentsAreAsWrittenForKeysInAnyLetterCase) {
    // An empty parent means that the table has no entry, not that the class is unknown: sound has
    // none here, yet it counts as intrinsic above. The doubled name must miss rather than be cut
    // down to the key it starts with.
    const struct {
        std::string_view name, parent;
    } cases[] = {
        {"class", "State"},
        {"Class", "State"},
        {"CLASSPROPERTY", "ObjectProperty"},
        {"LinkerSave", "Linker"},
        {"netdriver", "Subsystem"},
        {"Level", "LevelBase"},
        {"FixedArrayProperty", "Property"},
        {"sound", ""},
        {"Classx", ""},
        {"clas", ""},
        {"", ""},
        {"fixedarraypropertyfixedarrayproperty", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intrinsicClassParent(c.name), c.parent) << c.name;
    // Every key finds its own entry.
    for (const IntrinsicClassParent& entry : intrinsicClassParents)
        EXPECT_EQ(intrinsicClassParent(entry.className), entry.parent) << entry.className;
}

} // namespace
} // namespace hv
