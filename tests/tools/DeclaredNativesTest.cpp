// A declared native operator runs in the VM: its index, flags and parameter layout come from the head.

#include "DeclarationFixture.h"

#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/calls/ScriptCall.h"
#include "vm/system/SystemNatives.h"

namespace hv::test {
namespace {

using DeclaredNatives = DeclarationTest;

TEST_F(DeclaredNatives, IntAdditionRunsThroughItsNumber) {
    registerSystemNatives();
    ASSERT_EQ(parseBody("native(146) static final operator(20) int + (int A, int B);\n"
                        "native(147) static final operator(20) int - (int A, int B);\n"),
              "");
    // The '+' declared over two ints is looked up as Add_IntInt: an operator's field name comes
    // from its symbol and its parameter types.
    UFunction* add = function(thingClass, "Add_IntInt");
    UFunction* subtract = function(thingClass, "Subtract_IntInt");
    ASSERT_TRUE(add && subtract);
    // Both functions are linked before their parameters are inspected or called.
    add->ensureLinked();
    subtract->ensureLinked();
    ASSERT_EQ(add->parameters.size(), 2u);
    ASSERT_NE(add->returnProperty, nullptr);

    struct Case {
        UFunction* function;
        int32_t a, b, result;
    };
    // The second row overflows and must wrap to -2147483648, written as a difference because
    // 2147483648 does not fit an int. In the third, 2 - 3 = -1 shows that the operands keep their
    // order.
    const Case cases[] = {
        {add, 2, 3, 5},
        {add, 2147483647, 1, -2147483647 - 1},
        {subtract, 2, 3, -1},
    };
    for (const Case& row : cases) {
        vm::ScriptCall call;
        call.prepareFunction(thingClass->defaultObject.get(), row.function);
        ASSERT_TRUE(call.isValid());
        // Arguments are pushed in the order of declaration, A before B.
        call.pushInt(row.a).pushInt(row.b);
        call.invoke();
        ASSERT_NE(call.returnValue(), nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(call.returnValue()), row.result) << row.a << ", " << row.b;
    }
}

} // namespace
} // namespace hv::test
