// Compiler directives: which lines are recorded, in which pass, and where the input stands afterwards.

#include "CompilerFixture.h"

namespace hv::test {
namespace {

// Each run compiles a new text, but package.directives keeps its entries between runs, so a test
// can make several runs and compare the collected lines once at the end.
class Directives : public CompilerTest {
protected:
    // Compiles the directive after the '#' of the text; the error text, empty when none.
    std::string run(std::string_view text, int32_t pass = 0) {
        compile(text, pass);
        compiler::Token hash;
        compiler->getToken(hash, nullptr, true);
        std::string message = errorText([&] { compiler->compileDirective(); });
        // errorText answers "(no exception)" when nothing was thrown, which becomes the empty
        // string here.
        return message == "(no exception)" ? "" : message;
    }

    std::vector<std::string> recorded() const {
        std::vector<std::string> lines;
        for (const compiler::DirectiveLine& entry : package.directives) {
            EXPECT_EQ(entry.cls, thingClass);
            lines.push_back(entry.line);
        }
        return lines;
    }
};

// The recorded line has lost the directive word, the blanks around it and a trailing // comment,
// but keeps its own letter case. The command may also start on the line after #exec. The next()
// calls check that reading goes on with the following line.
TEST_F(Directives, ExecLinesAreRecordedInTheParsePass) {
    EXPECT_EQ(run("#exec TEXTURE IMPORT NAME=Wall FILE=Wall.pcx\nnext"), "");
    EXPECT_EQ(next().text, "next");
    EXPECT_EQ(run("#EXEC texture import  \t\r\n"), "");
    EXPECT_EQ(run("#exec\n  TEXTURE IMPORT NAME=Next"), "");
    EXPECT_EQ(run("#exec OBJ LOAD FILE=Foo.qtx // comment\nafter"), "");
    EXPECT_EQ(next().text, "after");
    EXPECT_EQ(run("#AlwaysExec a=1"), "");
    EXPECT_EQ(run("#call anything\n#alwayscall more"), "");
    // The #call run succeeds but leaves no entry.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"TEXTURE IMPORT NAME=Wall FILE=Wall.pcx", "texture import",
                                                    "TEXTURE IMPORT NAME=Next", "OBJ LOAD FILE=Foo.qtx", "a=1"}));
}

// Pass 1 accepts a plain #exec without an error and drops its line, while #forceexec still adds
// one.
TEST_F(Directives, OnlyForcedLinesAreRecordedInTheCompilePass) {
    EXPECT_EQ(run("#exec skipped", 1), "");
    EXPECT_EQ(run("#forceexec kept", 1), "");
    EXPECT_EQ(recorded(), (std::vector<std::string>{"kept"}));
}

TEST_F(Directives, Errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"#exec   \t", "'#Exec': missing command line"},
        {"#call", "'Call': missing command line"},
        {"#error whatever", "#Error directive encountered"},
        {"#include x", "Unrecognized compiler directive include"},
        {"# 5", "Missing compiler directive after '#'"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(run(row.text), row.message);
    }
    // The list spans all five runs, so no failed directive left a partial entry.
    EXPECT_TRUE(package.directives.empty());
}

} // namespace
} // namespace hv::test
