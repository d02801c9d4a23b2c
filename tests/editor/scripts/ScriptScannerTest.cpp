// The colouring scanner, one line from a stored start state: spans and end state worked out by hand.
#include "editor/scripts/ScriptScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

using K = ScriptSpanKind;

struct Case {
    std::string line;
    bool startsInComment;
    std::vector<ScriptSpan> spans;
    bool endsInComment;
};

TEST(ScriptScanner, LinesFromTheirStartState) {
    const std::vector<Case> cases = {
        {"", false, {}, false},
        {"", true, {}, true},
        // Comments: "/*/" is whole; in a comment the close is looked for from the second byte.
        {"a /*/ b", false, {{2, 5, K::Comment}}, false},
        {"*/ x", true, {{0, 2, K::Comment}}, false},
        {"/", true, {{0, 1, K::Comment}}, true},
        {"x */ int", true, {{0, 4, K::Comment}, {5, 8, K::Keyword}}, false},
        {"still inside", true, {{0, 12, K::Comment}}, true},
        {"int /* open", false, {{0, 3, K::Keyword}, {4, 11, K::Comment}}, true},
        {"var x; // if", false, {{0, 3, K::Keyword}, {7, 12, K::Comment}}, false},
        {"a / b /", false, {}, false},
        {"a*/", false, {}, false},
        // Literals: the same quote closes, a backslash takes the next byte unless it is the last.
        {"\"ab\\\"c\" d", false, {{0, 7, K::DoubleQuoted}}, false},
        {"'/'", false, {{0, 3, K::SingleQuoted}}, false},
        {"\"it's\"", false, {{0, 6, K::DoubleQuoted}}, false},
        {"\"// no comment\" x", false, {{0, 15, K::DoubleQuoted}}, false},
        {"\"unclosed /*", false, {{0, 12, K::DoubleQuoted}}, false},
        {"\"ends in \\", false, {{0, 10, K::DoubleQuoted}}, false},
        // Numbers run over letters, digits and dots; names over letters, digits and underscores.
        {"0x1F", false, {{0, 4, K::Number}}, false},
        {"1.5e3;", false, {{0, 5, K::Number}}, false},
        {"int32", false, {}, false},
        {"_int", false, {}, false},
        {"Class CLASS", false, {{0, 5, K::Keyword}, {6, 11, K::Keyword}}, false},
        {"x2 = 3", false, {{5, 6, K::Number}}, false},
        // Directives: '#' after blanks or tabs only.
        {"  #exec foo", false, {{2, 11, K::Directive}}, false},
        {"\t#if", false, {{1, 4, K::Directive}}, false},
        {"x #y", false, {}, false},
        // Bytes of 128 and above are ordinary.
        {"\xE9if", false, {{1, 3, K::Keyword}}, false},
    };
    for (const Case& c : cases) {
        std::vector<ScriptSpan> spans;
        EXPECT_EQ(scanScriptLine(c.line, c.startsInComment, &spans), c.endsInComment) << c.line;
        EXPECT_EQ(spans, c.spans) << c.line;
        EXPECT_EQ(scanScriptLine(c.line, c.startsInComment, nullptr), c.endsInComment) << c.line;
    }
}

TEST(ScriptScanner, KeywordSet) {
    const auto& keywords = scriptKeywords();
    EXPECT_EQ(keywords.size(), 80u);
    EXPECT_TRUE(keywords.contains("defaultproperties"));
    EXPECT_TRUE(keywords.contains("within"));
    EXPECT_FALSE(keywords.contains("Class"));
}

} // namespace
} // namespace hv::editor
