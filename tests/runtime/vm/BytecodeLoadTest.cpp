#include "package/BytecodeLoad.h"

#include "core/Name.h"
#include "package/PackageReader.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;

using Bytes = std::vector<uint8_t>;

// Stands in for a linker: export n resolves to the object at global index 1000 + n, import -n to 2000 + n,
// and the package's name table is {None, Begin, Loop}.
class FakeOperands final : public CodeOperandSource {
public:
    uint32_t readCodeObject(PackageReader& reader) override {
        int32_t reference = reader.readCompactIndex();
        if (reference > 0)
            return 1000 + reference;
        if (reference < 0)
            return 2000 - reference;
        return 0;
    }
    uint32_t readCodeName(PackageReader& reader) override {
        const Name names[] = {Name(), Name("Begin"), Name("Loop")};
        int32_t index = reader.readCompactIndex();
        if (index < 0 || index > 2)
            throw std::runtime_error("name index out of range");
        return names[index].index();
    }
    std::string codeOwnerPath() const override { return "Pkg.Thing.Tick"; }
};

struct Loaded {
    Bytes code;
    std::string error;
    uint64_t consumed = 0;
};

Loaded load(const Bytes& stored, uint32_t scriptSize) {
    FakeOperands operands;
    PackageReader reader(stored.data(), stored.size());
    Loaded result;
    result.error = errorText([&] { loadBytecode(reader, operands, scriptSize, result.code); });
    result.consumed = reader.tell();
    return result;
}

Bytes le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct WalkCase {
    const char* what;
    Bytes stored;
    Bytes memory;
};

TEST(BytecodeLoad, StatementsTakeTheirMemoryForm) {
    const uint32_t begin = Name("Begin").index();
    const uint32_t loop = Name("Loop").index();
    const WalkCase cases[] = {
        // An object reference of two stored bytes (export 100) becomes the 4-byte global index 1100.
        {"object constant, compact 2 bytes", PackageBytes().u8(0x20).compact(100).bytes(),
         cat({{0x20}, le32(1100)})},
        {"import, one byte", {0x20, 0x81}, cat({{0x20}, le32(2001)})},
        {"no object", {0x20, 0x00}, cat({{0x20}, le32(0)})},
        {"name constant", {0x21, 0x02}, cat({{0x21}, le32(loop)})},
        // Variables: token, property reference.
        {"local variable", {0x00, 0x05}, cat({{0x00}, le32(1005)})},
        {"native parameter", {0x29, 0x7F, 0x01}, cat({{0x29}, le32(1000 + 127)})},
        // Fixed-width operands are copied as they are.
        {"int", {0x1D, 1, 2, 3, 4}, {0x1D, 1, 2, 3, 4}},
        {"rotator", {0x22, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, {0x22, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
        {"string", {0x1F, 'h', 'i', 0}, {0x1F, 'h', 'i', 0}},
        {"wide string", {0x34, 'h', 0, 0x00, 0x01, 0, 0}, {0x34, 'h', 0, 0x00, 0x01, 0, 0}},
        {"jump if not", {0x07, 0x10, 0x00, 0x27}, {0x07, 0x10, 0x00, 0x27}},
        // Case: a value follows unless the link is 0xFFFF.
        {"case with value", {0x0A, 0x20, 0x00, 0x24, 0x07}, {0x0A, 0x20, 0x00, 0x24, 0x07}},
        {"default case", {0x0A, 0xFF, 0xFF}, {0x0A, 0xFF, 0xFF}},
        // Context: object, skip word, unused byte, member.
        {"context",
         {0x19, 0x17, 0x05, 0x00, 0x00, 0x01, 0x03},
         cat({{0x19, 0x17, 0x05, 0x00, 0x00, 0x01}, le32(1003)})},
        {"struct member", {0x36, 0x02, 0x00, 0x01}, cat({{0x36}, le32(1002), {0x00}, le32(1001)})},
        // Calls: name or function, arguments, end of parameters.
        {"virtual call", {0x1B, 0x01, 0x25, 0x0B, 0x16}, cat({{0x1B}, le32(begin), {0x25, 0x0B, 0x16}})},
        {"final call", {0x1C, 0x83, 0x16}, cat({{0x1C}, le32(2003), {0x16}})},
        {"native, two-byte number", {0x60, 0x05, 0x26, 0x16}, {0x60, 0x05, 0x26, 0x16}},
        {"native, one-byte number", {0x70, 0x1D, 9, 0, 0, 0, 0x16}, {0x70, 0x1D, 9, 0, 0, 0, 0x16}},
        {"native 4095", {0x6F, 0xFF, 0x16}, {0x6F, 0xFF, 0x16}},
        // Foreach: iterator call, loop end.
        {"foreach", {0x2F, 0x80, 0x16, 0x22, 0x00}, {0x2F, 0x80, 0x16, 0x22, 0x00}},
        // Label tables up to and including the None entry; each entry takes 8 bytes in memory.
        {"label table",
         {0x0C, 0x01, 8, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
         cat({{0x0C}, le32(begin), {8, 0, 0, 0}, le32(0), {0xFF, 0xFF, 0xFF, 0xFF}})},
        {"label table, None only", {0x0C, 0x00, 0, 0, 0, 0}, cat({{0x0C}, le32(0), le32(0)})},
        // Loaded without complaint although never executed.
        {"old array element", {0x10, 0x25, 0x26}, {0x10, 0x25, 0x26}},
    };
    for (const WalkCase& c : cases) {
        Loaded loaded = load(c.stored, static_cast<uint32_t>(c.memory.size()));
        EXPECT_EQ(loaded.error, "(no exception)") << c.what;
        EXPECT_EQ(loaded.code, c.memory) << c.what;
        EXPECT_EQ(loaded.consumed, c.stored.size()) << c.what;
    }
}

TEST(BytecodeLoad, ReadsStatementsUntilTheScriptSize) {
    // return (nothing); int 1 ; stop — and a byte after the code that is not read.
    Bytes stored = {0x04, 0x0B, 0x26, 0x08, 0xEE};
    Loaded loaded = load(stored, 4);
    EXPECT_EQ(loaded.error, "(no exception)");
    EXPECT_EQ(loaded.code, (Bytes{0x04, 0x0B, 0x26, 0x08}));
    EXPECT_EQ(loaded.consumed, 4u);

    Loaded empty = load(stored, 0);
    EXPECT_EQ(empty.error, "(no exception)");
    EXPECT_TRUE(empty.code.empty());
    EXPECT_EQ(empty.consumed, 0u);
}

TEST(BytecodeLoad, CodePastTheScriptSizeIsAMismatch) {
    // One object operand stored in one byte is 5 bytes in memory: the code ends at 6, one past 5.
    Loaded loaded = load({0x26, 0x20, 0x01}, 5);
    EXPECT_EQ(loaded.error, "bytecode size mismatch in Pkg.Thing.Tick");
    EXPECT_EQ(loaded.code, cat({{0x26, 0x20}, le32(1001)}));
    // Sized by the stored bytes (3) instead of the memory form: the first statement already passes it.
    EXPECT_EQ(load({0x20, 0x01, 0x26}, 3).error, "bytecode size mismatch in Pkg.Thing.Tick");
}

Bytes nestedReturns(int depth) {
    Bytes code(depth, 0x04); // each return holds the next one
    code.push_back(0x0B);
    return code;
}

TEST(BytecodeLoad, NestingLoadsAtLevel64AndFailsAt65) {
    Loaded deepest = load(nestedReturns(64), 65);
    EXPECT_EQ(deepest.error, "(no exception)");
    EXPECT_EQ(deepest.code, nestedReturns(64));

    EXPECT_EQ(load(nestedReturns(65), 66).error, "bytecode nesting too deep");

    // The end-of-parameters token is a sub-expression of the call like any argument.
    Bytes call = nestedReturns(63);
    call.back() = 0x70;
    call.push_back(0x16);
    EXPECT_EQ(load(call, static_cast<uint32_t>(call.size())).error, "(no exception)");
    call.insert(call.begin(), 0x04);
    EXPECT_EQ(load(call, static_cast<uint32_t>(call.size())).error, "bytecode nesting too deep");
}

TEST(BytecodeLoad, InvalidTokensAreRefusedAnywhere) {
    for (int token = 0; token < 256; ++token) {
        bool invalid = token == 0x03 || token == 0x35 || token == 0x37 || (token >= 0x5B && token <= 0x5F);
        std::string error = load({static_cast<uint8_t>(token)}, 1).error;
        if (invalid)
            EXPECT_EQ(error, "unknown bytecode token " + std::to_string(token));
        else
            EXPECT_EQ(error.find("unknown bytecode token"), std::string::npos) << token;
    }
    EXPECT_EQ(load({0x0F, 0x25, 0x04, 0x35}, 4).error, "unknown bytecode token 53");
    EXPECT_EQ(load({0x70, 0x25, 0x5F, 0x16}, 4).error, "unknown bytecode token 95");
}

TEST(BytecodeLoad, TruncatedCodeFailsInTheReader) {
    const char* pastEnd = "read past end of package data";
    const Bytes truncated[] = {
        {},                       // no statement where one is due
        {0x1D, 1, 2},             // int cut short
        {0x1F, 'a', 'b'},         // string without its 0
        {0x34, 'a', 0},           // wide string without its zero unit
        {0x20, 0x40},             // compact index cut short
        {0x0C, 0x01, 8, 0, 0, 0}, // label table without its None entry
        {0x1B, 0x01, 0x25},       // call without its end of parameters
        {0x0A, 0x00},             // case link cut short
    };
    for (const Bytes& stored : truncated)
        EXPECT_EQ(load(stored, 64).error, pastEnd) << stored.size();

    // A size claimed far beyond the data keeps nothing reserved once the walk has failed.
    Loaded claimed = load({0x25, 0x26, 0x1F, 'a'}, 0xFFFFFFFF);
    EXPECT_EQ(claimed.error, pastEnd);
    EXPECT_EQ(claimed.code, (Bytes{0x25, 0x26, 0x1F, 'a'}));
    EXPECT_LT(claimed.code.capacity(), 64u);
}

} // namespace
} // namespace hv
