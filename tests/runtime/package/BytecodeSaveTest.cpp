// The stored form of in-memory bytecode: object and name operands turned into the package's references,
// everything else copied, and the faults that stop a save. Expected bytes are worked out by hand.
#include "package/BytecodeSave.h"
#include "package/BytecodeLoad.h"
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace hv {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the lowest byte first, so 0x01020304 becomes 04 03 02 01.
void put32(Bytes& code, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

class BytecodeSave : public ::testing::Test {
protected:
    // The order of the exports fixes their references, which the expected bytes below rely on.
    BytecodeSave() {
        first = test::makeObject("First", test::package("Game"));
        second = test::makeObject("Second", test::package("Game"));
        writer.addExport(first, nullptr);  // reference 1
        writer.addExport(second, nullptr); // reference 2
    }

    // In-memory operands.
    Bytes obj(const UObject* object) const {
        Bytes b;
        // In memory an object operand is its index in the object list, always four bytes wide,
        // with 0 for no object.
        put32(b, object ? object->objectIndex : 0);
        return b;
    }
    static Bytes name(Name n) {
        Bytes b;
        // A name operand is the name's index in the global table, not the package's number for it.
        put32(b, n.index());
        return b;
    }
    static Bytes cat(std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    Bytes save(const Bytes& code) {
        // The output is new for each call but the package writer is shared, so a name numbered by
        // one call keeps that number in later ones.
        Writer out;
        saveBytecode(writer, out, code);
        return out.bytes();
    }

    UObject* first;
    UObject* second;
    PackageWriter writer{Name("Game")};
};

TEST_F(BytecodeSave, OperandsAreConvertedOrCopiedByToken) {
    // Alpha is met before Beta in the cases below, which gives them these numbers; moving the
    // cases would change the expected bytes.
    const Name alpha("Alpha"), beta("Beta"); // the writer's names 1 and 2 (0 is None)
    struct Case {
        const char* what;
        Bytes code;
        Bytes stored;
    };
    // Operands that point to nothing known, such as 0x7FFFFFFF, are stored as 0. A label table
    // ends with its None entry, whose offset is still copied. Jump and skip words are not
    // adjusted: in "contexts" the word 5 is the in-memory size of token 0x01 with its four-byte
    // operand, and it stays 5 although the stored form takes two bytes.
    const Case cases[] = {
        {"empty code", {}, {}},
        {"instance variable", cat({{0x01}, obj(second)}), {0x01, 0x02}},
        {"no object", cat({{0x20}, obj(nullptr)}), {0x20, 0x00}},
        {"index past the object list", {0x00, 0xFF, 0xFF, 0xFF, 0x7F}, {0x00, 0x00}},
        {"final call with parameters",
         cat({{0x1C}, obj(first), {0x25, 0x1D, 1, 2, 3, 4, 0x16}}),
         {0x1C, 0x01, 0x25, 0x1D, 1, 2, 3, 4, 0x16}},
        {"virtual call and names",
         cat({{0x1B}, name(alpha), {0x21}, name(beta), {0x16}}),
         {0x1B, 0x01, 0x21, 0x02, 0x16}},
        {"name outside the table", cat({{0x21, 0xFF, 0xFF, 0xFF, 0x7F}}), {0x21, 0x00}},
        {"label table",
         cat({{0x0C}, name(alpha), {9, 0, 0, 0}, name(Name()), {0xFF, 0xFF, 0, 0}}),
         {0x0C, 0x01, 9, 0, 0, 0, 0x00, 0xFF, 0xFF, 0, 0}},
        {"label table of None alone", cat({{0x0C}, name(Name()), {1, 2, 3, 4}}), {0x0C, 0x00, 1, 2, 3, 4}},
        {"strings", {0x1F, 'a', 'b', 0, 0x34, 'c', 0, 0, 0}, {0x1F, 'a', 'b', 0, 0x34, 'c', 0, 0, 0}},
        {"default case and case",
         {0x0A, 0xFF, 0xFF, 0x0A, 0x05, 0x00, 0x27},
         {0x0A, 0xFF, 0xFF, 0x0A, 0x05, 0x00, 0x27}},
        {"contexts",
         cat({{0x19, 0x17, 0x05, 0x00, 0x04, 0x01}, obj(first)}),
         {0x19, 0x17, 0x05, 0x00, 0x04, 0x01, 0x01}},
        {"struct compare", cat({{0x32}, obj(second), {0x26, 0x25}}), {0x32, 0x02, 0x26, 0x25}},
        {"after the conversions one expression", {0x5B, 0x27, 0x5F, 0x28}, {0x5B, 0x27, 0x5F, 0x28}},
        {"natives", {0x61, 0x05, 0x24, 0x07, 0x16, 0xFF, 0x16}, {0x61, 0x05, 0x24, 0x07, 0x16, 0xFF, 0x16}},
        {"iterator", {0x2F, 0x17, 0x34, 0x12, 0x30, 0x31}, {0x2F, 0x17, 0x34, 0x12, 0x30, 0x31}},
    };
    // All cases run on one writer, in order.
    for (const Case& c : cases)
        EXPECT_EQ(save(c.code), c.stored) << c.what;
}

TEST_F(BytecodeSave, FaultsStopTheSave) {
    struct Case {
        Bytes code;
        const char* error;
    };
    // Seventy nested prefixes around a complete inner token: the code is well formed, so only the
    // limit on depth can stop it.
    Bytes deep(70, 0x04);
    deep.push_back(0x0B);
    // The overruns cover an operand cut short, a string without its end, a two-byte string with
    // half of its closing zero, a call without its 0x16, and a prefix with nothing after it.
    // Unknown tokens are reported in decimal, so 0x15 reads 21, and they are caught both at the
    // start and inside an expression.
    const Case cases[] = {
        {{0x1D, 0x01, 0x02}, "bytecode overrun"},
        {{0x1F, 'a', 'b'}, "bytecode overrun"},
        {{0x34, 'a', 0, 0}, "bytecode overrun"},
        {{0x01, 0x01, 0x00}, "bytecode overrun"},
        {{0x1B, 0, 0, 0, 0, 0x25}, "bytecode overrun"},
        {{0x04}, "bytecode overrun"},
        {{0x0B, 0x03}, "unknown bytecode token 3"},
        {{0x15}, "unknown bytecode token 21"},
        {{0x2B, 0x01, 0x0B}, "unknown bytecode token 43"},
        {{0x04, 0x35}, "unknown bytecode token 53"},
        {{0x37}, "unknown bytecode token 55"},
        {deep, "bytecode nesting too deep"},
    };
    // The first byte is printed to tell which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(test::errorText([&] { save(c.code); }), c.error) << int(c.code.front());
}

// Reads stored operands back as the saving writer numbered them.
class Renumbered final : public CodeOperandSource {
public:
    explicit Renumbered(std::map<int32_t, uint32_t> objects, std::map<int32_t, uint32_t> names)
        : objects_(std::move(objects)), names_(std::move(names)) {}
    // A reference that the test did not list makes at() throw, so a wrongly stored operand cannot
    // pass unnoticed.
    uint32_t readCodeObject(PackageReader& reader) override { return objects_.at(reader.readCompactIndex()); }
    uint32_t readCodeName(PackageReader& reader) override { return names_.at(reader.readCompactIndex()); }
    std::string codeOwnerPath() const override { return "Game.Code"; }

private:
    // Keys are the references found in the stored code, values the in-memory indices they turn
    // back into.
    std::map<int32_t, uint32_t> objects_;
    std::map<int32_t, uint32_t> names_;
};

TEST_F(BytecodeSave, TheLoaderRebuildsTheCodeFromItsStoredForm) {
    const Name alpha("Alpha");
    // The sample mixes object and name operands with plain bytes, nested contexts, a call with
    // parameters and a label table, so one lost or extra byte shifts everything after it.
    const Bytes code = cat({{0x0F, 0x00},
                            obj(first),
                            {0x1C},
                            obj(second),
                            {0x21},
                            name(alpha),
                            {0x12, 0x20},
                            obj(first),
                            {0x05, 0x00, 0x04, 0x01},
                            obj(second),
                            {0x16, 0x0C},
                            name(alpha),
                            {3, 0, 0, 0},
                            name(Name()),
                            {0, 0, 0, 0}});
    const Bytes stored = save(code);
    // Four-byte operands shrink to compact indices, which take a single byte for numbers this
    // small.
    EXPECT_LT(stored.size(), code.size());
    // Name 0 has to map back to 0 because the label table closes with None. Alpha's number is
    // asked from the writer, which is possible only after the save has given it one.
    Renumbered operands({{0, 0}, {1, first->objectIndex}, {2, second->objectIndex}},
                        {{0, 0}, {writer.nameIndex(alpha), alpha.index()}});
    PackageReader reader(stored.data(), stored.size());
    Bytes loaded;
    // The loader is told the size of the code in memory, not that of the stored bytes, since the
    // two differ.
    loadBytecode(reader, operands, static_cast<uint32_t>(code.size()), loaded);
    EXPECT_EQ(loaded, code);
}

} // namespace
} // namespace hv
