// The pre-pass over a class source: the class and parent it declares, its script and defaults texts, and
// what it does to the classes of the package.

#include "DriverFixture.h"

#include "compiler/ClassSourceText.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;

// The helpers read the two texts that add() leaves behind: the script text held by the class
// itself and the defaults text held by the driver. Both give "(none)" where nothing is stored, so
// a missing text can't pass for an empty one.
class ClassSource : public DriverTest {
protected:
    std::string scriptOf(const UClass* cls) const { return cls->scriptText ? cls->scriptText->text : "(none)"; }
    // The driver keys defaults texts by class pointer. A source without a block still gets an
    // entry with an empty text, which is why rows below expect "" and not "(none)".
    std::string defaultsOf(const UClass* cls) const {
        auto found = driver->defaultsText.find(cls);
        return found == driver->defaultsText.end() ? "(none)" : found->second;
    }
};

// The rows share one driver, so the log and error checks after the loop cover them together. That
// works because the class name in each row matches its file name; a mismatch would log a line.
TEST_F(ClassSource, LinesAndBlocks) {
    struct Case {
        const char* file;
        const char* source;
        const char* className;
        const char* parentName;
        const char* script;
        const char* defaults;
    };
    // In A3 the opener line goes, the brace on its own line stays in the defaults text, and the
    // closing brace is dropped. In A4 the brace stands on the opener line and goes with it, so the
    // defaults text is just "X=1" and its line ending.
    const Case cases[] = {
        // Every line ending becomes CR LF; a last line without an ending counts.
        {"A1.qc", "class A1 expands Object;\nvar int X;\rvar int Y;\r\nvar int Z;", "A1", "Object",
         "class A1 expands Object;\r\nvar int X;\r\nvar int Y;\r\nvar int Z;\r\n", ""},
        // Two semicolons after the parent; a "//" comment naming another class.
        {"A2.qc", "class A2 extends Object;; // class Other expands Thing\n", "A2", "Object",
         "class A2 extends Object;; // class Other expands Thing\r\n", ""},
        // A block in the middle: opener in mixed case after blanks, closer dropped, the lines after it
        // are script.
        {"A3.qc", "class A3 expands Object;\n  DefaultProperties\n{\n X=1\n\n}\nvar int X;\n", "A3", "Object",
         "class A3 expands Object;\r\nvar int X;\r\n", "{\r\n X=1\r\n\r\n"},
        // The word followed by a letter or digit opens nothing; an unclosed block runs to the end.
        {"A4.qc", "class A4 expands Object;\ndefaultproperties2\ndefaultproperties{\nX=1", "A4", "Object",
         "class A4 expands Object;\r\ndefaultproperties2\r\n", "X=1\r\n"},
        // The header is found inside a block comment and a string too.
        {"A5.qc", "/*\nclass A5 expands Object; */\n", "A5", "Object", "/*\r\nclass A5 expands Object; */\r\n", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        UClass* cls = add(row.file, row.source);
        // ASSERT and not EXPECT, since the checks below dereference the class; the same holds for
        // the parent.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->name.str(), row.className);
        ASSERT_NE(cls->superClass(), nullptr);
        EXPECT_EQ(cls->superClass()->name.str(), row.parentName);
        EXPECT_EQ(scriptOf(cls), row.script);
        EXPECT_EQ(defaultsOf(cls), row.defaults);
    }
    EXPECT_EQ(takeLines(), Lines{});
    EXPECT_EQ(driver->errorCount(), 0);
}

// The message quotes the class and the parent as they were read, with an empty part where none was
// found. A class that names itself as parent is refused whatever the case of the two words, so
// "Bad expands bad" fails like "Bad expands Bad".
TEST_F(ClassSource, BadDefinitionsCreateNothing) {
    struct Case {
        const char* source;
        const char* line;
    };
    const Case cases[] = {
        {"var int X;\n", "Bad class definition ''/'' in Test/Classes/Bad.qc"},
        {"class Bad;\n", "Bad class definition 'Bad'/'' in Test/Classes/Bad.qc"},
        {"class object;\n", "Bad class definition 'object'/'' in Test/Classes/Bad.qc"},
        {"class Bad expands Bad;\n", "Bad class definition 'Bad'/'Bad' in Test/Classes/Bad.qc"},
        {"class Bad expands bad;\n", "Bad class definition 'Bad'/'bad' in Test/Classes/Bad.qc"},
    };
    // Counted before the first row, so that a class, placeholder parent or text object left behind
    // by a refused source shows up as a difference after the loop.
    const size_t objects = allObjects().size();
    int32_t errors = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(add("Bad.qc", row.source), nullptr);
        Lines log = takeLines();
        ASSERT_FALSE(log.empty());
        // Only the last line is compared, so lines logged before the refusal don't matter here.
        EXPECT_EQ(log.back(), row.line);
        // The driver keeps counting across the rows, so the expected count goes up by exactly one
        // per refused source: 1 after the first row, 5 after the last.
        EXPECT_EQ(driver->errorCount(), ++errors);
    }
    EXPECT_EQ(allObjects().size(), objects);
    EXPECT_TRUE(driver->addedClasses.empty());
    // The errors counted before compile make it fail.
    EXPECT_FALSE(compileAll());
}

// The counterpart of the "class Bad;" row above: without a parent, Object is accepted and ends up
// with a null superField and no error.
TEST_F(ClassSource, OnlyObjectNeedsNoParent) {
    UClass* root = add("Object.qc", "class Object;\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name.str(), "Object");
    EXPECT_EQ(root->superField, nullptr);
    EXPECT_EQ(driver->errorCount(), 0);
}

// B already derives from A, so making B the parent of A would close a loop in the class chain. The
// refusal has to come before the takeover starts, because the takeover drops the default object,
// the script text and the layout of A.
TEST_F(ClassSource, AParentBelowTheClassIsRefusedBeforeAnythingChanges) {
    UClass* a = add("A.qc", "class A expands Object;\n");
    UClass* b = add("B.qc", "class B expands A;\n");
    ASSERT_TRUE(compileAll());
    UObject* defaults = a->defaultObject.get();
    UTextBuffer* text = a->scriptText;
    // Empties the log of what the adds and the compile wrote, so the next check can demand exactly
    // one line.
    takeLines();

    EXPECT_EQ(add("A.qc", "class A expands B;\n"), nullptr);
    EXPECT_EQ(takeLines(), Lines{"Bad class definition 'A'/'B' in Test/Classes/A.qc"});
    EXPECT_EQ(a->defaultObject.get(), defaults);
    EXPECT_FALSE(defaults->pendingKill);
    EXPECT_EQ(a->scriptText, text);
    EXPECT_EQ(a->superClass(), objectClass);
    EXPECT_EQ(b->superClass(), a);
    // Both bits are set once the class has compiled. The takeover test below sees them cleared, so
    // finding them here shows that A was not reset.
    EXPECT_EQ(a->classFlags & 0x12u, 0x12u);
}

// Adding a source for a class that exists returns the same object, so pointers other classes hold
// to it stay valid. Its compiled state is taken back: default object, size, linked mark,
// properties and the 0x12 flags go, and a new script text object replaces the old one.
TEST_F(ClassSource, AnExistingClassIsTakenOverAndUnlinked) {
    UClass* a = add("A.qc", "class A expands Object;\nvar int X;\n");
    ASSERT_TRUE(compileAll());
    UObject* defaults = a->defaultObject.get();
    UTextBuffer* firstText = a->scriptText;
    ASSERT_GT(a->size, 0);

    EXPECT_EQ(add("A.qc", "class A expands Object;\nvar int Y;\ndefaultproperties\n{\nY=2\n}\n"), a);
    EXPECT_EQ(a->defaultObject, nullptr);
    // The class has let go of its old default object, but the object itself must still exist here,
    // marked as pending kill, or this read would be invalid.
    EXPECT_TRUE(defaults->pendingKill);
    EXPECT_EQ(a->size, 0);
    EXPECT_EQ(a->linked, 0);
    EXPECT_TRUE(a->properties.empty());
    EXPECT_EQ(a->classFlags & 0x12u, 0u);
    EXPECT_NE(a->scriptText, firstText);
    // One entry per add, without merging duplicates, so the class is listed twice.
    EXPECT_EQ(driver->addedClasses, (std::vector<UClass*>{a, a}));
    EXPECT_EQ(defaultsOf(a), "{\r\nY=2\r\n");

    // The new script text object.
    UTextBuffer* text = a->scriptText;
    EXPECT_EQ(text->name.str(), "ScriptText");
    EXPECT_EQ(text->outer, a);
    EXPECT_EQ(text->objectFlags, 0x300000u);
    EXPECT_EQ(text->objectClass, intrinsicClass(Name("TextBuffer")));
    EXPECT_NE(text->objectIndex, 0u);

    // The second compile must rebuild what the takeover cleared. Y is 2 only if the new property
    // was laid out and the new defaults text was applied to a new default object.
    ASSERT_TRUE(compileAll());
    EXPECT_EQ(valueOf<int32_t>(a->defaultObject.get(), "Y"), 2);
}

TEST_F(ClassSource, NewClassesAndPlaceholders) {
    // The file's spelling names a new class whose name matches it but for case.
    UClass* cls = add("Zorkle.qc", "class ZORKLE expands Quibble;\n");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->name.str(), "Zorkle");
    EXPECT_EQ(cls->outer, testPackage);
    EXPECT_EQ(cls->objectFlags, 0x80004u);
    EXPECT_EQ(cls->objectClass, metaClass());
    EXPECT_EQ(driver->registry.findClass("Zorkle"), cls);

    // Quibble has no source of its own here, so the pre-pass creates a class for it in the same
    // package, with neither parent nor script text. Code that walks the parents of an added class
    // must therefore expect a chain that ends before Object.
    UClass* placeholder = cls->superClass();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->name.str(), "Quibble");
    EXPECT_EQ(placeholder->superClass(), nullptr);
    EXPECT_EQ(placeholder->outer, testPackage);
    EXPECT_EQ(placeholder->scriptText, nullptr);

    // A mismatch is only a line; the class is named by its header.
    UClass* other = add("Fob.qc", "class Wibble expands Object;\n");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->name.str(), "Wibble");
    EXPECT_EQ(takeLines(), Lines{"Script vs. class name mismatch (Fob/Wibble)"});
    EXPECT_EQ(driver->errorCount(), 0);
}

// A class carrying the 0x4000000 flag keeps the parent it was built with: the header says Thing,
// yet Object stays. The source is still accepted and the existing class returned.
TEST_F(ClassSource, NativeClassesKeepTheirParent) {
    UClass* native = ClassBuilder("Native", objectClass, testPackage).build();
    native->objectFlags |= 0x4000000;
    EXPECT_EQ(add("Native.qc", "class Native expands Thing;\n"), native);
    EXPECT_EQ(native->superClass(), objectClass);

    // The list has to be set before the source is added, because the new class gets its flag from
    // it during add().
    driver->setNativeClassNames({Name("Marked")});
    UClass* marked = add("Marked.qc", "class Marked expands Object;\n");
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->objectFlags & 0x4000000u, 0x4000000u);
}

TEST(ClassSourceText, Helpers) {
    EXPECT_EQ(compiler::findIgnoreCase("a CLASS b", "class"), 2);
    EXPECT_EQ(compiler::findIgnoreCase("clas", "class"), -1);
    EXPECT_EQ(compiler::wordAfter("class \t Foo bar", 5), "Foo");
    // An offset behind the end, here 6 in a text of 5 characters, gives an empty word.
    EXPECT_EQ(compiler::wordAfter("class", 6), "");
    // CR LF counts as one ending, while a lone CR or LF ends a line by itself. After "a" the extra
    // CR makes an empty line, and so does the second LF after "b". The final CR closes "c" without
    // adding a sixth line.
    EXPECT_EQ(compiler::splitSourceLines("a\r\n\rb\n\nc\r"),
              (std::vector<std::string_view>{"a", "", "b", "", "c"}));
}

} // namespace
} // namespace hv::test
