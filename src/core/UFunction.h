#pragma once

#include "core/NativeFunction.h"
#include "core/UStruct.h"

#include <cstdint>
#include <vector>

namespace hv {

// Function flags, as the compiler sets them and the runtime tests them.
namespace FunctionFlags {
inline constexpr uint32_t Final = 0x1;
inline constexpr uint32_t Defined = 0x2;     // has a body
inline constexpr uint32_t Iterator = 0x4;    // heads a foreach loop
inline constexpr uint32_t Latent = 0x8;      // state code waits on it
inline constexpr uint32_t PreOperator = 0x10;
inline constexpr uint32_t Singular = 0x20;   // not entered again while it runs on the same object
inline constexpr uint32_t Replicated = 0x40; // a replication offset is stored
inline constexpr uint32_t Reliable = 0x80;
inline constexpr uint32_t Simulated = 0x100;
inline constexpr uint32_t Exec = 0x200; // callable from the console
inline constexpr uint32_t Native = 0x400;
inline constexpr uint32_t Event = 0x800;
inline constexpr uint32_t Operator = 0x1000;
inline constexpr uint32_t Static = 0x2000;
} // namespace FunctionFlags

// A script or native function. Its laid-out properties are its parameters, return value and locals; a
// call's locals block is one value of the function as a struct (`size` bytes).
class UFunction : public UStruct {
public:
    uint16_t nativeIndex = 0; // 0 when the native is found by name only
    uint8_t operatorPrecedence = 0;
    uint32_t functionFlags = 0;
    uint16_t replicationOffset = 0;
    std::vector<UProperty*> parameters; // declaration order, without the return value
    UProperty* returnProperty = nullptr;
    NativeFunction nativeFunction = nullptr;
    // For each parameter the token 0x00 and the parameter's object index (4 bytes, little-endian), then
    // 0x16: reads a prepared parameter buffer as local variables.
    std::vector<uint8_t> parameterCode;

    // Rebuilds parameters, returnProperty and parameterCode from `properties`; resolves the native of a
    // native function. Run by link.
    void buildParameters();
};

} // namespace hv
