/*
 * Works out at compile time which operands follow each of the 256 possible token bytes. A short
 * list of token ranges is expanded by the constructor of Table into one slot per byte value, and a
 * lookup is then a single array index. The finished table is constant data, so it needs no
 * start-up code and can be read at any time, even while other static objects are being
 * constructed.
 */
#include "package/TokenLayout.h"

#include "core/TokenCodes.h"

#include <initializer_list>

namespace hv {

namespace {

using enum Operand;

// An inclusive range of token bytes that share one operand list, in the order the operands follow
// the token. A single token has first equal to last.
struct Entry {
    uint8_t first;
    uint8_t last;
    std::initializer_list<Operand> operands;
};

// Tokens without an entry are invalid.
constexpr Entry entries[] = {
    {token::LocalVariable, token::DefaultVariable, {Object}},
    {token::Return, token::Return, {Expr}},
    {token::Switch, token::Switch, {Byte, Expr}}, // value size, value
    {token::Jump, token::Jump, {Offset}},
    {token::JumpIfNot, token::JumpIfNot, {Offset, Expr}},
    {token::Stop, token::Stop, {}},
    {token::Assert, token::Assert, {Word, Expr}}, // source line, condition
    {token::Case, token::Case, {CaseLink}},
    {token::Nothing, token::Nothing, {}},
    {token::LabelTable, token::LabelTable, {Labels}},
    {token::GotoLabel, token::EvaluateString, {Expr}},
    {token::Let, 0x10, {Expr, Expr}}, // 0x10: an array element of an older form, loaded and never run
    {token::New, token::New, {Expr, Expr, Expr, Expr}}, // outer, name, flags, class
    {token::ClassContext, token::ClassContext, {Expr, Word, Byte, Expr}},
    {token::ClassCast, token::ClassCast, {Object, Expr}},
    {token::LetBool, token::LetBool, {Expr, Expr}},
    {token::NoOperation, token::Self, {}},
    {token::Skip, token::Skip, {Word, Expr}},
    {token::Context, token::Context, {Expr, Word, Byte, Expr}},
    {token::ArrayElement, token::ArrayElement, {Expr, Expr}}, // index, array
    {token::VirtualFunction, token::VirtualFunction, {Name, Params}},
    {token::FinalFunction, token::FinalFunction, {Object, Params}},
    {token::IntConstant, token::IntConstant, {Int}},
    {token::FloatConstant, token::FloatConstant, {Float}},
    {token::StringConstant, token::StringConstant, {String}},
    {token::ObjectConstant, token::ObjectConstant, {Object}},
    {token::NameConstant, token::NameConstant, {Name}},
    {token::RotatorConstant, token::RotatorConstant, {Int, Int, Int}},
    {token::VectorConstant, token::VectorConstant, {Float, Float, Float}},
    {token::ByteConstant, token::ByteConstant, {Byte}},
    {token::IntZero, token::False, {}},
    {token::NativeParameter, token::NativeParameter, {Object}},
    {token::NoObject, token::NoObject, {}},
    {token::OneBytePrefix, token::OneBytePrefix, {Byte, Expr}},
    {token::IntConstantByte, token::IntConstantByte, {Byte}},
    {token::BoolVariable, token::BoolVariable, {Expr}},
    {token::DynamicCast, token::DynamicCast, {Object, Expr}},
    {token::Iterator, token::Iterator, {Expr, Offset}}, // iterator call, loop end
    {token::IteratorPop, token::IteratorNext, {}},
    {token::StructEqual, token::StructNotEqual, {Object, Expr, Expr}},
    {token::WideStringConstant, token::WideStringConstant, {WideString}},
    {token::StructMember, token::StructMember, {Object, Expr}},
    {token::GlobalFunction, token::GlobalFunction, {Name, Params}},
    {token::FirstConversion, token::LastConversion, {Expr}},
    {token::ExtendedNative, token::FirstNative - 1, {Byte, Params}}, // low byte of the native number
    {token::FirstNative, 0xFF, {Params}},
};

struct Table {
    // Slots that no entry covers keep this default, valid false and count 0, which is how an
    // invalid token is recognised.
    std::array<TokenLayout, 256> layouts{};

    constexpr Table() {
        for (const Entry& entry : entries) {
            TokenLayout layout;
            layout.valid = true;
            // A layout has room for four operands, which New fills. A fifth in an entry would
            // index past the array, and constant evaluation turns that into a compile error.
            for (Operand operand : entry.operands)
                layout.operands[layout.count++] = operand;
            // The counter is an int because the last range ends at 0xFF: a uint8_t would wrap to 0
            // and the loop would not end. If two ranges overlapped, the later entry would replace
            // the earlier one.
            for (int token = entry.first; token <= entry.last; ++token)
                layouts[token] = layout;
        }
    }
};

constexpr Table table;

} // namespace

// A uint8_t cannot exceed the 256 slots, so no range check is needed. Check valid before using
// count: an invalid token and a token without operands, such as Stop, both have count 0.
const TokenLayout& tokenLayout(uint8_t token) {
    return table.layouts[token];
}

} // namespace hv
