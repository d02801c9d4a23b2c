#pragma once

#include "core/UStruct.h"

#include <cstdint>
#include <unordered_map>

namespace hv {

class UFunction;

// State flags.
namespace StateFlags {
inline constexpr uint32_t Editable = 0x1;
inline constexpr uint32_t Auto = 0x2; // entered when its object starts
inline constexpr uint32_t Simulated = 0x4;
} // namespace StateFlags

// A state: probe masks, label table and the functions visible in it.
class UState : public UStruct {
public:
    uint64_t probeMask = 0;  // one bit per probe event the state implements
    uint64_t ignoreMask = 0; // set bit: probe event accepted in the state
    uint16_t labelTableOffset = 0;
    uint32_t stateFlags = 0;
    // The parent state's functions overridden by the own ones. Stays empty for a class.
    std::unordered_map<Name, UFunction*> functions;

    UFunction* findFunction(Name functionName) const;
    // Rebuilds `functions`: the parent state's (a class has none), then the own functions, laid out.
    void bindFunctions();

private:
    void bindFunctionsAt(int depth);
};

} // namespace hv
