// The statements of a foreach body over the all-objects iterator run verified, as the loop reads them: the
// values, a return from inside the loop and a loop cut short give what the checked way gives.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/fast/PreparedCode.h"
#include "vm/system/ObjectIterator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t allObjects = 1001;

class VerifiedIterator : public BothWaysTest {
protected:
    VerifiedIterator() {
        declareNative(intAdd, K::Int);
        declareNative(intGreater, K::Bool);
        declareNative(intAddAssign, K::Int);
        for (int i = 0; i < 3; ++i) {
            UObject* object = makeObject<UObject>("Extra" + std::to_string(i), package("Test"), thingClass);
            object->allocatePropertyBlock(thingClass->size);
            thingClass->initStruct(object->propertyBlock);
        }
        // int Each(int N)
        // {
        //     foreach AllObjects(class'Thing', O)
        //     {
        //         N = N + Count;
        //         Count += 1;
        //         if (N > 100)
        //             return N;
        //     }
        //     return N;
        // }
        FunctionBuilder builder(thingClass, "Each");
        builder.param(K::Int, "N").local(K::Object, "O").returns(K::Int);
        each = builder.build();
        const UProperty* n = each->findProperty(Name("N"));
        const auto local = [&] { return Bytecode().local(n); };
        Bytecode code;
        code.op(token::Iterator).append(nativeCall(allObjects, {Bytecode().objectConst(thingClass),
                                                                Bytecode().local(each->findProperty(Name("O")))}));
        const size_t loopEnd = code.hole();
        body.push_back(code.here());
        code.let().local(n).append(nativeCall(intAdd, {local(), var("Count")}));
        body.push_back(code.here());
        code.append(nativeCall(intAddAssign, {var("Count"), intArg(1)}));
        body.push_back(code.here());
        code.op(token::JumpIfNot);
        const size_t pass = code.hole();
        code.append(nativeCall(intGreater, {local(), intArg(100)}));
        code.op(token::IteratorPop).op(token::Return).local(n);
        code.patch(pass, static_cast<uint16_t>(code.here()));
        code.patch(loopEnd, static_cast<uint16_t>(code.here()));
        code.op(token::IteratorNext);
        code.op(token::Return).local(n);
        each->code = code.bytes();
    }

    Outcome both(int32_t n) {
        std::vector<int32_t> counts;
        const auto run = [&](bool verified) {
            value<int32_t>("Count") = 0;
            const Outcome outcome = runCall(each, n, verified);
            counts.push_back(value<int32_t>("Count"));
            return outcome;
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        EXPECT_EQ(counts[1], counts[0]);
        return verified;
    }

    VerifiedHandler opAt(size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(each);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    UFunction* each = nullptr;
    std::vector<size_t> body;
};

// With k objects of the class, N goes from 5 up by 0, 1, ... k - 1 as Count goes 1 to k; from 100 the loop
// returns 101 at the second.
TEST_F(VerifiedIterator, ForeachBodiesGiveTheCheckedValues) {
    int32_t k = 0;
    UObject* found = nullptr;
    for (vm::AllObjectsIterator next(thingClass, &found); next();)
        ++k;
    ASSERT_GE(k, 4);
    EXPECT_EQ(both(5).value, 5 + k * (k - 1) / 2);
    EXPECT_EQ(value<int32_t>("Count"), k);
    for (const size_t offset : body)
        EXPECT_NE(opAt(offset), nullptr) << offset;
    EXPECT_EQ(both(100).value, 101);
    EXPECT_EQ(value<int32_t>("Count"), 2);
}

} // namespace
} // namespace hv::test
