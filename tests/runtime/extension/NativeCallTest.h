#pragma once

// Calls a registered native through a real frame on any object, with its arguments as bytecode:
//
//     class MyNatives : public test::NativeCallTest { ... };
//     EXPECT_EQ(run<int32_t>(window, 1490, {test::floatArg(1.0f)}), -1);

#include "core/Frame.h"
#include "runtime/vm/system/NativeTest.h"
#include "vm/VmGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace hv::test {

class NativeCallTest : public NativeTest {
protected:
    // Runs the native on the object into a result of type R; the whole parameter list must be read.
    template <class R> R run(UObject* on, uint16_t native, std::initializer_list<Bytecode> args) {
        Bytecode code;
        for (const Bytecode& arg : args)
            code.append(arg);
        load(code.end());
        R result{};
        vmGlobals().natives[native](on, frame, &result);
        EXPECT_EQ(frame.peekToken(), -1) << "native " << native << " left parameters unread";
        return result;
    }
    // Runs a native that gives nothing, with no result buffer.
    void runVoid(UObject* on, uint16_t native, std::initializer_list<Bytecode> args) {
        Bytecode code;
        for (const Bytecode& arg : args)
            code.append(arg);
        load(code.end());
        vmGlobals().natives[native](on, frame, nullptr);
        EXPECT_EQ(frame.peekToken(), -1) << "native " << native << " left parameters unread";
    }
};

} // namespace hv::test
