// Seeds of fuzz_bytecode_load: the code's size in memory (4 bytes), then the stored code. The entry point
// resolves an object reference to its magnitude and a name to its index.
#include "Seeds.h"
#include "StoredCode.h"

#include "core/TokenCodes.h"
#include "package/BytecodeLoad.h"
#include "support/PackageBytes.h"

namespace hv::fuzz::seeds {

namespace {

using hv::test::Bytecode;
using hv::test::PackageBytes;

std::vector<uint8_t> withSize(uint32_t memorySize, const std::vector<uint8_t>& code) {
    PackageBytes out;
    out.u32(memorySize).raw(code);
    return out.bytes();
}

// Returns nested exactly as deep as the load walk allows.
std::vector<uint8_t> deep() {
    Bytecode code;
    for (int level = 0; level < maxBytecodeNesting; ++level)
        code.op(token::Return);
    code.nothing();
    return withSize(static_cast<uint32_t>(code.bytes().size()), code.bytes());
}

// A call with a wide string, under a size far beyond the data: the walk runs out of bytes.
std::vector<uint8_t> hugeSize() {
    StoredCode code;
    code.plain(Bytecode().op(token::VirtualFunction)).name(64);
    code.plain(Bytecode().op(token::WideStringConstant).wideText(u"A").end());
    return withSize(0xFFFFFFFF, code.bytes());
}

// An assignment of a native call's result to a local, then a label table of one label.
std::vector<uint8_t> statements() {
    StoredCode code;
    code.plain(Bytecode().let().op(token::LocalVariable)).object(1);
    code.plain(Bytecode().op(token::FirstNative).op(token::IntOne).stringConst("ab").end());
    code.plain(Bytecode().op(token::LabelTable)).name(1).plain(Bytecode().u32(0));
    code.name(0).plain(Bytecode().u32(0xFFFFFFFF));
    return withSize(code.memorySize(), code.bytes());
}

} // namespace

std::vector<Seed> bytecodeLoadSeeds() {
    return {{"seed-deep", deep()},
            {"seed-empty", withSize(0, {})},
            {"seed-huge-size", hugeSize()},
            {"seed-statements", statements()}};
}

} // namespace hv::fuzz::seeds
