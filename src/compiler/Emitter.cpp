/*
 * Appends bytecode to the current node and corrects it afterwards. Multi-byte values go through
 * emitByte, low byte first, so the node's code vector grows in one place. A jump whose target is
 * still unknown is written as a zero word, and its offset is kept in the nest; patchSkip later
 * fills in the pending skip. Offsets count from the start of the node's code.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hv::compiler {

namespace {

// Two-byte native calls carry (token - 0x60) * 256 + byte: sixteen tokens.
constexpr uint32_t nativeNumberLimit = 16 * 256;

} // namespace

std::vector<uint8_t>& ClassCompiler::code() {
    if (!node)
        throw std::logic_error("no code owner to emit into");
    return node->code;
}

// Without a node this gives 0, where code() would throw.
int32_t ClassCompiler::codeOffset() const {
    return node ? static_cast<int32_t>(node->code.size()) : 0;
}

void ClassCompiler::emitByte(uint8_t value) {
    code().push_back(value);
}

void ClassCompiler::emitWord(uint16_t value) {
    emitByte(static_cast<uint8_t>(value));
    emitByte(static_cast<uint8_t>(value >> 8));
}

// Shifts an unsigned copy: -2 is written as FE FF FF FF.
void ClassCompiler::emitInt(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        emitByte(static_cast<uint8_t>(bits >> shift));
}

void ClassCompiler::emitFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    emitInt(static_cast<int32_t>(bits));
}

void ClassCompiler::emitObjectRef(const UObject* object) {
    emitInt(static_cast<int32_t>(object ? object->objectIndex : 0));
}

void ClassCompiler::emitName(Name name) {
    emitInt(static_cast<int32_t>(name.index()));
}

// Overwrites two bytes already emitted, so the length and later offsets stay the same.
void ClassCompiler::patchWord(int32_t offset, uint16_t value) {
    std::vector<uint8_t>& bytes = code();
    if (offset < 0 || static_cast<size_t>(offset) + 2 > bytes.size())
        throw std::logic_error("code patch outside the code");
    bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
    bytes[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(value >> 8);
}

void ClassCompiler::emitFunctionCall(const UFunction* function, bool forceFinal, bool global) {
    if ((function->functionFlags & FunctionFlags::Final) || forceFinal) {
        uint32_t number = function->nativeIndex;
        // 4096 would give ExtendedNative + 16, past the sixteen two-byte tokens.
        if (number >= nativeNumberLimit)
            throwCompileError("Native function number " + std::to_string(number) + " is out of range");
        if (number >= token::FirstNative && number < 256) {
            emitByte(static_cast<uint8_t>(number));
        } else if (number != 0) {
            // Numbers below 0x70 as one byte would read as other tokens: they take the two-byte form.
            emitByte(static_cast<uint8_t>(token::ExtendedNative + number / 256));
            // Number 300 gives ExtendedNative + 1 and then 44.
            emitByte(static_cast<uint8_t>(number & 0xFF));
        } else {
            emitByte(token::FinalFunction);
            emitObjectRef(function);
        }
    } else {
        // A call that isn't final goes by name, and the native number is not looked at.
        emitByte(global ? token::GlobalFunction : token::VirtualFunction);
        emitName(function->name);
    }
}

// The offset is taken before the zero word is written, so it points at the operand itself. The
// newest fixup comes first in the list.
void ClassCompiler::emitJumpFixup(Nest& nest, uint32_t kind, Name label) {
    nest.fixups.push_front({kind, static_cast<uint32_t>(codeOffset()), label});
    emitWord(0);
}

// A nest holds one pending skip: patch it before placing another, or the earlier operand stays
// zero.
void ClassCompiler::emitSkipPlaceholder(Nest& nest) {
    nest.pendingSkip = codeOffset();
    emitWord(0);
}

void ClassCompiler::patchSkip(Nest& nest) {
    // -1 means nothing is pending, so a second call does nothing.
    if (nest.pendingSkip == -1)
        return;
    auto target = static_cast<uint32_t>(codeOffset());
    checkCodeTarget(target);
    patchWord(nest.pendingSkip, static_cast<uint16_t>(target));
    nest.pendingSkip = -1;
}

// Also writes the assignment opcode, so call it where that opcode belongs.
void ClassCompiler::checkAssignment(const PropertyType& target) {
    if (target.flags & typeFlagConst)
        throwCompileError("Can't assign Const variables");
    if (target.arrayDim != 1)
        throwCompileError("Can only assign individual booleans, not boolean arrays");
    emitByte(target.kind == TypeCode::Bool ? token::LetBool : token::Let);
}

void ClassCompiler::checkVariableSize(uint32_t size, const char* where) {
    if (size > 255) {
        throwCompileError(std::string(where) + ": Variable is too large (" + std::to_string(size) +
                          " bytes, 255 max)");
    }
    emitByte(static_cast<uint8_t>(size));
}

// Moves the code from middle to the end in front of the code that began at start. With start 10,
// middle 14 and 15 bytes in all, byte 14 lands at 10 and bytes 10 to 13 move up by one. Offsets
// saved earlier into this range are not adjusted.
void ClassCompiler::moveCode(const ScriptPosition& start, const ScriptPosition& middle) {
    std::vector<uint8_t>& bytes = code();
    auto s = static_cast<size_t>(start.codeLength);
    auto m = static_cast<size_t>(middle.codeLength);
    if (start.codeLength < 0 || s > m || m > bytes.size())
        throw std::logic_error("code positions out of order");
    std::rotate(bytes.begin() + static_cast<ptrdiff_t>(s), bytes.begin() + static_cast<ptrdiff_t>(m),
                bytes.end());
}

// A jump operand is 16 bits: a target beyond it would wrap to the start of the code.
void ClassCompiler::checkCodeTarget(uint32_t target) {
    if (target > 0xFFFF) {
        throwCompileError("Code space for " + (node ? node->name.str() : std::string("None")) +
                          " overflowed by " + std::to_string(target - maxCodeLength) + " bytes");
    }
}

} // namespace hv::compiler
