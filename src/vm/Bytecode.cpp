#include "vm/Bytecode.h"

#include <initializer_list>

namespace hv {

namespace {

using enum Operand;

struct Entry {
    uint8_t first;
    uint8_t last;
    std::initializer_list<Operand> operands;
};

// Tokens without an entry are invalid.
constexpr Entry entries[] = {
    {0x00, 0x02, {Object}},                 // local, instance, default variable
    {0x04, 0x04, {Expr}},                   // return
    {0x05, 0x05, {Byte, Expr}},             // switch: value size, value
    {0x06, 0x06, {Offset}},                 // jump
    {0x07, 0x07, {Offset, Expr}},           // jump if not
    {0x08, 0x08, {}},                       // stop
    {0x09, 0x09, {Word, Expr}},             // assert: source line, condition
    {0x0A, 0x0A, {CaseLink}},               // case
    {0x0B, 0x0B, {}},                       // nothing
    {0x0C, 0x0C, {Labels}},                 // label table
    {0x0D, 0x0E, {Expr}},                   // go to label, evaluate string
    {0x0F, 0x10, {Expr, Expr}},             // assignment, old array element
    {0x11, 0x11, {Expr, Expr, Expr, Expr}}, // new: outer, name, flags, class
    {0x12, 0x12, {Expr, Word, Byte, Expr}}, // class context
    {0x13, 0x13, {Object, Expr}},           // class cast
    {0x14, 0x14, {Expr, Expr}},             // bool assignment
    {0x15, 0x17, {}},                       // no operation, end of parameters, self
    {0x18, 0x18, {Word, Expr}},             // skip
    {0x19, 0x19, {Expr, Word, Byte, Expr}}, // object context
    {0x1A, 0x1A, {Expr, Expr}},             // array element: index, array
    {0x1B, 0x1B, {Name, Params}},           // virtual function call
    {0x1C, 0x1C, {Object, Params}},         // final function call
    {0x1D, 0x1D, {Int}},
    {0x1E, 0x1E, {Float}},
    {0x1F, 0x1F, {String}},
    {0x20, 0x20, {Object}},
    {0x21, 0x21, {Name}},
    {0x22, 0x22, {Int, Int, Int}},       // rotator constant
    {0x23, 0x23, {Float, Float, Float}}, // vector constant
    {0x24, 0x24, {Byte}},
    {0x25, 0x28, {}},                   // int 0, int 1, true, false
    {0x29, 0x29, {Object}},             // native parameter
    {0x2A, 0x2A, {}},                   // None
    {0x2B, 0x2B, {Byte, Expr}},         // one-byte prefix
    {0x2C, 0x2C, {Byte}},               // int constant from one byte
    {0x2D, 0x2D, {Expr}},               // bool variable
    {0x2E, 0x2E, {Object, Expr}},       // object cast
    {0x2F, 0x2F, {Expr, Offset}},       // foreach: iterator call, loop end
    {0x30, 0x31, {}},                   // leave foreach, next element
    {0x32, 0x33, {Object, Expr, Expr}}, // struct (not) equal
    {0x34, 0x34, {WideString}},
    {0x36, 0x36, {Object, Expr}}, // struct member
    {0x38, 0x38, {Name, Params}}, // global function call
    {0x39, 0x5A, {Expr}},         // conversions
    {0x60, 0x6F, {Byte, Params}}, // native call, two-byte number
    {0x70, 0xFF, {Params}},       // native call, one-byte number
};

struct Table {
    std::array<TokenLayout, 256> layouts{};

    constexpr Table() {
        for (const Entry& entry : entries) {
            TokenLayout layout;
            layout.valid = true;
            for (Operand operand : entry.operands)
                layout.operands[layout.count++] = operand;
            for (int token = entry.first; token <= entry.last; ++token)
                layouts[token] = layout;
        }
    }
};

constexpr Table table;

} // namespace

const TokenLayout& tokenLayout(uint8_t token) {
    return table.layouts[token];
}

} // namespace hv
