#include "vm/system/NativeParameters.h"

#include "core/TokenCodes.h"

#include <array>

namespace hv::vm {

bool namesVariable(const Frame& frame) {
    const uint8_t* end = frame.codeEnd();
    const uint8_t* at = frame.code;
    // Prefixes that only lead into the expression after them.
    for (;;) {
        if (!end || at >= end)
            return false;
        if (*at == token::Skip)
            at += 3;
        else if (*at == token::OneBytePrefix)
            at += 2;
        else if (*at == token::BoolVariable)
            at += 1;
        else
            break;
    }
    return tokenNamesVariable(*at);
}

bool tokenNamesVariable(uint8_t code) {
    switch (code) {
    case token::LocalVariable:
    case token::InstanceVariable:
    case token::DefaultVariable:
    case token::NativeParameter:
    case token::ArrayElement:
    case token::StructMember:
    case token::Context:
    case token::ClassContext:
        return true;
    default:
        return false;
    }
}

bool variableHolds(const UProperty* property, const ResultType& type) {
    if (!property)
        return false;
    const ResultType variable = ResultType::of(property);
    // The operand was evaluated into storage of the type, so the variable's value is no larger; it must
    // also be no smaller for the type's value to be written back into it.
    return variable.accepts(type) && variable.size() == type.size();
}

std::string* readStringParameter(Frame& frame) {
    // Scratch of the thread, not state the runtime's reset puts back: a cell is emptied before each use, and
    // the counter only picks the next cell.
    thread_local std::array<std::string, scratchSlotCount> cells;
    thread_local uint32_t counter = 0;
    std::string* cell = &cells[counter % scratchSlotCount];
    ++counter;
    // Emptied, not replaced, so the cell keeps its buffer for the next long string.
    cell->clear();
    const bool variable = namesVariable(frame);
    frame.lvalueAddress = nullptr;
    stepFrame(frame, frame.object, cell, ResultType::string());
    if (variable && frame.lvalueAddress && variableHolds(frame.lvalueProperty, ResultType::string()))
        return static_cast<std::string*>(frame.lvalueAddress);
    return cell;
}

} // namespace hv::vm
