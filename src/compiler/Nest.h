#pragma once

#include "compiler/Token.h"
#include "core/Name.h"

#include <array>
#include <cstdint>
#include <deque>

namespace hv {
class UStruct;
} // namespace hv

namespace hv::compiler {

enum class NestType : uint32_t {
    GlobalScope = 0,
    Class = 1,
    State = 2,
    Function = 3,
    If = 5,
    Loop = 6,
    Switch = 7,
    For = 8,
    ForEach = 10,
};

// "Global Scope", "Class", ... ; "Unknown" for codes that name no nest.
const char* nestTypeName(NestType type);

// Permission bits of a nest: a construct is allowed when the innermost nest has every bit of its mask.
inline constexpr uint32_t PermitStateCode = 0x1;
inline constexpr uint32_t PermitStatements = 0x2;
inline constexpr uint32_t PermitFunctionDecl = 0x4;
inline constexpr uint32_t PermitStateDecl = 0x8;
inline constexpr uint32_t PermitElse = 0x10;
inline constexpr uint32_t PermitVarDecl = 0x40;
inline constexpr uint32_t PermitClassDecl = 0x80;
inline constexpr uint32_t PermitCaseLabel = 0x100;
inline constexpr uint32_t PermitReturn = 0x400;
inline constexpr uint32_t PermitBreak = 0x800;
inline constexpr uint32_t PermitLabel = 0x2000;
inline constexpr uint32_t PermitIgnores = 0x4000;
inline constexpr uint32_t PermitSelf = 0x8000;
inline constexpr uint32_t OpenedByWhile = 0x10000; // marks a Loop nest opened by while, not do
inline constexpr uint32_t PermitContinue = 0x20000;
inline constexpr uint32_t PermitIteratorCall = 0x40000;

// Fixup kinds: the index of the nest's jump target a placeholder receives, or a label.
inline constexpr uint32_t FixupSwitchEnd = 0;
inline constexpr uint32_t FixupIfEnd = 1;
inline constexpr uint32_t FixupLoopStart = 2;
inline constexpr uint32_t FixupLoopEnd = 3;
inline constexpr uint32_t FixupLoopContinue = 4;
inline constexpr uint32_t FixupForCondition = 5;
inline constexpr uint32_t FixupForEnd = 6;
inline constexpr uint32_t FixupLabel = 7;
inline constexpr uint32_t FixupForEachEnd = 8;
inline constexpr uint32_t FixupForContinue = 9;

inline constexpr uint32_t unsetTarget = 0xFFFF;

struct JumpFixup {
    uint32_t kind = 0;
    uint32_t offset = 0; // code offset of the 16-bit placeholder
    Name label;          // for FixupLabel
};

struct Label {
    Name name;
    uint32_t offset = 0;
};

// One open block of the source.
struct Nest {
    UStruct* node = nullptr; // whose bytecode the nest writes; statement nests carry their parent's
    NestType type = NestType::GlobalScope;
    uint32_t permits = 0;
    std::array<uint32_t, 10> targets{};
    std::deque<JumpFixup> fixups; // newest first
    std::deque<Label> labels;     // newest first
    int32_t pendingSkip = -1;
    Token switchValue;
    ScriptPosition forIncrement;
};

} // namespace hv::compiler
