#include "package/BytecodeLoad.h"

#include "core/TokenCodes.h"
#include "package/OperandWalk.h"
#include "package/PackageReader.h"

#include <algorithm>
#include <stdexcept>

namespace hv {

namespace {

// The stored size is untrusted: reserve no more than code offsets can reach and let longer code grow.
constexpr uint32_t maxReserve = 1u << 16;

class Walk {
public:
    Walk(PackageReader& reader, CodeOperandSource& operands, std::vector<uint8_t>& code)
        : reader_(reader), operands_(operands), code_(code) {}

    // Returns the token of the expression read.
    uint8_t expression(int level) {
        if (level > maxBytecodeNesting)
            throw std::runtime_error("bytecode nesting too deep");
        uint8_t token = reader_.readU8();
        const TokenLayout& layout = tokenLayout(token);
        if (!layout.valid)
            throw std::runtime_error("unknown bytecode token " + std::to_string(token));
        code_.push_back(token);
        walkOperands(*this, layout, level);
        return token;
    }

    // Operands, as walkOperands asks them.
    void object() { append32(operands_.readCodeObject(reader_)); }

    bool name() {
        const uint32_t index = operands_.readCodeName(reader_);
        append32(index);
        return index == 0;
    }

    // Copies n bytes (at most 4) unchanged and returns them as a little-endian value.
    uint32_t copy(int n) {
        uint8_t bytes[4];
        reader_.readBytes(bytes, n);
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) {
            code_.push_back(bytes[i]);
            value |= uint32_t{bytes[i]} << (8 * i);
        }
        return value;
    }

private:
    void append32(uint32_t value) {
        for (int i = 0; i < 4; ++i)
            code_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    PackageReader& reader_;
    CodeOperandSource& operands_;
    std::vector<uint8_t>& code_;
};

} // namespace

void loadBytecode(PackageReader& reader, CodeOperandSource& operands, uint32_t scriptSize,
                  std::vector<uint8_t>& code) {
    code.clear();
    code.reserve(std::min(scriptSize, maxReserve));
    Walk walk(reader, operands, code);
    try {
        while (code.size() < scriptSize)
            walk.expression(0);
    } catch (...) {
        // Code that claimed more than it holds keeps no reserve it never filled: it lives as long as
        // its struct.
        code.shrink_to_fit();
        throw;
    }
    if (code.size() > scriptSize) {
        code.shrink_to_fit();
        throw std::runtime_error("bytecode size mismatch in " + operands.codeOwnerPath());
    }
}

} // namespace hv
