// The defaultproperties text: what is written for each kind of value, what differs from the parent, and
// reading it back into a default object.

#include "DriverFixture.h"

#include "compiler/DefaultsExport.h"
#include "compiler/DefaultsImport.h"
#include "core/UEnum.h"
#include "core/UTextBuffer.h"
#include "package/IntrinsicClasses.h"

#include <cmath>
#include <limits>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;
using compiler::DefaultValues;

// Base (Speed, Title) under Object, and Kinds under Base with one property of every kind.
class DefaultsText : public DriverTest {
protected:
    // Base gets its values before Kinds is built, and Kinds starts out with them: the exact text
    // expected below has no line for Speed, which stays at 3 in both classes.
    DefaultsText() {
        for (const char* builtIn : {"Name", "Class", "Outer", "ObjectFlags"})
            objectClass->findProperty(Name(builtIn))->propertyFlags |= 0x1000;
        modes = makeObject<UEnum>("EMode", objectClass);
        // The position in the list is the byte value, so a Mode of 1 is written as M_Fast.
        modes->names = {Name("M_None"), Name("M_Fast"), Name("M_Slow")};
        pair = StructBuilder("Pair", test::package("Core")).intProperty("V").dim(2).stringProperty("S").build();
        // The single member carries flag 0x2000, so a value of this struct has nothing to show
        // between its parentheses and is written as an empty one.
        secret = StructBuilder("Secret", test::package("Core")).intProperty("Hidden").flags(0x2000).build();

        base = ClassBuilder("Base", objectClass, testPackage).intProperty("Speed").strProperty("Title").build();
        base->objectClass = metaClass();
        valueOf<int32_t>(base->defaultObject.get(), "Speed") = 3;
        valueOf<ScriptString>(base->defaultObject.get(), "Title") = "Hello";
        kinds = ClassBuilder("Kinds", base, testPackage)
                    .byteProperty("Mode", modes)
                    .intProperty("Neg")
                    .floatProperty("Tiny")
                    .floatProperty("Half")
                    .floatProperty("Odd")
                    .boolProperty("bOn")
                    .nameProperty("Label")
                    .nameProperty("Dotted")
                    .strProperty("Text")
                    .intProperty("Slots")
                    .dim(3)
                    .structProperty("Where", vectorStruct)
                    .structProperty("Twin", pair)
                    .structProperty("Sec", secret)
                    .fixedArrayProperty("Fixed", makeProperty(PropertyKind::Int), 3)
                    .objectProperty("Ref", objectClass)
                    .classProperty("Kind", thingClass)
                    .intProperty("Class")
                    .intProperty("Shown")
                    .flags(0x2000)
                    .category("Display")
                    .intProperty("Gone")
                    .flags(0x2000)
                    .arrayProperty("Dyn", makeProperty(PropertyKind::Int))
                    .build();
        kinds->objectClass = metaClass();
    }

    UObject* defaults() const { return kinds->defaultObject.get(); }
    template <class T> T& value(std::string_view name, int32_t index = 0) { return valueOf<T>(defaults(), name, index); }
    // The member of the struct value of a property of Kinds.
    template <class T> T& member(std::string_view property, std::string_view name, int32_t index = 0) {
        // The offset of the inner property counts from the start of the struct, so the address is
        // the block plus the outer offset, the inner offset and index elements. Both names must
        // exist, since neither lookup is checked for null.
        const UProperty* outer = kinds->findProperty(Name(property));
        const UProperty* inner = outer->structType->findProperty(Name(name));
        return *reinterpret_cast<T*>(defaults()->propertyBlock + outer->offset + inner->offset +
                                     index * inner->elementSize());
    }
    int32_t& fixed(int32_t index) {
        // The elements of a fixed array lie in the property block itself, one int32_t after the
        // other, so its offset is the address of element 0.
        return reinterpret_cast<int32_t*>(defaults()->propertyBlock + kinds->findProperty(Name("Fixed"))->offset)[index];
    }

    // The lines of Kinds against Base's defaults.
    std::string exported() {
        // Two sets of values are needed because the export writes what differs from the parent.
        // Base's layout covers the inherited properties alone.
        DefaultValues values(*kinds);
        DefaultValues parentValues(*base);
        return compiler::exportDefaultProperties(*kinds, values.data(), base, parentValues.data(), 4);
    }
    void import(const std::string& text) { compiler::importDefaultProperties(*driver, kinds, text); }
    // Back to the inherited values, as the second pass leaves them before reading the block.
    void resetDefaults() {
        // The order matters. Destroying releases what strings and arrays hold, initialising makes
        // the block valid again, and the copy then needs live values to assign to. Base copies
        // just its own properties, so those added by Kinds stay at their initial values.
        kinds->destroyStruct(defaults()->propertyBlock);
        kinds->initStruct(defaults()->propertyBlock);
        base->copyStruct(defaults()->propertyBlock, base->defaultObject->propertyBlock);
    }

    UEnum* modes = nullptr;
    UStruct* pair = nullptr;
    UStruct* secret = nullptr;
    UClass* base = nullptr;
    UClass* kinds = nullptr;
};

TEST_F(DefaultsText, ExactLines) {
    value<uint8_t>("Mode") = 1;
    value<int32_t>("Neg") = -5;
    // With six decimals this would come out as 0.000000, so the expected text switches to an
    // exponent and nine significant digits, enough to read the same float back.
    value<float>("Tiny") = 1e-7f;
    value<float>("Half") = 1.5f;
    value<uint32_t>("bOn") = 1;
    // The space makes quotes necessary. The dotted name below is written without them.
    value<Name>("Label") = Name("two words");
    value<Name>("Dotted") = Name("a.b");
    // Special characters are written as a backslash and two hex digits: the quote becomes \22, the
    // carriage return \0D and the line feed \0A. The backslash itself is doubled.
    value<ScriptString>("Text") = "a\"b\\c\r\n";
    // A property with a dimension gets one line for each changed element, with the index in
    // parentheses: Slots(1)=4. Inside a struct value the index stands in square brackets instead,
    // as in V[1]=6.
    value<int32_t>("Slots", 1) = 4;
    // Members that do not differ are left out of a struct value, so Y is missing from the expected
    // line.
    member<float>("Where", "X") = 1.0f;
    member<float>("Where", "Z") = 2.5f;
    member<int32_t>("Twin", "V", 1) = 6;
    // A fixed array is written whole, in contrast to Slots: one changed element gives (0,7,0).
    fixed(1) = 7;
    value<UObject*>("Ref") = thingClass;
    // This property shares its name with a built-in one of Object, and no line is expected for it.
    value<int32_t>("Class") = 5;
    // Shown and Gone both carry flag 0x2000. Shown also has a category and is written, while Gone
    // is not.
    value<int32_t>("Shown") = 8;
    value<int32_t>("Gone") = 9;
    // Equal to the inherited value but for letter case.
    value<ScriptString>("Title") = "hello";

    // The lines follow the order of declaration in Kinds, and the inherited Title comes after
    // them.
    EXPECT_EQ(exported(), "     Mode=M_Fast\r\n"
                          "     Neg=-5\r\n"
                          "     Tiny=1.00000001e-07\r\n"
                          "     Half=1.500000\r\n"
                          "     bOn=True\r\n"
                          "     Label=\"two words\"\r\n"
                          "     Dotted=a.b\r\n"
                          "     Text=\"a\\22b\\\\c\\0D\\0A\"\r\n"
                          "     Slots(1)=4\r\n"
                          "     Where=(X=1.000000,Z=2.500000)\r\n"
                          "     Twin=(V[1]=6)\r\n"
                          "     Fixed=(0,7,0)\r\n"
                          "     Ref=Class'Test.Thing'\r\n"
                          "     Shown=8\r\n"
                          "     Title=\"hello\"\r\n");
}

TEST_F(DefaultsText, ValuesNotReadBackAreWrittenEmpty) {
    // Sec and Dyn differ from their initial values, so each gets a line, but with nothing after
    // the equals sign.
    member<int32_t>("Sec", "Hidden") = 1;
    value<ScriptArray>("Dyn") = ScriptArray{1, 2, 3, 4};
    EXPECT_EQ(exported(), "     Sec=\r\n     Dyn=\r\n");

    import("Sec=\r\nDyn=\r\nDotted=a.b\r\n");
    // An empty value leaves the property as it is, so reading these lines back does not wipe what
    // was set.
    EXPECT_EQ(member<int32_t>("Sec", "Hidden"), 1);
    EXPECT_EQ(value<ScriptArray>("Dyn").size(), 4u);
    // Without quotes the token ends at the dot, so the a.b that was written comes back as a.
    EXPECT_EQ(value<Name>("Dotted").str(), "a");
    EXPECT_EQ(takeLines(), Lines{});
}

TEST_F(DefaultsText, RoundTrip) {
    value<uint8_t>("Mode") = 2;
    value<int32_t>("Neg") = -2147483647;
    value<float>("Tiny") = 1e-7f;
    value<float>("Half") = -0.1f;
    // NaN is unequal to itself, so Odd is left out of the comparison loop and checked with isnan
    // at the end.
    value<float>("Odd") = std::numeric_limits<float>::quiet_NaN();
    value<uint32_t>("bOn") = 1;
    // Comma, quotes and backslash in one name test the quoting and the escapes together, since
    // each of them could end or split a value.
    value<Name>("Label") = Name("a, \"b\"\\c");
    value<ScriptString>("Text") = "q\"uote\\ back\\\\ \r\n\t end";
    value<ScriptString>("Title") = "HELLO";
    value<int32_t>("Slots", 0) = 1;
    value<int32_t>("Slots", 2) = -3;
    member<float>("Where", "Y") = -7.25f;
    member<int32_t>("Twin", "V", 0) = 11;
    member<ScriptString>("Twin", "S") = "x,y)\"";
    fixed(0) = 1;
    fixed(2) = -1;
    value<UObject*>("Ref") = base;
    value<UObject*>("Kind") = thingClass;
    value<int32_t>("Shown") = 12;

    DefaultValues expected(*kinds);
    DefaultValues parentValues(*base);
    // The opening brace is put in front as in a real block. The import has to pass over it without
    // a message.
    const std::string text =
        "{\r\n" + compiler::exportDefaultProperties(*kinds, expected.data(), base, parentValues.data(), 0);
    // Without this reset the values set above would still be in place, and an import that did
    // nothing would pass.
    resetDefaults();
    import(text);
    EXPECT_EQ(takeLines(), Lines{});

    for (const UProperty* property : kinds->collectProperties()) {
        if (!compiler::isExportableProperty(*property) || property->name == Name("Odd"))
            continue;
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            // Both blocks have the layout of Kinds, so one offset addresses the same element in
            // each.
            const int64_t at = property->offset + i * property->elementSize();
            EXPECT_TRUE(compiler::identicalDefault(*property, defaults()->propertyBlock + at, expected.data() + at))
                << property->name.str() << "(" << i << ") from " << text;
        }
    }
    EXPECT_TRUE(std::isnan(value<float>("Odd")));
}

TEST_F(DefaultsText, LinesThatAreNotTaken) {
    struct Case {
        const char* line;
        const char* message; // after "Test.Kinds: "; empty for none
    };
    // A space before '=' becomes part of the name, so "Neg =1" names no known property, while
    // leading spaces are dropped from the line and the message. "Neg-1" has no '=' and is passed
    // over silently. Slots has three elements, so -1 and 3 are the nearest indexes outside 0 to 2.
    const Case cases[] = {
        {"{", ""},
        {"// a comment", ""},
        {"Name=Other", ""},
        {"Neg =1", "Unknown property in defaults: Neg =1"},
        {"   Nothing=1", "Unknown property in defaults: Nothing=1"},
        {"Slots(1) =2", "Missing '=' in default properties assignment: Slots(1) =2"},
        {"Neg-1", ""},
        {"Neg(=1", "Missing ')' in default properties subscript: Neg(=1"},
        {"Slots(1=2", "Missing ')' in default properties subscript: Slots(1=2"},
        {"Slots(-1)=2", "Out of bound array default property"},
        {"Slots(3)=2", "Out of bound array default property"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.line);
        import(std::string(row.line) + "\r\n");
        Lines expected;
        if (*row.message)
            expected.push_back(std::string("Test.Kinds: ") + row.message);
        // Each row must see its own message alone, so taking the lines also has to clear them for
        // the next row.
        EXPECT_EQ(takeLines(), expected);
    }
    // "Name=Other" gave no message, but it must not have renamed the default object either. Neg is
    // still 0 after its malformed lines.
    EXPECT_EQ(defaults()->name.str(), "Default__Kinds");
    EXPECT_EQ(value<int32_t>("Neg"), 0);
}

TEST_F(DefaultsText, LooserValues) {
    // Both start away from zero, so that the zeros expected below can come only from the import.
    value<uint32_t>("bOn") = 1;
    value<float>("Half") = 2.0f;
    import("bOn=yes\nHalf=word\rWhere=(Q=5,X=3)\r\nTwin=(V[1]=2,S=\"a,b\",)\nKind=Class'Core.Object'\n"
           "Ref=Thing \nMode=M_Slow\nSlots(2)=12abc\nbOn=0\n");
    // The text mixes \n, a lone \r and \r\n, and all three end a line. A word where a number
    // belongs reads as 0.
    EXPECT_EQ(value<float>("Half"), 0.0f);
    // The unknown member Q is skipped with its value, and X after it is still read.
    EXPECT_EQ(member<float>("Where", "X"), 3.0f);
    EXPECT_EQ(member<int32_t>("Twin", "V", 1), 2);
    EXPECT_EQ(member<ScriptString>("Twin", "S"), "a,b");
    // Core.Object is not a class under Thing, the limit given to Kind, so the property ends up
    // null.
    EXPECT_EQ(value<UObject*>("Kind"), nullptr);
    EXPECT_EQ(value<UObject*>("Ref"), thingClass);
    EXPECT_EQ(value<uint8_t>("Mode"), 2);
    // Reading the number stops at the first character that is no digit: 12abc gives 12.
    EXPECT_EQ(value<int32_t>("Slots", 2), 12);
    EXPECT_EQ(value<uint32_t>("bOn"), 0u);
    EXPECT_EQ(takeLines(), Lines{});

    // "yes" is no truth value: the earlier value stays.
    import("bOn=1\nbOn=yes\n");
    EXPECT_EQ(value<uint32_t>("bOn"), 1u);
}

TEST_F(DefaultsText, TokensAndBrokenValues) {
    std::string out;
    // The result is the position after the token. Here the closing quote is character 11, counting
    // each escape at its full written length, and out receives the decoded text.
    EXPECT_EQ(compiler::readDefaultsToken("\"a\\22\\\\\\0d\" x", 0, out, false), 11u);
    EXPECT_EQ(out, "a\"\\\r");
    // An escape that is not hex still takes its two characters and yields a zero byte, which is
    // why the expected string is built with an explicit length of 2.
    EXPECT_EQ(compiler::readDefaultsToken("\"a\\zz\"", 0, out, false), 6u);
    EXPECT_EQ(out, std::string("a\0", 2));
    // The last argument lets dots belong to the token. With it the name runs up to the
    // parenthesis, 12 characters, and without it the token ends before the dot, after 3.
    EXPECT_EQ(compiler::readDefaultsToken("Pkg.Name-1_x)", 0, out, true), 12u);
    EXPECT_EQ(compiler::readDefaultsToken("Pkg.Name", 0, out, false), 3u);
    // No token is found when a quote is left open or broken by a line end, when an escape is cut
    // short, when the text starts with a dot even though dots are allowed, or when it is empty.
    for (const char* broken : {"\"open", "\"line\r\nend\"", "\"tail\\", "\"tail\\2", ".x", ""})
        EXPECT_EQ(compiler::readDefaultsToken(broken, 0, out, true), std::nullopt) << broken;

    // A struct member whose value runs to the end of the line fails the whole value.
    member<float>("Where", "Y") = 4.0f;
    import("Where=(Y=1,Q=(2\nTwin=(V[x]=1)\nTwin=(V=1;\n");
    // Members read before the broken one keep their new value: Y went from 4 to 1 before Q failed.
    EXPECT_EQ(member<float>("Where", "Y"), 1.0f);
    EXPECT_EQ(member<int32_t>("Twin", "V", 0), 1);
    EXPECT_EQ(takeLines(), Lines{});
}

TEST_F(DefaultsText, ClassSource) {
    auto* text = makeObject<UTextBuffer>("ScriptText", kinds);
    // The blank start of the text is dropped in the result, while the tab after the last statement
    // stays. One empty line then separates the source from the defaults block.
    text->text = " \r\nclass Kinds expands Base;\r\n\tvar int X;\t\r\n\r\n";
    kinds->scriptText = text;
    // Nothing differs from Base yet, and the block is still written, with empty braces.
    EXPECT_EQ(compiler::classSourceWithDefaults(*kinds),
              "class Kinds expands Base;\r\n\tvar int X;\t\r\n\r\ndefaultproperties\r\n{\r\n}\r\n");
    value<int32_t>("Neg") = 5;
    EXPECT_EQ(compiler::classSourceWithDefaults(*kinds),
              "class Kinds expands Base;\r\n\tvar int X;\t\r\n\r\ndefaultproperties\r\n{\r\n     Neg=5\r\n}\r\n");
}

} // namespace
} // namespace hv::test
