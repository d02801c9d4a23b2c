// The fast path decides once and keeps the decision while the code generation stands: every operation that
// changes code, a native, a function table or a layout makes the next run of a changed program give the new
// value. Each run here takes the fast path with prepared code left on throughout, since throwing that switch
// would drop every decision and hide one that should have been dropped by the change itself.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/StateFrame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "vm/CodeGeneration.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t poke = 3003;

// The code the native `poke` changes in place while it runs, and where (0: nowhere).
std::vector<uint8_t>* pokedCode = nullptr;
size_t pokedAt = 0;

class CodeGenerationTest : public BothWaysTest {
protected:
    CodeGenerationTest() {
        declareNative(intAdd, K::Int);
        declareNative(intSubtract, K::Int);
        declareNative(intLess, K::Bool);
        declareNative(intPreIncrement, K::Int);
        declareNative(poke, K::Int);
        registerNative(poke, [](UObject*, Frame& frame, void*) {
            if (pokedAt != 0)
                (*pokedCode)[pokedAt] = token::IntZero;
            frame.endParameters();
        });
        vm::setPreparedCodeEnabled(true);

        // int Inc(int X) { local int Pad; return X + 1; }
        inc = FunctionBuilder(thingClass, "Inc").param(K::Int, "X").local(K::Int, "Pad").returns(K::Int).build();
        inc->code = Bytecode().op(token::Return).native(intAdd).local(param(inc, "X")).op(token::IntOne).end().bytes();
        // int Short(int N) { return Inc(N - 1); }
        shortCall = FunctionBuilder(thingClass, "Short").param(K::Int, "N").returns(K::Int).build();
        const Bytecode nMinusOne =
            Bytecode().native(intSubtract).local(param(shortCall, "N")).op(token::IntOne).end();
        shortCall->code = Bytecode().op(token::Return).append(functionCall(inc, {nMinusOne})).bytes();
        // int Named(int N) { return Inc(N); }, a virtual call.
        named = FunctionBuilder(thingClass, "Named").param(K::Int, "N").returns(K::Int).build();
        named->code = Bytecode()
                          .op(token::Return)
                          .op(token::VirtualFunction)
                          .name(Name("Inc"))
                          .local(param(named, "N"))
                          .end()
                          .bytes();
        thingClass->classFunctions[Name("Inc")] = inc;
        vm::functionTablesChanged();
        // int Count(int N) { for (I = 0; I < N; ++I) { S = S + 1; Poke(); } return S; }
        count = FunctionBuilder(thingClass, "Count")
                    .param(K::Int, "N")
                    .local(K::Int, "I")
                    .local(K::Int, "S")
                    .returns(K::Int)
                    .build();
        const UProperty* i = param(count, "I");
        const UProperty* s = param(count, "S");
        Bytecode code;
        code.let().local(i).intConst(0);
        const auto top = static_cast<uint16_t>(code.here());
        const size_t exit = code.op(token::JumpIfNot).hole();
        code.native(intLess).local(i).local(param(count, "N")).end();
        code.let().local(s).native(intAdd).local(s);
        countOne = code.here();
        code.op(token::IntOne).end();
        code.native(poke).end();
        code.native(intPreIncrement).local(i).end();
        code.op(token::Jump).u16(top);
        code.patch(exit, static_cast<uint16_t>(code.here()));
        code.op(token::Return).local(s);
        count->code = code.bytes();
        pokedCode = &count->code;
        pokedAt = 0;
    }

    static const UProperty* param(const UFunction* function, const char* name) {
        return function->findProperty(Name(name));
    }

    // The function called with `n` on the fast path, the switch left as it is.
    int32_t run(UFunction* function, int32_t n) { return eval<int32_t>(functionCall(function, {intArg(n)})); }

    UFunction* inc = nullptr;
    UFunction* shortCall = nullptr;
    UFunction* named = nullptr;
    UFunction* count = nullptr;
    size_t countOne = 0; // the 1 Count adds to S
};

using Part = uint64_t vm::CodeGeneration::*;

// Each change made after Short, Named and Count ran twice (so every decision is made and kept): the values
// after it are worked out by hand from the changed program, and the part of the code generation the change
// must grow (none where the fast path compares the changed bytes themselves).
TEST_F(CodeGenerationTest, AChangedProgramStopsUsingTheOldDecision) {
    struct Case {
        const char* change;
        std::function<void()> apply;
        Part grows;
        int32_t shortValue, namedValue, countValue;
    };
    const Case cases[] = {
        {"nothing", [] {}, nullptr, 10, 11, 5},
        {"Inc's code returns X + 0, changed in place between runs",
         [this] { inc->code[inc->code.size() - 2] = token::IntZero; }, nullptr, 9, 10, 5},
        {"Inc replaced by code from a new buffer returning X + 0",
         [this] {
             std::vector<uint8_t> code = inc->code;
             code[code.size() - 2] = token::IntZero;
             inc->code = code;
         },
         nullptr, 9, 10, 5},
        {"the addition native re-registered as the subtraction",
         [] { registerNative(intAdd, vmGlobals().natives[intSubtract]); },
         &vm::CodeGeneration::natives, 8, 9, -5},
        {"the class's table names Short for Inc",
         [this] {
             thingClass->classFunctions[Name("Inc")] = shortCall;
             vm::functionTablesChanged();
         },
         &vm::CodeGeneration::functionTables, 10, 10, 5},
        {"Inc laid out again with its local before its parameter",
         [this] {
             UField* x = inc->children;
             UField* pad = x->next;
             x->next = pad->next;
             pad->next = x;
             inc->children = pad;
             inc->link();
         },
         &vm::CodeGeneration::foreignRuns, 10, 11, 5},
        {"Count's 1 becomes 0 in place between runs",
         [this] { count->code[countOne] = token::IntZero; }, nullptr, 10, 11, 0},
        // Poke runs inside Count's loop: the statement adding 1 ran the fast way before it.
        {"Poke changes Count's 1 to 0 in place while Count runs",
         [this] { pokedAt = countOne; }, nullptr, 10, 11, 1},
    };
    const std::vector<uint8_t> incCode = inc->code;
    const std::vector<uint8_t> countCode = count->code;
    const NativeFunction add = vmGlobals().natives[intAdd];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        inc->code = incCode;
        count->code = countCode;
        pokedAt = 0;
        registerNative(intAdd, add);
        thingClass->classFunctions[Name("Inc")] = inc;
        vm::functionTablesChanged();
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(run(shortCall, 10), 10);
            ASSERT_EQ(run(named, 10), 11);
            ASSERT_EQ(run(count, 5), 5);
        }
        const vm::CodeGeneration before = vm::codeGeneration;
        c.apply();
        if (c.grows) {
            EXPECT_GT(vm::codeGeneration.*c.grows, before.*c.grows);
        }
        EXPECT_EQ(run(shortCall, 10), c.shortValue);
        EXPECT_EQ(run(named, 10), c.namedValue);
        EXPECT_EQ(run(count, 5), c.countValue);
    }
}

// Binding a state's functions again, which the object model does below the VM, reaches the code generation
// through the object model's hook: a virtual call that ran the class's Inc in the state runs the state's own.
TEST_F(CodeGenerationTest, AStateBoundAgainRunsItsNewFunction) {
    UState* busy = StateBuilder(thingClass, "Busy").build();
    busy->bindFunctions();
    thing->stateFrame = std::make_unique<StateFrame>();
    thing->stateFrame->state = busy;
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(run(named, 10), 11);

    // state Busy { function int Inc(int X) { return X + 10; } }
    UFunction* busyInc = FunctionBuilder(busy, "Inc").param(K::Int, "X").returns(K::Int).build();
    busyInc->code =
        Bytecode().op(token::Return).native(intAdd).local(param(busyInc, "X")).intConst(10).end().bytes();
    const uint64_t tables = vm::codeGeneration.functionTables;
    busy->bindFunctions();
    EXPECT_GT(vm::codeGeneration.functionTables, tables);
    EXPECT_EQ(run(named, 10), 20);
}

} // namespace
} // namespace hv::test
