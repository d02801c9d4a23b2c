// Hand-assembled expressions, each assigned to a local of Run, with the local's value afterwards.

#include "ScriptTest.h"

#include "core/TokenCodes.h"
#include "core/UProperty.h"
#include "support/StderrCapture.h"

#include <functional>

namespace hv::test {
namespace {

// Each row is compiled into one assignment to a local of Run and judged by the text of that local.
// Locals keep their values from one run to the next, so a test can set them up before check(), and
// a later row sees what earlier rows stored.
class Expression : public ScriptTest {
protected:
    struct Case {
        const char* what;
        // Name of the local that receives the value. Its type has to suit the expression, since
        // storing a value of another type is a runtime error.
        const char* target;
        std::function<void(Bytecode&)> expression;
        std::string expected;
    };

    void check(const std::vector<Case>& cases) {
        for (const Case& row : cases) {
            SCOPED_TRACE(row.what);
            Bytecode code;
            // The assignment token is followed by its target and then by the value, so the row's
            // expression has to be appended last.
            code.let().local(local(row.target));
            row.expression(code);
            run(code);
            EXPECT_EQ(localText(row.target), row.expected);
            // The position must be exactly at the end of the code. This catches an expression that
            // yields the right value but reads too few or too many operand bytes.
            EXPECT_EQ(frame.code, runFunction->code.data() + runFunction->code.size());
        }
    }
};

TEST_F(Expression, Constants) {
    // A byte operand is unsigned, so 200 stays 200. In the wide string, U+263A does not fit a
    // single byte and becomes a question mark, while U+00E9 is kept as the byte E9. A name or
    // object index beyond its table reads as None instead of failing.
    check({
        {"int", "Count", [](Bytecode& c) { c.intConst(-5); }, "-5"},
        {"int 0", "Count", [](Bytecode& c) { c.op(token::IntZero); }, "0"},
        {"int 1", "Count", [](Bytecode& c) { c.op(token::IntOne); }, "1"},
        {"int from a byte", "Count", [](Bytecode& c) { c.op(token::IntConstantByte).u8(200); }, "200"},
        {"byte", "Small", [](Bytecode& c) { c.byteConst(250); }, "250"},
        {"float", "Ratio", [](Bytecode& c) { c.floatConst(2.5f); }, "2.5"},
        {"true", "Flag", [](Bytecode& c) { c.boolConst(true); }, "1"},
        {"false", "Flag", [](Bytecode& c) { c.boolConst(false); }, "0"},
        {"string", "Label", [](Bytecode& c) { c.stringConst("hello"); }, "hello"},
        {"wide string", "Label",
         [](Bytecode& c) { c.op(token::WideStringConstant).wideText(u"a\u263Ab\u00e9"); }, "a?b\xe9"},
        {"name", "Tag", [](Bytecode& c) { c.nameConst(Name("Marker")); }, "Marker"},
        {"name index past the table", "Tag", [](Bytecode& c) { c.op(token::NameConstant).u32(0x7FFFFFF0); },
         "None"},
        {"object", "Other", [this](Bytecode& c) { c.objectConst(other); }, "Thing1"},
        {"object index past the list", "Other",
         [](Bytecode& c) { c.op(token::ObjectConstant).u32(0x7FFFFFF0); }, "None"},
        {"None", "Other", [](Bytecode& c) { c.none(); }, "None"},
        {"self", "Other", [](Bytecode& c) { c.self(); }, "Thing0"},
        {"vector", "Position", [](Bytecode& c) { c.vectorConst(1, 2, 3); }, "(1,2,3)"},
        {"class", "Kind", [this](Bytecode& c) { c.objectConst(thingClass); }, "Thing"},
    });
}

TEST_F(Expression, Variables) {
    // The instance values differ from the class defaults, 7 and "default", so the rows show which
    // of the two storages was read.
    fieldValue<int32_t>("Count") = 42;
    fieldValue<std::string>("Label") = "mine";
    for (int i = 0; i < 4; ++i)
        fieldValue<int32_t>("Numbers", i) = 10 * (i + 1);
    // X and Y are written through their offsets inside the struct. Z is left alone, which is why
    // the whole struct reads (4,5,0).
    uint8_t* position = thing->propertyValue(Name("Position"));
    *reinterpret_cast<float*>(position + member(vectorStruct, "X")->offset) = 4;
    *reinterpret_cast<float*>(position + member(vectorStruct, "Y")->offset) = 5;
    // Only element 1 is set. The row that indexes the local reads -2, while the native parameter
    // row has no index, reads element 0 and gets 0.
    localValue<int32_t>("Numbers", 1) = -2;
    localValue<int32_t>("Flag") = 1;

    // An array element takes its index expression first and the array variable second, and a
    // struct member names the member before the struct. Skip and the one-byte prefix carry an
    // operand, 5 and 9 here, that has no effect on the result: the value is that of the constant
    // behind it.
    check({
        {"instance", "Count", [this](Bytecode& c) { c.instance(field("Count")); }, "42"},
        {"instance string", "Label", [this](Bytecode& c) { c.instance(field("Label")); }, "mine"},
        {"default", "Count", [this](Bytecode& c) { c.defaults(field("Count")); }, "7"},
        {"default string", "Label", [this](Bytecode& c) { c.defaults(field("Label")); }, "default"},
        {"local", "Count", [this](Bytecode& c) { c.element().intConst(1).local(local("Numbers")); }, "-2"},
        {"native parameter", "Count",
         [this](Bytecode& c) { c.op(token::NativeParameter).object(local("Numbers")); }, "0"},
        {"array element", "Count",
         [this](Bytecode& c) { c.element().intConst(2).instance(field("Numbers")); }, "30"},
        {"struct member", "Ratio",
         [this](Bytecode& c) { c.member(member(vectorStruct, "Y")).instance(field("Position")); }, "5"},
        {"whole struct", "Position", [this](Bytecode& c) { c.instance(field("Position")); }, "(4,5,0)"},
        {"bool variable prefix", "Count",
         [this](Bytecode& c) { c.op(token::BoolVariable).local(local("Flag")); }, "1"},
        {"skip prefix", "Count", [](Bytecode& c) { c.op(token::Skip).u16(5).intConst(11); }, "11"},
        {"one-byte prefix", "Count", [](Bytecode& c) { c.op(token::OneBytePrefix).u8(9).intConst(12); },
         "12"},
    });
}

// An index is forced into 0 to 3 for this array of four: -1 reads element 0, which is 10, and 7
// reads element 3, which is 40. Index 3 is the last valid one and must pass without a warning, so
// only two lines are expected.
TEST_F(Expression, ArrayIndexOutsideTheArrayIsClampedWithAWarning) {
    for (int i = 0; i < 4; ++i)
        fieldValue<int32_t>("Numbers", i) = 10 * (i + 1);
    StderrCapture err;
    check({
        {"index -1", "Count", [this](Bytecode& c) { c.element().intConst(-1).instance(field("Numbers")); },
         "10"},
        {"index 7", "Count", [this](Bytecode& c) { c.element().intConst(7).instance(field("Numbers")); },
         "40"},
        {"index 3", "Count", [this](Bytecode& c) { c.element().intConst(3).instance(field("Numbers")); },
         "40"},
    });
    EXPECT_EQ(err.text(), "script warning: array index out of bounds -1/4 (Thing0 in Test.Thing.Run)\n"
                          "script warning: array index out of bounds 7/4 (Thing0 in Test.Thing.Run)\n");
}

TEST_F(Expression, ContextsEvaluateTheMemberAgainstTheirObject) {
    // A value other than the default 7, so that reading the class defaults cannot pass for reading
    // this object.
    valueOf<int32_t>(other, "Count") = 99;
    check({
        {"object context", "Count",
         [this](Bytecode& c) {
             // The member is the same instance variable token that would read from Thing0 on its
             // own; the context makes it read from Thing1 and so gives 99.
             c.context(Bytecode().objectConst(other), Bytecode().instance(field("Count")));
         },
         "99"},
        {"context on self", "Other",
         [this](Bytecode& c) { c.context(Bytecode().objectConst(other), Bytecode().self()); }, "Thing1"},
        {"class context reads the defaults", "Count",
         [this](Bytecode& c) {
             // Here the first expression yields a class, and the same instance variable token
             // reads that class's default value.
             c.classContext(Bytecode().objectConst(thingClass), Bytecode().instance(field("Count")));
         },
         "7"},
    });
}

TEST_F(Expression, ANoneContextSkipsTheMemberAndResetsTheTarget) {
    // Both targets start with a value that is not empty, so the rows show that a failed context
    // clears the target and does not merely leave it alone.
    localValue<int32_t>("Count") = 5;
    localValue<std::string>("Label") = "kept?";
    StderrCapture err;
    check({
        {"int target", "Count",
         [this](Bytecode& c) { c.context(Bytecode().none(), Bytecode().instance(field("Count"))); }, "0"},
        {"string target", "Label",
         [this](Bytecode& c) { c.context(Bytecode().none(), Bytecode().instance(field("Label"))); }, ""},
        {"class context that is not a class", "Count",
         [this](Bytecode& c) {
             // Thing1 is a valid object but no class, so it is treated like a null class and gets
             // the warning text of its own. As check() also tests the final position, the skipped
             // member must be passed over by its exact length.
             c.classContext(Bytecode().objectConst(other), Bytecode().instance(field("Count")));
         },
         "0"},
    });
    EXPECT_EQ(err.text(), "script warning: accessed None (Thing0 in Test.Thing.Run)\n"
                          "script warning: accessed None (Thing0 in Test.Thing.Run)\n"
                          "script warning: accessed null class context (Thing0 in Test.Thing.Run)\n");
}

TEST_F(Expression, Casts) {
    // Derived directly from the object class, so neither Thing nor its instances can be cast to
    // it.
    ClassBuilder unrelatedBuilder("Unrelated", objectClass);
    UClass* unrelated = unrelatedBuilder.build();
    // A dynamic cast tests the class of the object, a class cast tests the class that is itself
    // the value. Either yields the value unchanged if the class fits and None if not. The source
    // is still consumed when the class operand is null, as the position test in check() requires.
    check({
        {"object cast to its class", "Other",
         [this](Bytecode& c) { c.op(token::DynamicCast).object(thingClass).objectConst(other); }, "Thing1"},
        {"object cast to a super class", "Other",
         [this](Bytecode& c) { c.op(token::DynamicCast).object(objectClass).objectConst(other); }, "Thing1"},
        {"object cast to an unrelated class", "Other",
         [&](Bytecode& c) { c.op(token::DynamicCast).object(unrelated).objectConst(other); }, "None"},
        {"object cast without class", "Other",
         [this](Bytecode& c) { c.op(token::DynamicCast).object(nullptr).objectConst(other); }, "None"},
        {"object cast of None", "Other",
         [this](Bytecode& c) { c.op(token::DynamicCast).object(thingClass).none(); }, "None"},
        {"class cast to a super class", "Kind",
         [this](Bytecode& c) { c.op(token::ClassCast).object(objectClass).objectConst(thingClass); },
         "Thing"},
        {"class cast to an unrelated class", "Kind",
         [&](Bytecode& c) { c.op(token::ClassCast).object(unrelated).objectConst(thingClass); }, "None"},
        {"class cast of an object that is no class", "Kind",
         [this](Bytecode& c) { c.op(token::ClassCast).object(objectClass).objectConst(other); }, "None"},
    });
}

TEST_F(Expression, StructComparison) {
    // Thing0 and Thing1 get texts that differ only in case, and the comparison must call them
    // different: string members are compared exactly.
    const UProperty* text = member(taggedStruct, "Text");
    *reinterpret_cast<std::string*>(thing->propertyValue(Name("Pair")) + text->offset) = "abc";
    *reinterpret_cast<std::string*>(other->propertyValue(Name("Pair")) + text->offset) = "ABC";
    auto compare = [](uint8_t t, const UStruct* s, const Bytecode& a, const Bytecode& b) {
        // Captured by copy, because the token and the struct pointer are parameters that are gone
        // by the time check() calls the returned function.
        return [=](Bytecode& c) { c.op(t).object(s).append(a).append(b); };
    };
    const Bytecode v123 = Bytecode().vectorConst(1, 2, 3);
    const Bytecode v124 = Bytecode().vectorConst(1, 2, 4);
    const Bytecode mine = Bytecode().instance(field("Pair"));
    // The context makes the second operand read Pair from Thing1, while the first reads it from
    // Thing0.
    const Bytecode theirs =
        Bytecode().context(Bytecode().objectConst(other), Bytecode().instance(field("Pair")));
    check({
        {"equal vectors", "Flag", compare(token::StructEqual, vectorStruct, v123, v123), "1"},
        {"different vectors", "Flag", compare(token::StructEqual, vectorStruct, v123, v124), "0"},
        {"not equal", "Flag", compare(token::StructNotEqual, vectorStruct, v123, v124), "1"},
        {"strings differ in case", "Flag", compare(token::StructEqual, taggedStruct, mine, theirs), "0"},
        {"same struct", "Flag", compare(token::StructEqual, taggedStruct, mine, mine), "1"},
    });
}

TEST_F(Expression, ConversionsEvaluateTheirSourceAndWriteTheTarget) {
    auto convert = [](uint8_t t, std::function<void(Bytecode&)> source) {
        return [=](Bytecode& c) {
            // The conversion token comes before the expression it converts.
            c.op(t);
            source(c);
        };
    };
    // An int is cut to its low byte, so 300 becomes 300 - 256 = 44. A float loses its fraction
    // towards zero, so -3.7 becomes -3 and not -4. Text is read as far as it is a number: "12abc"
    // gives 12, and the component "x" gives 0. An object becomes its full path, not just its name.
    check({
        {"byte to int", "Count", convert(0x3A, [](Bytecode& c) { c.byteConst(200); }), "200"},
        {"int to byte", "Small", convert(0x3D, [](Bytecode& c) { c.intConst(300); }), "44"},
        {"float to int", "Count", convert(0x44, [](Bytecode& c) { c.floatConst(-3.7f); }), "-3"},
        {"string to int", "Count", convert(0x4A, [](Bytecode& c) { c.stringConst("12abc"); }), "12"},
        {"int to string", "Label", convert(0x53, [](Bytecode& c) { c.intConst(-5); }), "-5"},
        {"object to string", "Label", convert(0x56, [this](Bytecode& c) { c.objectConst(other); }),
         "Test.Thing1"},
        {"None to bool", "Flag", convert(0x46, [](Bytecode& c) { c.none(); }), "0"},
        {"rotator to bool", "Flag", convert(0x51, [](Bytecode& c) { c.rotatorConst(0, 0, 1); }), "1"},
        {"string to name", "Tag", convert(0x5A, [](Bytecode& c) { c.stringConst("Converted"); }),
         "Converted"},
        {"string to vector", "Position", convert(0x4D, [](Bytecode& c) { c.stringConst("1.5,2,x"); }),
         "(1.5,2,0)"},
    });

    // Unwanted, the value is not converted but its source still runs.
    run(Bytecode().op(0x53).let().local(local("Count")).intConst(4));
    // Count still held 12 from the "string to int" row, so 4 can only come from the assignment
    // nested in the conversion's source.
    EXPECT_EQ(localValue<int32_t>("Count"), 4);
}

} // namespace
} // namespace hv::test
