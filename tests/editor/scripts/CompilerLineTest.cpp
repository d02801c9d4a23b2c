// The compiler's result lines read back into results tied to a class and a line.
#include "editor/scripts/ScriptWorkspace.h"

#include "core/UClass.h"

#include <gtest/gtest.h>

// The library's regular expressions, the oracle here, trip a false maybe-uninitialized warning in GCC 12.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

namespace hv::editor {
namespace {

// Feeds compiler output lines to a workspace and compares the newest stored result with the
// expected text, class, line and error flag. A second test holds matchCompilerLine against
// std::regex as an oracle, and a third uses lines too long for that oracle. The first test keeps a
// single workspace throughout, so results pile up and the last one belongs to the line just
// parsed.
struct LineCase {
    std::string line;
    std::string text;
    bool hasClass;
    // Stays 0 when the text yields no usable location, including a number too big for an int32_t
    // such as 4294967296.
    int32_t number;
    bool isError;
};

TEST(CompilerLine, ResultsOfDriverLines) {
    UClass actor;
    actor.name = Name("Actor");
    ScriptWorkspace workspace;
    // The offset is added to the line the compiler reports, so 12 in Actor.qc becomes Actor(14).
    // Other.qc is not in the file map and keeps its 7.
    workspace.lineOffsets[&actor] = 2;
    const ScriptWorkspace::FileMap files{{"/u/Engine/Classes/Actor.qc", &actor}};
    const std::vector<LineCase> cases = {
        {"/u/Engine/Classes/Actor.qc(12) : Error, missing ';'", "Actor(14) : Error, missing ';'", true, 14, true},
        {"/u/Engine/Classes/Actor.qc(3) : Warning, unused", "Actor(5) : Warning, unused", true, 5, false},
        {"Other.qc(7) : Warning, unused", "Other.qc(7) : Warning, unused", false, 7, false},
        {"Other.qc(7) : Error, bad", "Other.qc(7) : Error, bad", false, 7, true},
        // The last occurrence wins: the message itself repeats the pattern.
        {"/u/Engine/Classes/Actor.qc(1) : Error, x(2) : Warning, y", "/u/Engine/Classes/Actor.qc(1) : Error, x(2) : Warning, y",
         false, 2, false},
        {"Warning: directive ignored", "Warning: directive ignored", false, 0, false},
        {"Bad class definition 'A'/'B' in A.qc", "Bad class definition 'A'/'B' in A.qc", false, 0, false},
        {"Failure in pass", "Failure in pass", false, 0, true},
        {"A.qc(1) : Error, with\rCR", "A.qc(1) : Error, with\rCR", false, 0, true},
        {"A.qc(4294967296) : Warning, far", "A.qc(4294967296) : Warning, far", false, 0, false},
        {"A.qc() : Error, none", "A.qc() : Error, none", false, 0, true},
    };
    for (const LineCase& c : cases) {
        workspace.parseCompilerLine(c.line, files);
        // back() on an empty vector is undefined, so the test stops here if a line produced no
        // result.
        ASSERT_FALSE(workspace.results().empty());
        const ScriptWorkspace::Message& result = workspace.results().back();
        EXPECT_EQ(result.text, c.text) << c.line;
        EXPECT_EQ(result.sourceClass != nullptr, c.hasClass) << c.line;
        EXPECT_EQ(result.line, c.number) << c.line;
        EXPECT_EQ(result.isError, c.isError) << c.line;
    }
    // Progress lines leave the results alone, so the count must be the same after both calls.
    const size_t count = workspace.results().size();
    workspace.parseCompilerLine("Parsing Actor", files);
    workspace.parseCompilerLine("Compiling Actor", files);
    EXPECT_EQ(workspace.results().size(), count);
}

// The hand-made matcher agrees with the expression it stands in for, on lines short enough for the latter.
TEST(CompilerLine, AgreesWithTheExpression) {
    const std::regex pattern("^(.*)\\((\\d+)\\) : (Error|Warning), (.*)$");
    const std::vector<std::string> lines = {
        "a(1) : Error, m",         "a(1) : Error, b(2) : Error, c", "(1) : Warning, ",  "a(1)(2) : Error, x",
        "a(x) : Error, m(3) : Warning, z", "a(1) : Error,", "a(12 : Error, m", "((((9) : Warning, w((",
        "a(1) : Error, m\n",       "a(007) : Warning, lead",
    };
    for (const std::string& line : lines) {
        std::smatch groups;
        const bool matched = std::regex_match(line, groups, pattern);
        const std::optional<CompilerLineMatch> mine = matchCompilerLine(line);
        // Stops before the optional is dereferenced if the two disagree on whether the line
        // matches at all.
        ASSERT_EQ(mine.has_value(), matched) << line;
        if (!matched)
            continue;
        EXPECT_EQ(mine->file, groups[1].str()) << line;
        EXPECT_EQ(mine->line, std::stoi(groups[2].str())) << line;
        EXPECT_EQ(mine->isError, groups[3].str() == "Error") << line;
        EXPECT_EQ(mine->message, groups[4].str()) << line;
    }
}

// An #exec line of 100 KB overflowed the library matcher's stack.
TEST(CompilerLine, HundredKilobyteLine) {
    const std::string file(100 * 1024, 'x');
    const std::optional<CompilerLineMatch> match = matchCompilerLine(file + "(5) : Error, " + file);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->file.size(), file.size());
    EXPECT_EQ(match->line, 5);
    EXPECT_EQ(match->message.size(), file.size());
    // Each bracket could open a line number but no digit follows, so the matcher has to reject
    // 102400 candidates and still return.
    EXPECT_FALSE(matchCompilerLine(std::string(100 * 1024, '(')).has_value());
}

} // namespace
} // namespace hv::editor
