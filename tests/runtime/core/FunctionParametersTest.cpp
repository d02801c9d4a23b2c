/*
 * Checks what a function derives from its chain of properties: the parameter list, the return
 * property, the layout of the locals block and the parameter code. ClassBuilder assembles each
 * function, build() computes these results, and the tests read them back. The parameter code
 * embeds object indices, so it has to be rebuilt when an index changes.
 */
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using test::ClassBuilder;
using K = PropertyKind;

TEST(FunctionParameters, ReturnValueParametersAndLocals) {
    ClassBuilder owner("Calc");
    UFunction* f = owner.function("Add")
                       .param(K::Int, "A")
                       .local(K::Str, "Scratch")
                       .outParam(K::Int, "B")
                       .returns(K::Int)
                       .build();
    ASSERT_EQ(f->parameters.size(), 2u);
    EXPECT_EQ(f->parameters[0]->name, Name("A"));
    EXPECT_EQ(f->parameters[1]->name, Name("B"));
    ASSERT_NE(f->returnProperty, nullptr);
    EXPECT_EQ(f->returnProperty->name, Name("ReturnValue"));
    // The locals block: every parameter, local and the return value laid out in declaration order.
    EXPECT_EQ(f->findProperty(Name("Scratch"))->offset, 8);
    // A fills bytes 0 to 4, Scratch is aligned to 8 and takes 32 bytes, so B starts at 8 + 32 = 40
    // and the return value at 44, which ends the block at 48.
    EXPECT_EQ(f->findProperty(Name("B"))->offset, 40);
    EXPECT_EQ(f->returnProperty->offset, 44);
    EXPECT_EQ(f->size, 48);
}

TEST(FunctionParameters, ReturnFlagAloneMakesTheReturnValueAndTheLastOneWins) {
    ClassBuilder owner("Calc2");
    UFunction* f = owner.function("F")
                       .intProperty("First")
                       .flags(PropertyFlags::ReturnValue)
                       .intProperty("Second")
                       .flags(PropertyFlags::ReturnValue)
                       .build();
    EXPECT_TRUE(f->parameters.empty());
    EXPECT_EQ(f->returnProperty->name, Name("Second"));
}

TEST(FunctionParameters, ParameterCodeReadsEachParameterByItsObjectIndex) {
    ClassBuilder owner("Calc3");
    UFunction* f = owner.function("Two").param(K::Int, "A").param(K::Str, "B").returns(K::Int).build();
    f->parameters[0]->objectIndex = 0x04030201u;
    f->parameters[1]->objectIndex = 0x00000A0Bu;
    // build() has already encoded the old indices, so the code is generated again from the new
    // ones.
    f->buildParameters();
    // Each parameter gives a zero byte and its index, lowest byte first: 0x0A0B becomes 0B 0A 00
    // 00. One 0x16 ends the code, and the return value adds nothing, so the length is 5 + 5 + 1.
    EXPECT_EQ(f->parameterCode,
              (std::vector<uint8_t>{0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x0B, 0x0A, 0x00, 0x00, 0x16}));

    UFunction* none = owner.function("None").local(K::Int, "Local").build();
    EXPECT_EQ(none->parameterCode, std::vector<uint8_t>{0x16});
}

TEST(FunctionParameters, ParametersAreRegisteredObjects) {
    ClassBuilder owner("Calc4");
    UFunction* f = owner.function("One").param(K::Float, "X").build();
    uint32_t index = f->parameters[0]->objectIndex;
    ASSERT_NE(index, 0u);
    EXPECT_EQ(f->parameterCode[1] | f->parameterCode[2] << 8 | f->parameterCode[3] << 16 |
                  f->parameterCode[4] << 24,
              static_cast<int>(index));
}

} // namespace
} // namespace hv
