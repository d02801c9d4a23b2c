// Loads arbitrary bytes as stored script code: the first four bytes are the
// script size (little-endian), the rest is the code. Object references resolve
// to their magnitude and names to their index. Any exception is an accepted
// answer; a crash, hang, leak or over-read is a fault.
#include "NothingKept.h"

#include "package/BytecodeLoad.h"
#include "package/PackageReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

class Operands final : public hv::CodeOperandSource {
public:
    uint32_t readCodeObject(hv::PackageReader& reader) override {
        return static_cast<uint32_t>(std::abs(static_cast<int64_t>(reader.readCompactIndex())));
    }
    uint32_t readCodeName(hv::PackageReader& reader) override {
        return static_cast<uint32_t>(reader.readCompactIndex());
    }
    std::string codeOwnerPath() const override { return "Fuzz.Code"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::fuzz::NothingKept kept;
    try {
        hv::PackageReader reader(data, size);
        const uint32_t scriptSize = reader.readU32();
        Operands operands;
        std::vector<uint8_t> code;
        hv::loadBytecode(reader, operands, scriptSize, code);
    } catch (const std::exception&) {
    }
    return 0;
}
