#pragma once

#include "core/TokenCodes.h"
#include "package/TokenLayout.h"

#include <cstdint>

namespace hv {

// The operands of one token in the order they are stored, for a walk that turns code from one form into
// the other (loading and saving share it, so the two cannot read a token differently). The walk gives:
//   uint32_t copy(n)            n bytes (at most 4) the same in both forms, as a little-endian value
//   void object()               one object operand
//   bool name()                 one name operand; true when it is None
//   uint8_t expression(level)   one sub-expression at `level`; returns its token
template <class Walk> void walkOperands(Walk& walk, const TokenLayout& layout, int level) {
    for (uint8_t i = 0; i < layout.count; ++i) {
        switch (layout.operands[i]) {
        case Operand::Byte:
            walk.copy(1);
            break;
        case Operand::Word:
        case Operand::Offset:
            walk.copy(2);
            break;
        case Operand::Int:
        case Operand::Float:
            walk.copy(4);
            break;
        case Operand::Object:
            walk.object();
            break;
        case Operand::Name:
            walk.name();
            break;
        case Operand::String:
            while (walk.copy(1) != 0) {
            }
            break;
        case Operand::WideString:
            while (walk.copy(2) != 0) {
            }
            break;
        case Operand::Expr:
            walk.expression(level + 1);
            break;
        case Operand::Params:
            while (walk.expression(level + 1) != token::EndOfParameters) {
            }
            break;
        case Operand::CaseLink:
            if (walk.copy(2) != token::DefaultCase)
                walk.expression(level + 1);
            break;
        case Operand::Labels:
            // {name, offset} entries; the one named None ends the table, its offset included.
            for (bool last = false; !last;) {
                last = walk.name();
                walk.copy(4);
            }
            break;
        }
    }
}

} // namespace hv
