#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UState.h"

namespace hv::compiler {

bool ClassCompiler::writeClosingCode(Nest& nest) {
    switch (nest.type) {
    case NestType::State:
        emitByte(token::Stop);
        if (!nest.labels.empty())
            writeLabelTable(nest);
        break;
    case NestType::Function: {
        auto* function = dynamic_cast<UFunction*>(nest.node);
        if (!function || !(function->functionFlags & FunctionFlags::Native)) {
            emitByte(token::Return);
            emitByte(token::Nothing);
        }
        break;
    }
    case NestType::If:
        return closeIf(nest);
    case NestType::Loop:
        closeLoop(nest);
        break;
    case NestType::For:
        closeFor(nest);
        break;
    case NestType::Switch:
        // Without a default the last case link leads to an implicit one.
        if (nest.permits & PermitCaseLabel) {
            patchSkip(nest);
            emitByte(token::Case);
            emitWord(token::DefaultCase);
        }
        nest.targets[FixupSwitchEnd] = static_cast<uint32_t>(codeOffset());
        break;
    case NestType::ForEach:
        emitByte(token::IteratorNext);
        nest.targets[FixupForEachEnd] = static_cast<uint32_t>(codeOffset());
        emitByte(token::IteratorPop);
        break;
    default:
        break;
    }
    return false;
}

// 0x0B until the length is 3 modulo 4, 0x0C, then {name, offset} per label, newest first, and {None, 0xFFFF}.
void ClassCompiler::writeLabelTable(Nest& nest) {
    while (codeOffset() % 4 != 3)
        emitByte(token::Nothing);
    emitByte(token::LabelTable);
    auto tableOffset = static_cast<uint32_t>(codeOffset());
    // The state keeps the offset in 16 bits: code that just fits would otherwise point it at 0.
    checkCodeTarget(tableOffset);
    if (auto* state = dynamic_cast<UState*>(nest.node))
        state->labelTableOffset = static_cast<uint16_t>(tableOffset);
    for (const Label& label : nest.labels) {
        emitName(label.name);
        emitInt(static_cast<int32_t>(label.offset));
    }
    emitName(Name());
    emitInt(0xFFFF);
}

} // namespace hv::compiler
