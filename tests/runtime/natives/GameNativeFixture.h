#pragma once

#include "core/NativeFunction.h"
#include "support/Bytecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
class UFunction;
class UObject;
} // namespace hv

namespace hv::test {

// The Engine, Extension, RidAru and Halvan classes built and bound, the engine class cache holding Pawn
// and ScriptedPawn, the game natives registered, and a native 3900 Note(string) that adds its text to
// `notes`, for arguments whose evaluation must be seen.
class GameNativeFixture : public ::testing::Test {
public:
    std::vector<std::string> notes;

protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh object of a built class ("Halvan.ScriptedPawn").
    UObject* make(std::string_view className);
    // Runs the native registered under the number on `self`, its parameters the assembled code, with the
    // result written to `result`; the parameters must be taken whole.
    void call(UObject* self, int32_t number, const Bytecode& parameters, void* result);
    // The same for a native not called through the numbered table (one registered by name).
    void callFunction(UObject* self, NativeFunction native, const Bytecode& parameters, void* result);
    // The same for a 32-bit result, which starts as 0xDEADBEEF.
    uint32_t callWord(UObject* self, int32_t number, const Bytecode& parameters);
    // Runs one statement of assembled code on `self`.
    void runOn(UObject* self, const Bytecode& code);

    static constexpr uint16_t noteNative = 3900;

private:
    UFunction* scratch_ = nullptr;
    int made_ = 0;
};

} // namespace hv::test
