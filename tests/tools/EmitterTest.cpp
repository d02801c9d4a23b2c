// The emitter and constant emission: bytes worked out by hand, and each constant run by the interpreter.

#include "CompilerFixture.h"

#include "core/Frame.h"
#include "package/IntrinsicClasses.h"
#include "vm/interpreter/Interpreter.h"

#include <algorithm>
#include <random>
#include <vector>

namespace hv::test {
namespace {

using Bytes = std::vector<uint8_t>;
using compiler::Token;
using compiler::TypeCode;

// The function Run is both the target the compiler emits into and the code the interpreter runs,
// so a test can check the bytes first and then execute those same bytes.
class Emitter : public CompilerTest {
protected:
    Emitter() {
        function = FunctionBuilder(thingClass, "Run").build();
        compile("", 1, function);
    }

    // Clearing first makes the result the bytes of this constant alone. They also stay in the
    // function, where evaluate expects them.
    Bytes emitted(const Token& constant) {
        function->code.clear();
        compiler->emitConstant(constant);
        return function->code;
    }

    // Runs the function's code as one expression into `result`; true when it used up the whole code.
    template <class T> bool evaluate(T* result) {
        // One step evaluates one expression and moves frame.code past it. Ending exactly at the
        // end of the code shows that the emitter wrote as many operand bytes as the interpreter
        // reads. T must be the storage type of the constant, since the step writes straight into
        // `result`.
        Frame frame;
        frame.object = thingClass->defaultObject.get();
        frame.node = function;
        frame.code = function->code.data();
        stepFrame(frame, frame.object, result);
        return frame.code == function->code.data() + function->code.size();
    }

    // The value fields keep their defaults. Tests rely on that for the zero byte, the false bool
    // and the null object.
    static Token constant(TypeCode type) {
        Token token;
        token.type = compiler::makeType(type);
        token.kind = compiler::TokenKind::Const;
        return token;
    }

    UFunction* function = nullptr;
};

TEST_F(Emitter, OperandsAreLittleEndian) {
    compiler->emitWord(0x1234);
    compiler->emitInt(-2);
    compiler->emitFloat(1.0f);
    compiler->emitObjectRef(nullptr);
    compiler->emitName(Name::fromIndex(0));
    // 1.0f is 0x3F800000, so its bytes are 00 00 80 3F. The sizes add up to 2 + 4 + 4 + 4 + 4 =
    // 18.
    EXPECT_EQ(function->code, (Bytes{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0,
                                     0, 0}));
    // Patching overwrites the first two bytes in place, so the offset below is still 18.
    compiler->patchWord(0, 0xBEEF);
    EXPECT_EQ(function->code[0], 0xEF);
    EXPECT_EQ(function->code[1], 0xBE);
    EXPECT_EQ(compiler->codeOffset(), 18);
}

TEST_F(Emitter, IntConstants) {
    struct Case {
        int32_t value;
        Bytes bytes;
    };
    // 0 and 1 have one-byte forms, 2 and 255 take an opcode and one byte, and the rest take an
    // opcode and four bytes. 256 and -1 lie just outside the byte range on either side. The lowest
    // int is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {0, {0x25}},
        {1, {0x26}},
        {2, {0x2C, 0x02}},
        {255, {0x2C, 0xFF}},
        {256, {0x1D, 0x00, 0x01, 0x00, 0x00}},
        {-1, {0x1D, 0xFF, 0xFF, 0xFF, 0xFF}},
        {-2147483647 - 1, {0x1D, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.value);
        Token token = constant(TypeCode::Int);
        token.intValue = row.value;
        EXPECT_EQ(emitted(token), row.bytes);
        // No row has this value, so a step that writes nothing fails the comparison.
        int32_t result = 12345;
        EXPECT_TRUE(evaluate(&result));
        EXPECT_EQ(result, row.value);
    }
}

TEST_F(Emitter, OtherConstants) {
    // Unlike the int 0, a zero byte has no short form: the opcode is followed by the value.
    Token byteZero = constant(TypeCode::Byte);
    EXPECT_EQ(emitted(byteZero), (Bytes{0x24, 0x00}));
    uint8_t byteResult = 9;
    EXPECT_TRUE(evaluate(&byteResult));
    EXPECT_EQ(byteResult, 0);

    Token yes = constant(TypeCode::Bool);
    yes.boolValue = 1;
    EXPECT_EQ(emitted(yes), (Bytes{0x27}));
    uint32_t boolResult = 0;
    EXPECT_TRUE(evaluate(&boolResult));
    // True is checked as nonzero, not as 1. That nonzero value is still in boolResult when the
    // false constant runs, so the later 0 must have been written.
    EXPECT_NE(boolResult, 0u);
    EXPECT_EQ(emitted(constant(TypeCode::Bool)), (Bytes{0x28}));
    EXPECT_TRUE(evaluate(&boolResult));
    EXPECT_EQ(boolResult, 0u);

    Token real = constant(TypeCode::Float);
    // -2.5f is 0xC0200000, stored low byte first.
    real.floatValue = -2.5f;
    EXPECT_EQ(emitted(real), (Bytes{0x1E, 0x00, 0x00, 0x20, 0xC0}));
    float floatResult = 0;
    EXPECT_TRUE(evaluate(&floatResult));
    EXPECT_EQ(floatResult, -2.5f);

    Token name = constant(TypeCode::Name);
    name.nameValue = Name("Marker");
    uint32_t index = name.nameValue.index();
    EXPECT_EQ(emitted(name), (Bytes{0x21, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8),
                                    static_cast<uint8_t>(index >> 16), static_cast<uint8_t>(index >> 24)}));
    Name nameResult;
    EXPECT_TRUE(evaluate(&nameResult));
    EXPECT_EQ(nameResult, Name("Marker"));

    Token object = constant(TypeCode::Object);
    object.objectValue = thingClass;
    object.type.object = metaClass();
    // An object constant holds the object's index, not its address.
    uint32_t thingIndex = thingClass->objectIndex;
    EXPECT_EQ(emitted(object), (Bytes{0x20, static_cast<uint8_t>(thingIndex), static_cast<uint8_t>(thingIndex >> 8),
                                      static_cast<uint8_t>(thingIndex >> 16),
                                      static_cast<uint8_t>(thingIndex >> 24)}));
    UObject* objectResult = nullptr;
    EXPECT_TRUE(evaluate(&objectResult));
    EXPECT_EQ(objectResult, thingClass);

    Token none = constant(TypeCode::Object);
    none.type.object = thingClass; // whatever class is expected
    EXPECT_EQ(emitted(none), (Bytes{0x2A}));
    // objectResult still points to thingClass here, so reading null shows that the step wrote it.
    EXPECT_TRUE(evaluate(&objectResult));
    EXPECT_EQ(objectResult, nullptr);
}

// Text of plain ASCII is stored one byte per character with a single zero at the end. One
// character such as 0xE9 switches the whole string to two-byte units, so the 'a' before it becomes
// 61 00 and the end mark is two zero bytes. Running either form gives back the original one-byte
// text.
TEST_F(Emitter, StringsChooseTheirFormByContent) {
    struct Case {
        std::string value;
        Bytes bytes;
    };
    const Case cases[] = {
        {"", {0x1F, 0x00}},
        {"Hi", {0x1F, 'H', 'i', 0x00}},
        {"\xe9", {0x34, 0xE9, 0x00, 0x00, 0x00}},
        {"a\xe9", {0x34, 'a', 0x00, 0xE9, 0x00, 0x00, 0x00}},
    };
    for (const Case& row : cases) {
        Token token = constant(TypeCode::Str);
        token.stringValue = row.value;
        EXPECT_EQ(emitted(token), row.bytes);
        // The start value differs from every row, which matters most for the empty string.
        std::string result = "unchanged";
        EXPECT_TRUE(evaluate(&result));
        EXPECT_EQ(result, row.value);
    }
}

TEST_F(Emitter, VectorAndRotatorConstants) {
    // These constants come from the tokenizer instead of being built by hand. Passing the function
    // again keeps the emitted code going where evaluate reads it.
    compile("vect(1,2,3) rot(1,2,-3)", 1, function);
    Token vector = next();
    EXPECT_EQ(emitted(vector), (Bytes{0x23, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}));
    float vectorResult[3] = {};
    EXPECT_TRUE(evaluate(&vectorResult));
    EXPECT_EQ(vectorResult[2], 3.0f);
    Token rotator = next();
    // Three four-byte ints follow the opcode; -3 is FD FF FF FF.
    EXPECT_EQ(emitted(rotator), (Bytes{0x22, 1, 0, 0, 0, 2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}));
    int32_t rotatorResult[3] = {};
    EXPECT_TRUE(evaluate(&rotatorResult));
    EXPECT_EQ(rotatorResult[2], -3);
}

// Each refusal must come before the first byte is written, or a broken expression would stay in
// the code. A bare Vector type code is refused too, although the token read from vect() can be
// emitted.
TEST_F(Emitter, RefusedConstantsWriteNothing) {
    UClass* actorClass = ClassBuilder("Actor", objectClass, test::package("Engine")).build();
    UClass* pawnClass = ClassBuilder("Pawn", actorClass).build();
    // The default object of a class below Actor is enough to count as an actor constant.
    Token actor = constant(TypeCode::Object);
    actor.objectValue = pawnClass->defaultObject.get();
    actor.type.object = pawnClass;
    Token other = constant(TypeCode::Struct);
    other.type.object = StructBuilder("Plane", test::package("Core")).build();
    Token unused = constant(static_cast<TypeCode>(8));
    const std::pair<Token, const char*> cases[] = {
        {actor, "Illegal actor constant"},
        {other, "Not yet implemented"},
        {unused, "Internal EmitConstant token type error 8"},
        {constant(TypeCode::Vector), "Internal EmitConstant token type error 11"},
    };
    for (const auto& [token, message] : cases) {
        function->code.clear();
        EXPECT_EQ(errorText([&] { compiler->emitConstant(token); }), message);
        EXPECT_TRUE(function->code.empty());
    }
}

// A final or forced call names its target by object index (0x1C), the others by name index (0x1B,
// or 0x38 for global). A final native is called by number: 112 and 255 are the opcode byte itself,
// while 50, 300 and 4095 take two bytes, 0x60 plus the high bits and then the low byte. So 300,
// which is 0x12C, becomes 61 2C.
TEST_F(Emitter, CallHeads) {
    auto makeFunction = [&](const char* name, uint32_t flags, uint16_t native) {
        return FunctionBuilder(thingClass, name).functionFlags(flags).nativeIndex(native).build();
    };
    UFunction* script = makeFunction("Script", 0x1, 0);
    uint32_t scriptIndex = script->objectIndex;
    UFunction* event = makeFunction("Touched", 0, 0);
    uint32_t eventName = event->name.index();
    // Native but without the final bit 0x1, so its number 200 is not used and the call goes by
    // name.
    UFunction* nativeVirtual = makeFunction("Nat", 0x400, 200);
    struct Case {
        const char* what;
        UFunction* function;
        bool forceFinal;
        bool global;
        Bytes bytes;
    };
    auto le = [](uint8_t head, uint32_t v) {
        return Bytes{head, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)};
    };
    const Case cases[] = {
        {"native 112", makeFunction("N112", 0x401, 112), false, false, {0x70}},
        {"native 255", makeFunction("N255", 0x401, 255), false, false, {0xFF}},
        {"native 300", makeFunction("N300", 0x401, 300), false, false, {0x61, 0x2C}},
        {"native 50", makeFunction("N50", 0x401, 50), false, false, {0x60, 0x32}},
        {"native 4095", makeFunction("N4095", 0x401, 4095), false, false, {0x6F, 0xFF}},
        {"final script", script, false, false, le(0x1C, scriptIndex)},
        {"forced", event, true, false, le(0x1C, event->objectIndex)},
        {"event", event, false, false, le(0x1B, eventName)},
        {"global", event, false, true, le(0x38, eventName)},
        {"native not final", nativeVirtual, false, false, le(0x1B, nativeVirtual->name.index())},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        function->code.clear();
        compiler->emitFunctionCall(row.function, row.forceFinal, row.global);
        EXPECT_EQ(function->code, row.bytes);
    }
    function->code.clear();
    // 4096 >> 8 is 16, and 0x60 + 16 would be 0x70, which is already the one-byte call of native
    // 112.
    EXPECT_EQ(errorText([&] { compiler->emitFunctionCall(makeFunction("N4096", 0x401, 4096), false, false); }),
              "Native function number 4096 is out of range");
    EXPECT_TRUE(function->code.empty());
}

// Each accepted check writes one byte: 0x14 for a bool target, 0x0F for an int, and the size
// itself for checkVariableSize. 255 is therefore the largest size that fits.
TEST_F(Emitter, AssignmentHeadsAndSizeBytes) {
    compiler::PropertyType target = compiler::makeType(TypeCode::Bool);
    compiler->checkAssignment(target);
    target.kind = TypeCode::Int;
    compiler->checkAssignment(target);
    compiler->checkVariableSize(255, "'Switch'");
    EXPECT_EQ(function->code, (Bytes{0x14, 0x0F, 0xFF}));
    EXPECT_EQ(errorText([&] { compiler->checkVariableSize(256, "'Switch'"); }),
              "'Switch': Variable is too large (256 bytes, 255 max)");
    // The target is still an int here; the array dimension brings this message for it as well.
    target.arrayDim = 4;
    EXPECT_EQ(errorText([&] { compiler->checkAssignment(target); }),
              "Can only assign individual booleans, not boolean arrays");
    // arrayDim is still 4, so getting the Const message shows that the flag is tested before the
    // dimension.
    target.flags = 0x2;
    EXPECT_EQ(errorText([&] { compiler->checkAssignment(target); }), "Can't assign Const variables");
    EXPECT_EQ(function->code.size(), 3u);
}

// moveCode puts the code from the second position to the end in front of the code between the two
// positions. With the bytes A B C D E, start 1 and middle 3, the result is A D E B C.
TEST_F(Emitter, MoveCodeRotatesLikeStdRotate) {
    // The fixed seed gives the same rounds on every run.
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        Bytes bytes(random() % 40);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        // Keeps 0 <= start <= middle <= size. Both ends are included, so empty code and empty
        // blocks on either side are tried as well.
        size_t middle = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        size_t start = middle == 0 ? 0 : random() % (middle + 1);
        function->code = bytes;
        compiler::ScriptPosition s, m;
        s.codeLength = static_cast<int32_t>(start);
        m.codeLength = static_cast<int32_t>(middle);
        compiler->moveCode(s, m);
        Bytes expected = bytes;
        std::rotate(expected.begin() + static_cast<ptrdiff_t>(start), expected.begin() + static_cast<ptrdiff_t>(middle),
                    expected.end());
        ASSERT_EQ(function->code, expected);
    }
}

TEST_F(Emitter, RestoringAPositionCutsOrExtendsTheCode) {
    compiler->emitInt(0x01020304);
    compiler::ScriptPosition saved = compiler->saveScriptPosition();
    compiler->emitByte(9);
    compiler->restoreScriptPosition(saved, true, false);
    EXPECT_EQ(function->code, (Bytes{4, 3, 2, 1}));
    // The code is 4 bytes long, so restoring to 6 appends two zero bytes.
    saved.codeLength = 6;
    compiler->restoreScriptPosition(saved, true, false);
    EXPECT_EQ(function->code, (Bytes{4, 3, 2, 1, 0, 0}));
}

} // namespace
} // namespace hv::test
