// The text parser natives run from bytecode on a parser of the game-data tree's HalvanTextParser class,
// registered by runtime start-up.
#include "BuildPaths.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/UTextParser.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/UExtString.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace hv {
namespace {

using test::Bytecode;

// Encodes the text as a string constant, the form in which a native reads it from the calling
// bytecode.
Bytecode stringArg(std::string_view value) {
    Bytecode code;
    code.stringConst(value);
    return code;
}

// Each test gets a parser, an ExtString to parse and an empty script function named Run. The call
// helper puts new bytecode into Run each time, so a native reads its arguments through the
// interpreter as it would from a script.
class TextParserNatives : public ::testing::Test {
protected:
    void SetUp() override {
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
        parserClass = findClass("HalvanText.HalvanTextParser");
        ASSERT_NE(parserClass, nullptr);
        // The cast succeeds only if the script class is backed by the C++ parser class, so this
        // also checks that start-up registered it.
        parser = dynamic_cast<extension::UTextParser*>(newObject(parserClass, nullptr, Name(), 0));
        ASSERT_NE(parser, nullptr);
        text = newObject(findClass("Extension.ExtString"), nullptr, Name(), 0);
        ASSERT_NE(extension::extStringText(text), nullptr);
        runFunction = test::ClassBuilder("TextRunner", parserClass).function("Run").build();
    }

    // Reaches a script property in the parser's memory by its name. T has to match how the
    // property is stored, which is not checked here: flags are read as uint32_t and strings as
    // std::string.
    template <class T> T& field(const char* name) {
        const UProperty* property = parserClass->findProperty(Name(name));
        EXPECT_NE(property, nullptr) << name;
        return *reinterpret_cast<T*>(parser->propertyBlock + property->offset);
    }
    // Names one of the parser's own properties as an argument. A native with out parameters writes
    // through it, and field can read the result afterwards.
    Bytecode var(const char* name) {
        Bytecode code;
        code.instance(parserClass->findProperty(Name(name)));
        return code;
    }

    // Runs a native call on the parser, its result read as a T.
    template <class T> T call(uint16_t native, std::initializer_list<Bytecode> arguments = {}) {
        // The bytecode is the native's number, its arguments in order and the end token. T must be
        // the type that the native writes as its result; flags come back as uint32_t. For a native
        // without a result the value is left at zero and ignored.
        Bytecode code;
        code.native(native);
        for (const Bytecode& argument : arguments)
            code.append(argument);
        code.end();
        // The frame points straight into this vector, so the code has to be in place before the
        // frame is set up.
        runFunction->code = code.bytes();
        Frame frame;
        frame.object = parser;
        frame.node = runFunction;
        frame.code = runFunction->code.data();
        T result{};
        stepFrame(frame, parser, &result);
        // Anything left over means that the native read fewer arguments than it was given, or read
        // them wrongly.
        EXPECT_EQ(frame.peekToken(), -1) << "the call was not read whole";
        return result;
    }

    // Opens the text as 2210 would have found it.
    void open(const std::string& content) {
        *extension::extStringText(text) = content;
        // Sets the C++ pointer directly, so no package or lookup by name is involved.
        parser->text = static_cast<extension::UExtString*>(text);
        field<int32_t>("textPos") = 0;
        field<uint32_t>("bParagraphStarted") = 0;
    }

    test::FakeHome home;
    UClass* parserClass = nullptr;
    extension::UTextParser* parser = nullptr;
    UObject* text = nullptr;
    UFunction* runFunction = nullptr;
};

// Native 2212 steps to the next token, 2216 gives its tag, 2214 its text, and 2213 tells whether
// the end is reached.
TEST_F(TextParserNatives, TokensInALoopThenTheirQueries) {
    open("<P>Hello<B>world</B>");
    std::vector<int> tags;
    std::vector<std::string> texts;
    while (call<uint32_t>(2212)) {
        tags.push_back(call<uint8_t>(2216));
        texts.push_back(call<std::string>(2214));
    }
    EXPECT_EQ(tags, (std::vector<int>{0, 19, 0, 20}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Hello", "", "world", ""}));
    EXPECT_EQ(field<int32_t>("textPos"), 20);
    EXPECT_EQ(call<uint32_t>(2213), 1u);

    open("<P><dc=0,0,0>x <LABEL=Intro> y");
    // A negative position counts as the beginning: the end is not reached, and the next token is
    // the first one.
    field<int32_t>("textPos") = -4;
    EXPECT_EQ(call<uint32_t>(2213), 0u);
    ASSERT_EQ(call<uint32_t>(2212), 1u);
    EXPECT_EQ(call<uint8_t>(2216), 15);
    // The colour comes back packed with alpha in the top byte, so this is opaque black: the tag
    // itself reports the colour that it set.
    EXPECT_EQ(call<uint32_t>(2218), 0xFF000000u);
    ASSERT_EQ(call<uint32_t>(2212), 1u);
    // DefaultColor is black: the default colour shows as white.
    EXPECT_EQ(call<uint32_t>(2218), 0xFFFFFFFFu);
    ASSERT_EQ(call<uint32_t>(2212), 1u);
    EXPECT_EQ(call<Name>(2217), Name("Intro"));
    // Back to the beginning, then a seek by a name in another case. The label tag ends at 3 + 10 +
    // 2 + 13 = 28.
    field<int32_t>("textPos") = 0;
    call<uint32_t>(2215, {stringArg("intro")});
    EXPECT_EQ(field<int32_t>("textPos"), 28);
}

TEST_F(TextParserNatives, OutStringsReachTheCallerOnlyForTheirTag) {
    open("<P><EMAIL=one,two,three>x");
    ASSERT_EQ(call<uint32_t>(2212), 1u);
    field<std::string>("lastFileName") = "stale";
    // The parser's own string properties merely serve as five out variables here; their names say
    // nothing about what lands in them. "stale" shows that old content is replaced, and the
    // variables without an address are emptied.
    call<uint32_t>(2219, {var("PlayerName"), var("playerFirstName"), var("lastFileName"),
                          var("lastFileDescription"), var("lastText")});
    EXPECT_EQ(field<std::string>("PlayerName"), "one");
    EXPECT_EQ(field<std::string>("playerFirstName"), "two");
    EXPECT_EQ(field<std::string>("lastFileName"), "three");
    EXPECT_EQ(field<std::string>("lastFileDescription"), "");

    field<std::string>("PlayerName") = "kept?";
    // The last tag is still the e-mail one, so 2220 has nothing to give, but it empties both
    // variables all the same.
    call<uint32_t>(2220, {var("PlayerName"), var("playerFirstName")});
    EXPECT_EQ(field<std::string>("PlayerName"), "");
    EXPECT_EQ(field<std::string>("playerFirstName"), "");

    // Setting the full name also derives the first name, which is everything up to the first
    // space.
    call<uint32_t>(2221, {stringArg("Ann Marie Lee")});
    EXPECT_EQ(field<std::string>("PlayerName"), "Ann Marie Lee");
    EXPECT_EQ(field<std::string>("playerFirstName"), "Ann");
}

// Closing and failing to open differ. Native 2211 drops the text but keeps the paragraph flag,
// while a failed 2210 also puts positions and flag back to their start. Without a text there are
// no tokens, and the end counts as reached.
TEST_F(TextParserNatives, OpeningAMissingTextResetsThePositionsAndTheParagraph) {
    open("<P>a<B>");
    ASSERT_EQ(call<uint32_t>(2212), 1u);
    ASSERT_EQ(field<uint32_t>("bParagraphStarted"), 1u);
    call<uint32_t>(2211);
    EXPECT_EQ(parser->text, nullptr);
    EXPECT_EQ(field<uint32_t>("bParagraphStarted"), 1u);
    EXPECT_EQ(call<uint32_t>(2212), 0u);
    EXPECT_EQ(call<uint32_t>(2213), 1u);

    // The package can be left out in two ways: no bytes at all for the argument, or a Nothing
    // token in its place. Both must behave the same.
    for (bool emptyParameter : {false, true}) {
        open("<P>a<B>");
        // Reading "a" moves the position and starts the paragraph, so the zeros below come from
        // 2210.
        call<uint32_t>(2212);
        Bytecode name;
        name.nameConst(Name("NoSuchText"));
        Bytecode skipped;
        if (emptyParameter)
            skipped.op(token::Nothing);
        EXPECT_EQ(call<uint32_t>(2210, {name, skipped}), 0u) << emptyParameter;
        EXPECT_EQ(parser->text, nullptr);
        EXPECT_EQ(field<int32_t>("Text"), 0);
        EXPECT_EQ(field<int32_t>("textPos"), 0);
        EXPECT_EQ(field<int32_t>("tagEndPos"), 0);
        EXPECT_EQ(field<uint32_t>("bParagraphStarted"), 0u);
    }
}

// A text package with the extension string Greeting in the group Letters.
std::vector<uint8_t> textPackage() {
    // The indexes returned here tie the entries together: ExtString has the Extension package as
    // its outer, and Greeting has the group Letters.
    test::PackageLayout layout;
    const int32_t none = layout.name("None");
    const int32_t extension = layout.addImport("Core", "Package", 0, "Extension");
    const int32_t stringClass = layout.addImport("Core", "Class", extension, "ExtString");
    const int32_t packageClass = layout.addImport("Core", "Class", 0, "Package");
    const int32_t group = layout.addExport(packageClass, "Letters");
    test::PackageBytes data;
    data.compact(none).string("<P>Hi<B>");
    layout.addExport(stringClass, "Greeting", group, data.bytes());
    return layout.build();
}

// The call gives the object and the package but not the group, so Letters need not be known to the
// caller.
TEST_F(TextParserNatives, OpeningATextOfAPackageFindsItInAnyGroup) {
    test::TempDir dir;
    setPackageFile(Name("MyTexts"), dir.write("MyTexts.q", textPackage()));
    Bytecode name;
    name.nameConst(Name("Greeting"));
    EXPECT_EQ(call<uint32_t>(2210, {name, stringArg("MyTexts")}), 1u);
    EXPECT_EQ(field<int32_t>("Text"), 1);
    ASSERT_EQ(call<uint32_t>(2212), 1u);
    EXPECT_EQ(call<std::string>(2214), "Hi");
}

TEST_F(TextParserNatives, ATextPackageThatFailsToReadOpensNothing) {
    test::TempDir dir;
    // Sixteen equal bytes are no package, so the file is found but loading it fails.
    setPackageFile(Name("BrokenTexts"), dir.write("BrokenTexts.q", std::vector<uint8_t>(16, 0x5A)));
    // A text that is already open and partly read shows that the failure closes it as well.
    open("<P>a<B>");
    call<uint32_t>(2212);
    Bytecode name;
    name.nameConst(Name("Greeting"));
    // Has to exist before the call, since the warning is written to stderr while the native runs.
    // The script gets false and carries on.
    test::StderrCapture capture;
    EXPECT_EQ(call<uint32_t>(2210, {name, stringArg("BrokenTexts")}), 0u);
    EXPECT_NE(capture.text().find("script warning: cannot open the text Greeting: "), std::string::npos)
        << capture.text();
    EXPECT_EQ(parser->text, nullptr);
    EXPECT_EQ(field<int32_t>("Text"), 0);
    EXPECT_EQ(field<int32_t>("textPos"), 0);
    EXPECT_EQ(field<uint32_t>("bParagraphStarted"), 0u);
}

} // namespace
} // namespace hv
