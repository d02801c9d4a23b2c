// Natives found by index and by name, and the stand-in for natives nothing was registered for.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "support/StderrCapture.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"

#include <stdexcept>

namespace hv::test {
namespace {

using K = PropertyKind;

// Both natives do the same. The tests tell them apart by address alone, and the body merely takes
// the end of the argument list.
void nativeA(UObject*, Frame& frame, void*) {
    frame.endParameters();
}
void nativeB(UObject*, Frame& frame, void*) {
    frame.endParameters();
}

// Building the function also resolves its native, so whatever a test wants found must be
// registered before this is called.
UFunction* nativeFunction(ClassBuilder& owner, std::string_view name, uint16_t index) {
    return owner.function(name).functionFlags(FunctionFlags::Native).nativeIndex(index).build();
}

// Slot 300 and the name lead to different natives, so the result shows which was tried first. The
// function itself is also recorded under its index.
TEST(NativeRegistry, AnIndexSlotWinsOverTheName) {
    registerNative(300, nativeA);
    registerNativeByName("Gadget", "Spin", nativeB);
    ClassBuilder gadget("Gadget");
    UFunction* spin = nativeFunction(gadget, "Spin", 300);
    EXPECT_EQ(spin->nativeFunction, nativeA);
    EXPECT_EQ(vmGlobals().nativeFunctions[300], spin);
}

TEST(NativeRegistry, ANameIsMatchedInAnyCaseAndFillsTheEmptyIndexSlot) {
    registerNativeByName("GADGET", "turn", nativeB);
    ClassBuilder gadget("Gadget");
    UFunction* turn = nativeFunction(gadget, "Turn", 301);
    EXPECT_EQ(turn->nativeFunction, nativeB);
    // The native found by name is stored in slot 301, which was empty until then.
    EXPECT_EQ(vmGlobals().natives[301], nativeB);
}

// The table has slots 0 to 4095. Index 5000 lies past it, and 0 counts as having no index, so a
// match by name must leave slot 0 empty.
TEST(NativeRegistry, IndexesZeroAndPastTheTableAreResolvedByNameOnly) {
    registerNativeByName("Gadget", "Zero", nativeA);
    registerNativeByName("Gadget", "Far", nativeB);
    ClassBuilder gadget("Gadget");
    EXPECT_EQ(nativeFunction(gadget, "Zero", 0)->nativeFunction, nativeA);
    EXPECT_EQ(nativeFunction(gadget, "Far", 5000)->nativeFunction, nativeB);
    EXPECT_EQ(vmGlobals().nativeFunctions[0], nullptr);
    EXPECT_EQ(vmGlobals().natives[0], nullptr);
}

TEST(NativeRegistry, NothingRegisteredGivesTheStandInAndStoresNothing) {
    ClassBuilder gadget("Gadget");
    UFunction* missing = nativeFunction(gadget, "Missing", 302);
    EXPECT_EQ(missing->nativeFunction, unimplementedNative);
    EXPECT_EQ(vmGlobals().natives[302], nullptr);
    // This holds only if no names registered by other tests are left in the records at this point.
    EXPECT_TRUE(vmNameRecords().nativesByName.empty());

    // Outside any class there is no name to look up.
    registerNativeByName("Loose", "Missing", nativeA);
    // The function sits directly in a package, so the registered Loose.Missing is not considered
    // although the words match.
    auto* loose = makeObject<UFunction>("Missing", package("Loose"));
    loose->functionFlags = FunctionFlags::Native;
    EXPECT_EQ(resolveNative(loose), unimplementedNative);
}

TEST(NativeRegistry, ALaterRegistrationReplacesTheEarlierOne) {
    registerNative(303, nativeA);
    registerNative(303, nativeB);
    registerNativeByName("Gadget", "Twice", nativeA);
    registerNativeByName("gadget", "TWICE", nativeB);
    EXPECT_EQ(vmGlobals().natives[303], nativeB);
    // Names are kept under one lowercase key of class, dot and function, which is why the two
    // spellings share an entry.
    EXPECT_EQ(vmNameRecords().nativesByName.at("gadget.twice"), nativeB);
    // 4095 is the last valid index. One past it and -1 are refused with an exception, not ignored.
    EXPECT_THROW(registerNative(4096, nativeA), std::out_of_range);
    EXPECT_THROW(registerNative(-1, nativeA), std::out_of_range);
}

class Unimplemented : public ScriptTest {
protected:
    // A native function of Thing's class chain that nothing implements: Missing(int A, string B) returns
    // string, with native index 350.
    UFunction* declareMissing(uint16_t index, uint32_t flags = 0) {
        // Callers may drop the returned function when the index is not 0, because bytecode then
        // reaches it through the index table.
        ClassBuilder holder("Holder", objectClass, package("Test"));
        return holder.function("Missing")
            .functionFlags(FunctionFlags::Native | flags)
            .nativeIndex(index)
            .param(K::Int, "A")
            .param(K::String, "B")
            .returns(K::String)
            .build();
    }
};

TEST_F(Unimplemented, EvaluatesTheArgumentsReportsOnceAndResetsTheResult) {
    declareMissing(350);
    localValue<std::string>("Label") = "before";
    Bytecode call;
    call.native(350).let().local(local("Count")).intConst(9); // an argument with an effect
    call.stringConst("b").end();
    Bytecode code;
    // The native is called twice, once directly and once through a context on another object, yet
    // a single message is expected below.
    code.let().local(local("Label")).append(call);
    code.let().local(local("Label")).context(Bytecode().objectConst(other), call);
    StderrCapture err;
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 9);
    // The result is written even though nothing ran: "before" is replaced by the empty string.
    EXPECT_EQ(localText("Label"), "");
    EXPECT_EQ(err.text(), "unimplemented native Holder.Missing (350)\n");
    // Both argument lists were consumed exactly, so the frame stops at the very end of the code.
    EXPECT_EQ(frame.code, runFunction->code.data() + runFunction->code.size());
}

TEST_F(Unimplemented, ANativeKnownOnlyByNameIsReportedWithIndexZero) {
    // With index 0 there is no slot to call through, so the bytecode names the function object
    // itself.
    UFunction* missing = declareMissing(0);
    Bytecode code;
    code.op(token::FinalFunction).object(missing).intConst(1).end();
    StderrCapture err;
    run(code);
    EXPECT_EQ(err.text(), "unimplemented native Holder.Missing (0)\n");
}

// Nothing is declared for index 351, so there is no name to report and no parameter list to
// follow. The arguments are evaluated up to the end token, and the assignment to Ratio shows that
// execution resumed right after it.
TEST_F(Unimplemented, WithoutAFunctionItOnlySkipsTheArguments) {
    Bytecode code;
    code.native(351).let().local(local("Count")).intConst(2).stringConst("x").end();
    code.let().local(local("Ratio")).floatConst(3);
    StderrCapture err;
    run(code);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(localValue<int32_t>("Count"), 2);
    EXPECT_EQ(localValue<float>("Ratio"), 3.0f);
}

TEST_F(Unimplemented, AnEarlyEndAndASkipTokenInTheArguments) {
    declareMissing(352);
    Bytecode code;
    code.native(352).intConst(1).end();                                               // B left out
    code.native(352).intConst(1).op(token::Skip).u16(7).stringConst("skipped").end(); // B after a skip
    code.let().local(local("Count")).intConst(6);
    StderrCapture err;
    // If either call took too few or too many bytes, the assignment after them would be misread
    // and Count would not become 6.
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 6);
}

TEST_F(Unimplemented, AnIteratorHeadSkipsTheLoop) {
    declareMissing(353, FunctionFlags::Iterator);
    // foreach Missing(1, "x") { Count = 1; }  Ratio = 2;
    Bytecode code;
    code.op(token::Iterator).native(353).intConst(1).stringConst("x").end();
    // The word after the head holds the offset of the closing IteratorNext. It is reserved here
    // and patched once the body's length is known.
    const size_t loopEnd = code.hole();
    code.let().local(local("Count")).intConst(1);
    code.patch(loopEnd, static_cast<uint16_t>(code.here()));
    code.op(token::IteratorNext);
    code.let().local(local("Ratio")).floatConst(2);
    StderrCapture err;
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 0);
    EXPECT_EQ(localValue<float>("Ratio"), 2.0f);
}

TEST_F(Unimplemented, AnIteratorWhoseLoopEndLiesBeforeItsHeadIsRefused) {
    declareMissing(354, FunctionFlags::Iterator);
    Bytecode code;
    // One past 0xFFFF is 0 in 16 bits, which would lead back to the foreach and never end.
    code.op(token::Iterator).native(354).end().u16(0xFFFF); // the loop would start again at offset 0
    StderrCapture err;
    // Caught by hand so that the message can be compared, and FAIL covers a run that returns
    // normally.
    try {
        run(code);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "loop end before its head in Test.Thing.Run");
    }
}

} // namespace
} // namespace hv::test
