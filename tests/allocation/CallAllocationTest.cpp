// A script call allocates nothing once warm, nor does looking up a name already in the table: every
// allocation of this process is counted.

#include "core/Frame.h"
#include "core/Name.h"
#include "core/TokenCodes.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/system/SystemNatives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Every allocation of the process; the other tests of this program read it too.
std::atomic<long> allocationCount{0};

namespace {

// Both operator new forms below go through here, so the count rises on a failed request too, while
// a direct malloc call leaves it alone.
void* counted(std::size_t size) {
    ++allocationCount;
    // malloc may return null for 0 bytes, which would pass for a failure here, so an empty request
    // asks for 1 byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
// The blocks come from malloc, so each replaced form of delete has to hand them back with free.
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
// Code may call the sized forms in place of the plain ones, so they are replaced to match; the
// size is not needed by free.
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace hv::test {
namespace {

using K = PropertyKind;

// Builds two functions in bytecode, runs the calling one twice to warm up, then counts what 100
// further calls allocate.
TEST(CallAllocation, AWarmScriptCallAllocatesNothing) {
    ClassBuilder builder("Caller", makeObjectClass());
    // Pick(int A, out int B, string S) returns int { B = A; return A; }
    UFunction* pick = builder.function("Pick")
                          .param(K::Int, "A")
                          .outParam(K::Int, "B")
                          .param(K::String, "S")
                          .returns(K::Int)
                          .build();
    UFunction* run = builder.function("Run").local(K::Int, "Count").build();
    UClass* cls = builder.build();
    UObject* object = makeObject<UObject>("Caller0", package("Test"), cls);

    Bytecode body;
    // An assignment names its target first and its value second, so this is B = A.
    body.let().local(pick->findProperty(Name("B"))).local(pick->findProperty(Name("A")));
    body.op(token::Return).local(pick->findProperty(Name("A")));
    pick->code = body.bytes();
    // Count = Pick(1, Count)
    Bytecode code;
    const UProperty* count = run->findProperty(Name("Count"));
    code.let().local(count).op(token::FinalFunction).object(pick).intConst(1).local(count).end();
    run->code = code.bytes();

    // Made once outside the call, so the buffer itself is not counted and Count keeps its value
    // from one call to the next.
    std::vector<uint8_t> locals(static_cast<size_t>(run->size + 16));
    auto call = [&] {
        Frame frame;
        frame.object = object;
        frame.node = run;
        frame.code = run->code.data();
        frame.locals = locals.data();
        runToEnd(frame);
    };
    // Anything allocated just on first use falls in these calls, before the count is read.
    call();
    call();
    const long before = allocationCount.load();
    for (int i = 0; i < 100; ++i)
        call();
    EXPECT_EQ(allocationCount.load() - before, 0);
    // Pick returns its A, which is 1, and writes the same 1 through B, so Count ends at 1 however
    // often it runs.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(locals.data() + count->offset), 1);
}

// A virtual call through a context, to a subclass's version of the function and to the base class's in turn.
TEST(CallAllocation, AWarmVirtualCallAllocatesNothing) {
    // Defines Measure as returning S plus the given amount, so the sum in Count shows which
    // version ran: 1 for the base class, 2 for the subclass.
    const auto measure = [](ClassBuilder& builder, int32_t amount) {
        UFunction* function = builder.function("Measure").param(K::Int, "S").returns(K::Int).build();
        function->code = Bytecode()
                             .op(token::Return)
                             .native(146) // int + int
                             .local(function->findProperty(Name("S")))
                             .intConst(amount)
                             .end()
                             .bytes();
    };
    UClass* root = makeObjectClass();
    registerSystemNatives();
    // The index has to be the 146 that Measure's bytecode calls.
    FunctionBuilder(root, "Add").functionFlags(FunctionFlags::Native).nativeIndex(146).returns(K::Int).build();
    ClassBuilder baseBuilder("Shape", root);
    measure(baseBuilder, 1);
    UFunction* run = baseBuilder.function("Run").local(K::Int, "Count").objectProperty("Target").build();
    UClass* base = baseBuilder.build();
    ClassBuilder subBuilder("Square", base);
    measure(subBuilder, 2);
    UClass* sub = subBuilder.build();
    UObject* shapes[] = {makeObject<UObject>("Shape0", package("Test"), base),
                         makeObject<UObject>("Square0", package("Test"), sub)};
    for (UObject* shape : shapes)
        shape->allocatePropertyBlock(shape->objectClass->size);

    // Count = Target.Measure(Count)
    const UProperty* count = run->findProperty(Name("Count"));
    const UProperty* target = run->findProperty(Name("Target"));
    Bytecode code;
    code.let().local(count).context(
        Bytecode().local(target), Bytecode().op(token::VirtualFunction).name(Name("Measure")).local(count).end());
    run->code = code.bytes();

    std::vector<uint8_t> locals(static_cast<size_t>(run->size + 16));
    auto call = [&](UObject* shape) {
        // Puts the pointer itself in Target's slot. The frame's own object stays shapes[0], so the
        // receiver changes through the context alone.
        std::memcpy(locals.data() + target->offset, &shape, sizeof shape);
        Frame frame;
        frame.object = shapes[0];
        frame.node = run;
        frame.code = run->code.data();
        frame.locals = locals.data();
        runToEnd(frame);
    };
    // Each receiver is called once before counting, so both versions of Measure are warm.
    call(shapes[0]);
    call(shapes[1]);
    const long before = allocationCount.load();
    for (int i = 0; i < 100; ++i)
        call(shapes[i % 2]);
    EXPECT_EQ(allocationCount.load() - before, 0);
    // The warm-up adds 3 and the counted calls add 50 × 3 = 150, so Count must be 153. Had all 102
    // calls reached one version, it would be 102 or 204.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(locals.data() + count->offset), 1 + 2 + 50 * (1 + 2));
}

TEST(NameAllocation, FindingANameAlreadyInTheTableAllocatesNothing) {
    // At 35 characters the text is too long for the inline storage of the common std::string
    // implementations, so a copy made during the lookup would show in the count.
    const std::string text = "AVeryLongNameThatNoSmallStringHolds";
    const Name interned(text);
    // Built before the count is read, since making the string allocates. It differs from the first
    // text in case alone, and must still find the same name.
    const std::string shouted = "AVERYLONGNAMETHATNOSMALLSTRINGHOLDS";
    const long before = allocationCount.load();
    const Name again(shouted);
    const Name found = Name::find(shouted);
    EXPECT_EQ(allocationCount.load() - before, 0);
    EXPECT_EQ(again, interned);
    EXPECT_EQ(found, interned);
    // The table keeps the spelling that was interned first, whatever case later lookups use.
    EXPECT_EQ(again.str(), text);
}

} // namespace
} // namespace hv::test
