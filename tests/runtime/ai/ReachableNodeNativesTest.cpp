// Natives 1004 (the iterator over the nodes one step from the pawn) and 1020 (path distances spread from
// them) run from script functions of a pawn class, on hand-made networks.
#include "runtime/ai/PathNetwork.h"

#include "ai/PawnNatives.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/calls/ScriptCall.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/system/NativeParameters.h"

#include <string>

namespace hv {
namespace {

using namespace offsets;
using test::Bytecode;

constexpr uint16_t evaluatedNative = 4093;
constexpr uint16_t seenNative = 4094;

std::string* reachNoted = nullptr;

// Evaluated(Object) notes "eval" and returns its argument.
void evaluated(UObject*, Frame& frame, void* result) {
    UObject* value = vm::readParameter<UObject*>(frame);
    frame.endParameters();
    *reachNoted += "eval ";
    vm::storeResult(result, value);
}

// Seen(Object, float) notes "<name>:<distance>".
void seen(UObject*, Frame& frame, void*) {
    UObject* node = vm::readParameter<UObject*>(frame);
    const float distance = vm::readParameter<float>(frame);
    frame.endParameters();
    *reachNoted += (node != nullptr ? node->name.str() : "None") + ":" +
                   std::to_string(static_cast<int>(distance)) + " ";
}

// A–B 700 and A–C 650 usable, A–C 300 pruned, A–D too narrow; C–B 200, B–D 50; E unlinked. C's
// ExtraCost 1000 is never added. The seeker stands on A.
class ReachableNodeNatives : public test::PathNetwork {
protected:
    void SetUp() override {
        PathNetwork::SetUp();
        registerPawnNatives();
        registerNative(evaluatedNative, evaluated);
        registerNative(seenNative, seen);
        reachNoted = &text;
        a = node({500, 500, 22});
        b = node({1200, 500, 22});
        c = node({500, 1150, 22});
        d = node({1500, 1500, 22});
        e = node({3000, 3000, 22});
        link(a, b, 700);
        link(a, c, 650);
        link(a, c, 300, 1, 60, 60, true);
        link(a, d, 90, 1, 5, 60);
        link(c, b, 200);
        link(b, d, 50);
        set<int32_t>(c, NavigationPoint::ExtraCost, 1000);

        // The seeker's class declares no variables of its own, so a plain pawn can take it on.
        test::ClassBuilder builder("NodeSeeker", test::scriptClass("Engine.Pawn"), test::package("Test"));
        // The declaration that gives the interpreter Evaluated's result type.
        builder.function("Evaluated")
            .param(PropertyKind::Object, "Value")
            .returns(PropertyKind::Object)
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(evaluatedNative)
            .build();
        // local Found = E; foreach ReachablePathnodes(Evaluated(class), Found, start, Dist[, pruned])
        //     Seen(Found, Dist);
        // Seen(Found, Dist);
        const auto seeing = [&](const char* name, Bytecode start, Bytecode pruned) {
            test::FunctionBuilder function = builder.function(name);
            function.local(PropertyKind::Object, "Found");
            const UProperty* found = function.lastProperty();
            function.local(PropertyKind::Float, "Dist");
            const UProperty* dist = function.lastProperty();
            Bytecode code;
            code.let().local(found).objectConst(e);
            code.op(token::Iterator).native(1004);
            code.native(evaluatedNative).objectConst(test::scriptClass("Engine.NavigationPoint")).end();
            code.local(found).append(start).local(dist).append(pruned).end();
            const size_t loopEnd = code.hole();
            code.native(seenNative).local(found).local(dist).end();
            code.patch(loopEnd, static_cast<uint16_t>(code.here()));
            code.op(token::IteratorNext);
            code.native(seenNative).local(found).local(dist).end();
            code.op(token::Return).nothing();
            function.code(code.bytes()).build();
        };
        seeing("SeeNodes", Bytecode().none(), Bytecode());
        seeing("SeeNodesAndPruned", Bytecode().none(), Bytecode().boolConst(true));
        seeing("SeeNodesFromC", Bytecode().objectConst(c), Bytecode());
        builder.function("Spread").code(Bytecode().native(1020).end().op(token::Return).nothing().bytes()).build();
        builder.function("SpreadFromC")
            .code(Bytecode().native(1020).objectConst(c).end().op(token::Return).nothing().bytes())
            .build();
        seekerClass = builder.build();
        seeker = walker({500, 500, 22});
        seeker->objectClass = seekerClass;
    }
    void TearDown() override {
        reachNoted = nullptr;
        PathNetwork::TearDown();
    }
    std::string run(const char* function) {
        text.clear();
        vm::ScriptCall call;
        call.prepareFunction(seeker, seekerClass->findFunction(Name(function)));
        call.invoke();
        return text;
    }
    std::string weights() const {
        std::string all;
        for (UObject* n : {a, b, c, d, e})
            all += std::to_string(weightOf(n)) + " ";
        return all;
    }

    std::string text;
    UObject* a = nullptr;
    UObject* b = nullptr;
    UObject* c = nullptr;
    UObject* d = nullptr;
    UObject* e = nullptr;
    UClass* seekerClass = nullptr;
    UObject* seeker = nullptr;
};

TEST_F(ReachableNodeNatives, TheLoopGetsTheUsableNeighboursNearestFirstThenNone) {
    // The first argument is evaluated, once, before the loop; past the last node Found is None.
    EXPECT_EQ(run("SeeNodes"), "eval N2:650 N1:700 None:700 ");
    EXPECT_EQ(run("SeeNodesAndPruned"), "eval N2:300 N2:650 N1:700 None:700 ");
    // From C wherever the seeker stands: C's one usable link.
    EXPECT_EQ(run("SeeNodesFromC"), "eval N1:200 None:200 ");
}

TEST_F(ReachableNodeNatives, WithoutAWorldTheLoopRunsNotAtAllAndLeavesNone) {
    currentWorld = nullptr;
    EXPECT_EQ(run("SeeNodes"), "eval None:0 ");
    set<int32_t>(e, NavigationPoint::visitedWeight, 5);
    run("Spread");
    EXPECT_EQ(weightOf(e), 5) << "1020 does nothing";
}

TEST_F(ReachableNodeNatives, SpreadingGivesLinkDistancesFromTheNeighbours) {
    // Marks reset first (E's 5 goes back to unvisited). From A's neighbours, unsorted: B at 700 (D at 750
    // through it), then C at 650, whose link to B (850) is no better. A itself is no neighbour and stays
    // unvisited, as does the unlinked E; the narrow link to D and C's ExtraCost play no part.
    set<int32_t>(e, NavigationPoint::visitedWeight, 5);
    run("Spread");
    EXPECT_EQ(weights(), "10000000 700 650 750 10000000 ");
    // From C: B at 200, D at 250 through B; C itself and A unvisited.
    run("SpreadFromC");
    EXPECT_EQ(weights(), "10000000 200 10000000 250 10000000 ");
}

} // namespace
} // namespace hv
