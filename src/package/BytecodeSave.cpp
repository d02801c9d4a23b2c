#include "package/BytecodeSave.h"

#include "core/Name.h"
#include "core/TokenCodes.h"
#include "package/BytecodeLoad.h"
#include "package/ExportObjects.h"
#include "package/OperandWalk.h"
#include "package/PackageWriter.h"
#include "package/TokenLayout.h"

#include <stdexcept>
#include <string>

namespace hv {

namespace {

// The saving walk knows the tokens the loader knows, with three differences: no-operation and the
// one-byte prefix are refused, and the five bytes after the conversions take one expression (the loader
// refuses them). The compiler emits none of these.
TokenLayout saveLayout(uint8_t token) {
    if (token == token::NoOperation || token == token::OneBytePrefix)
        return {};
    if (token > token::LastConversion && token < token::ExtendedNative)
        return {true, 1, {Operand::Expr}};
    return tokenLayout(token);
}

class CodeWalk {
public:
    CodeWalk(CodeOperandSink& sink, Writer& out, const std::vector<uint8_t>& code)
        : sink_(sink), out_(out), code_(code) {}

    bool atEnd() const { return position_ >= code_.size(); }

    // Writes the expression at the read position and returns its token.
    uint8_t expression(int level) {
        if (level > maxBytecodeNesting)
            throw std::runtime_error("bytecode nesting too deep");
        const uint8_t token = static_cast<uint8_t>(copy(1));
        const TokenLayout layout = saveLayout(token);
        if (!layout.valid)
            throw std::runtime_error("unknown bytecode token " + std::to_string(token));
        walkOperands(*this, layout, level);
        return token;
    }

    // Operands, as walkOperands asks them.
    void object() { sink_.writeCodeObject(out_, read32()); }
    bool name() { return sink_.writeCodeName(out_, read32()).isNone(); }

    // Copies n bytes (at most 4) unchanged and returns them as a little-endian value.
    uint32_t copy(size_t n) {
        need(n);
        uint32_t value = 0;
        for (size_t i = 0; i < n; ++i) {
            value |= uint32_t{code_[position_]} << (8 * i);
            out_.writeU8(code_[position_++]);
        }
        return value;
    }

private:
    uint32_t read32() {
        need(4);
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t{code_[position_++]} << (8 * i);
        return value;
    }

    void need(size_t n) const {
        if (code_.size() - position_ < n)
            throw std::runtime_error("bytecode overrun");
    }

    CodeOperandSink& sink_;
    Writer& out_;
    const std::vector<uint8_t>& code_;
    size_t position_ = 0;
};

// Package references for objects, the package's name table for names.
class PackageOperands final : public CodeOperandSink {
public:
    explicit PackageOperands(PackageWriter& writer) : writer_(writer) {}

    void writeCodeObject(Writer& out, uint32_t objectIndex) override {
        writer_.writeObjectRef(out, objectFromIndex(objectIndex));
    }
    Name writeCodeName(Writer& out, uint32_t nameIndex) override {
        const Name name = Name::fromIndex(nameIndex);
        writer_.writeName(out, name);
        return name;
    }

private:
    PackageWriter& writer_;
};

} // namespace

void walkBytecode(const std::vector<uint8_t>& code, CodeOperandSink& sink, Writer& out) {
    CodeWalk walk(sink, out, code);
    while (!walk.atEnd())
        walk.expression(0);
}

void saveBytecode(PackageWriter& writer, Writer& out, const std::vector<uint8_t>& code) {
    PackageOperands operands(writer);
    walkBytecode(code, operands, out);
}

} // namespace hv
