// Feeds arbitrary in-memory bytecode to the saving walk with operands copied as they are: a walk that
// succeeds must copy the code unchanged, and the loader must read that copy back to the same code unless
// it holds a token only the saving side walks.
#include "NothingKept.h"

#include "core/Name.h"
#include "package/BytecodeLoad.h"
#include "package/BytecodeSave.h"
#include "package/PackageReader.h"
#include "package/Writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

class Unchanged final : public hv::CodeOperandSink, public hv::CodeOperandSource {
public:
    void writeCodeObject(hv::Writer& out, uint32_t objectIndex) override { out.writeU32(objectIndex); }
    hv::Name writeCodeName(hv::Writer& out, uint32_t nameIndex) override {
        out.writeU32(nameIndex);
        // Whether it ends a label table is decided as the loader decides it: by index 0.
        return nameIndex == 0 ? hv::Name() : other_;
    }
    uint32_t readCodeObject(hv::PackageReader& reader) override { return reader.readU32(); }
    uint32_t readCodeName(hv::PackageReader& reader) override { return reader.readU32(); }
    std::string codeOwnerPath() const override { return "Fuzz.Code"; }

private:
    hv::Name other_{"x"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Unchanged operands;
    hv::fuzz::NothingKept kept;
    const std::vector<uint8_t> code(data, data + size);
    hv::Writer out;
    try {
        hv::walkBytecode(code, operands, out);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (out.bytes() != code)
        std::abort();
    std::vector<uint8_t> loaded;
    hv::PackageReader reader(out.bytes().data(), out.size());
    try {
        hv::loadBytecode(reader, operands, static_cast<uint32_t>(code.size()), loaded);
    } catch (const std::runtime_error&) {
        if (std::none_of(code.begin(), code.end(), [](uint8_t b) { return b >= 0x5B && b <= 0x5F; }))
            std::abort();
        return 0;
    }
    if (loaded != code)
        std::abort();
    return 0;
}
