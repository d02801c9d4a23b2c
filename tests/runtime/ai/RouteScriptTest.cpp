// The parts of the route search that script code decides or calls: node costs from "SpecialCost",
// waypoints handed over by "SpecialHandling", and the route natives run from script functions. The room
// holds a line of nodes A-B-C-D, 700 apart and linked both ways; the pawn stands on A.
#include "runtime/ai/PathNetwork.h"
#include "runtime/vm/ScriptTest.h"

#include "ai/PathSearch.h"
#include "ai/PawnNatives.h"
#include "core/TokenCodes.h"
#include "vm/calls/ScriptCall.h"

#include <utility>

namespace hv {
namespace {

using namespace offsets;
using test::Bytecode;

// Runs small script functions, assembled as bytecode, against the route code and checks the costs,
// waypoints and pawn fields that come out. RouteScript lays out the node line and two handler
// classes, and its tests call resetPathMarks and applySpecialHandling directly. RouteNatives adds
// a pawn class whose functions call natives by number, and run carries out such a function on a
// pawn. Each SetUp calls its base first, as the later steps use what the base made, such as
// line[3].
constexpr uint32_t eventFlag = 0x2;

class RouteScript : public test::PathNetwork {
protected:
    void SetUp() override {
        PathNetwork::SetUp();
        registerPawnNatives();
        for (int i = 0; i < 4; ++i)
            line.push_back(node({500.0f + 700.0f * static_cast<float>(i), 500, 22}));
        for (size_t i = 0; i + 1 < 4; ++i) {
            link(line[i], line[i + 1], 700);
            link(line[i + 1], line[i], 700);
        }
        // The two classes run the same code and differ only in the flag on SpecialHandling, so a
        // different outcome comes from the flag.
        handlerClass = handlingNodeClass("HandlerNode", eventFlag);
        unmarkedClass = handlingNodeClass("UnmarkedHandlerNode", 0);
    }

    // A node class whose "SpecialHandling" answers the node's Answer.
    static UClass* handlingNodeClass(const char* name, uint32_t flags) {
        test::ClassBuilder builder(name, test::scriptClass("Engine.NavigationPoint"), test::package("Test"));
        builder.objectProperty("Answer");
        // Fetched right after the property is added, because the bytecode below refers to it
        // directly. The function reads Answer from the node it runs on, so one class serves every
        // answer.
        const UProperty* answer = builder.lastProperty();
        builder.function("SpecialHandling")
            .param(PropertyKind::Object, "Other")
            .returns(PropertyKind::Object)
            .functionFlags(flags)
            .code(Bytecode().op(token::Return).instance(answer).bytes())
            .build();
        return builder.build();
    }
    // A null answer makes SpecialHandling return None; a null class picks the one whose function
    // carries eventFlag.
    UObject* handler(Vector at, UObject* answer, UClass* cls = nullptr) {
        UObject* n = node(at, cls != nullptr ? cls : handlerClass);
        test::valueOf<UObject*>(n, "Answer") = answer;
        return n;
    }
    UObject* onA() {
        UObject* p = walker({500, 500, 22});
        set<UObject*>(p, Pawn::MoveTarget, line[0]);
        set<uint32_t>(p, Pawn::bCanDoSpecial, 1);
        return p;
    }

    std::vector<UObject*> line;
    UClass* handlerClass = nullptr;
    UClass* unmarkedClass = nullptr;
};

TEST_F(RouteScript, SpecialCostGivesTheCostAndNothingGivesZero) {
    test::ClassBuilder priced("PricedNode", test::scriptClass("Engine.NavigationPoint"), test::package("Test"));
    priced.function("SpecialCost")
        .param(PropertyKind::Object, "Seeker")
        .returns(PropertyKind::Int)
        .code(Bytecode().op(token::Return).intConst(345).bytes())
        .build();
    UClass* pricedClass = priced.build();
    test::ClassBuilder silent("SilentNode", test::scriptClass("Engine.NavigationPoint"), test::package("Test"));
    // Declares no result and returns nothing, so the cost must come out as 0 and not fall back to
    // ExtraCost.
    silent.function("SpecialCost")
        .param(PropertyKind::Object, "Seeker")
        .code(Bytecode().op(token::Return).nothing().bytes())
        .build();
    UClass* silentClass = silent.build();

    UObject* p = onA();
    struct Case {
        UClass* cls;
        bool special;
        int32_t cost;
    };
    // With bSpecialCost set the script's answer counts, or 0 where there is none, as on a plain
    // node. With it clear, PricedNode's function is passed over and ExtraCost's 17 is taken.
    for (const Case c : {Case{pricedClass, true, 345}, Case{silentClass, true, 0}, Case{pricedClass, false, 17},
                         Case{nullptr, true, 0}}) {
        UObject* n = node({900, 900, 22}, c.cls);
        set<int32_t>(n, NavigationPoint::ExtraCost, 17);
        // No case expects -1, so a cost the reset failed to write is noticed.
        set<int32_t>(n, NavigationPoint::cost, -1);
        set<uint32_t>(n, NavigationPoint::bSpecialCost, c.special ? 1u : 0u);
        resetPathMarks(*world, *p);
        EXPECT_EQ(get<int32_t>(n, NavigationPoint::cost), c.cost) << (c.cls ? c.cls->name.str() : "plain") << c.special;
    }
}

TEST_F(RouteScript, SpecialHandlingDecidesTheWaypoint) {
    UObject* p = onA();
    UObject* near = node({800, 500, 22});
    UObject* farEnd = line[3];
    struct Case {
        const char* name;
        UObject* answer;      // what the waypoint's handler answers
        bool canDoSpecial;
        UObject* result;
        UObject* specialGoal; // afterwards
    };
    // A waypoint may answer another handler, which is then asked in turn. The second answer
    // becomes the result if it is in reach, while SpecialGoal keeps the first: near is returned
    // and relayToNear stays the goal.
    UObject* relayToFar = handler({800, 700, 22}, farEnd);
    UObject* relayToNear = handler({700, 300, 22}, near);
    const Case cases[] = {
        {"answers None", nullptr, true, nullptr, nullptr},
        {"answers a reachable node: the goal is cleared as it is the result", near, true, near, nullptr},
        {"answers a handler whose answer is out of reach", relayToFar, true, nullptr, relayToFar},
        {"answers a handler whose answer is in reach", relayToNear, true, near, relayToNear},
        // D is 2100 away: the route toward it leads through B, which is the detour taken.
        {"answers a node out of reach", farEnd, true, line[1], farEnd},
        {"answers a node out of reach, no special moves", farEnd, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        UObject* waypoint = handler({700, 800, 22}, c.answer);
        set<uint32_t>(p, Pawn::bCanDoSpecial, c.canDoSpecial ? 1u : 0u);
        // Cleared so that a goal left by the case before, such as relayToFar, cannot carry over.
        set<UObject*>(p, Pawn::SpecialGoal, nullptr);
        // Both fields start out non-zero, since the call must clear them in each case, even when
        // no waypoint results.
        set<float>(p, Pawn::SpecialPause, 1.5f);
        set<uint32_t>(p, Pawn::bShootSpecial, 1);
        EXPECT_EQ(applySpecialHandling(*world, *p, waypoint), c.result) << c.name;
        EXPECT_EQ(get<UObject*>(p, Pawn::SpecialGoal), c.specialGoal) << c.name;
        EXPECT_EQ(get<float>(p, Pawn::SpecialPause), 0.0f) << c.name;
        EXPECT_EQ(get<uint32_t>(p, Pawn::bShootSpecial), 0u) << c.name;
    }
    // A handler answering its own node returns it and clears a goal naming it; a handler that is not an
    // event function is not asked.
    UObject* self = handler({700, 800, 22}, nullptr);
    test::valueOf<UObject*>(self, "Answer") = self;
    set<UObject*>(p, Pawn::SpecialGoal, self);
    EXPECT_EQ(applySpecialHandling(*world, *p, self), self);
    EXPECT_EQ(get<UObject*>(p, Pawn::SpecialGoal), nullptr);
    // Its answer would be near, so getting the waypoint itself back shows that the function was
    // not asked.
    UObject* unmarked = handler({700, 800, 22}, near, unmarkedClass);
    EXPECT_EQ(applySpecialHandling(*world, *p, unmarked), unmarked);
}

class RouteNatives : public RouteScript {
protected:
    void SetUp() override {
        RouteScript::SetUp();
        test::ClassBuilder builder("RoutingPawn", test::scriptClass("Engine.Pawn"), test::package("Test"));
        // The natives' declarations, which give the interpreter their result types.
        for (const auto& [name, number] : {std::pair{"FindPathTo", 518}, std::pair{"FindPathToward", 517}})
            builder.function(name)
                .returns(PropertyKind::Object)
                .functionFlags(FunctionFlags::Native)
                .nativeIndex(static_cast<uint16_t>(number))
                .build();
        // Wraps a native call in a function that returns its result. The call passed in must
        // already hold its arguments and the closing end; trailing arguments may be left out, as
        // TowardD does.
        const auto routine = [&](const char* name, Bytecode call) {
            builder.function(name)
                .returns(PropertyKind::Object)
                .code(Bytecode().op(token::Return).append(call).bytes())
                .build();
        };
        routine("TowardFarPoint", Bytecode().native(518).vectorConst(2700, 500, 22).end());
        routine("TowardFarPointLimited", Bytecode().native(518).vectorConst(2700, 500, 22).boolConst(true).end());
        // This point lies about 3400 units from D, the nearest node of the line, where
        // TowardFarPoint's is only 100 away.
        routine("TowardLostPoint", Bytecode().native(518).vectorConst(2700, 3900, 22).end());
        routine("TowardD", Bytecode().native(517).objectConst(line[3]).end());
        routine("TowardNone", Bytecode().native(517).none().end());
        // Gives both trailing arguments as false, where TowardD leaves them out. The test below
        // tells the two apart by whether old marks survive into the search.
        routine("TowardDKeepingMarks",
                Bytecode().native(517).objectConst(line[3]).boolConst(false).boolConst(false).end());
        builder.function("ResetMarks").code(Bytecode().native(522).end().bytes()).build();
        builder.function("MaybeResetMarks").code(Bytecode().native(525).boolConst(false).end().bytes()).build();
        pawnClass = builder.build();
    }
    // The walker on A, its class given the routines (it declares no variables of its own).
    UObject* routingPawn() {
        UObject* p = onA();
        p->objectClass = pawnClass;
        return p;
    }
    // Looks the function up in pawnClass by name, so the pawn should come from routingPawn. Null
    // means either that the script returned None or that the call gave no return value.
    UObject* run(UObject* p, const char* function) {
        vm::ScriptCall call;
        call.prepareFunction(p, pawnClass->findFunction(Name(function)));
        call.invoke();
        const void* result = call.returnValue();
        return result != nullptr ? *static_cast<UObject* const*>(result) : nullptr;
    }

    UClass* pawnClass = nullptr;
};

TEST_F(RouteNatives, ScriptsAskForWaypoints) {
    UObject* p = routingPawn();
    EXPECT_EQ(run(p, "TowardFarPoint"), line[1]);
    EXPECT_EQ(run(p, "TowardFarPointLimited"), line[1]);
    // No node near the point: None, and the pause and shooting flag are cleared all the same.
    set<float>(p, Pawn::SpecialPause, 2.0f);
    set<uint32_t>(p, Pawn::bShootSpecial, 1);
    EXPECT_EQ(run(p, "TowardLostPoint"), nullptr);
    EXPECT_EQ(get<float>(p, Pawn::SpecialPause), 0.0f);
    EXPECT_EQ(get<uint32_t>(p, Pawn::bShootSpecial), 0u);

    EXPECT_EQ(run(p, "TowardD"), line[1]);
    EXPECT_EQ(run(p, "TowardNone"), nullptr);
    // Without a reset the marks stand: C, marked as visited at no cost, is never reached through D.
    for (UObject* n : line) {
        // The next search will not reset the nodes, so list links left by the searches above are
        // cleared by hand.
        set<UObject*>(n, NavigationPoint::nextOrdered, nullptr);
        set<UObject*>(n, NavigationPoint::prevOrdered, nullptr);
    }
    // Coming from D, C would get a weight of at least 700, which is no better than 0, so the
    // search cannot go on through it to B and A.
    set<int32_t>(line[2], NavigationPoint::visitedWeight, 0);
    EXPECT_EQ(run(p, "TowardDKeepingMarks"), nullptr);
    EXPECT_EQ(run(p, "TowardD"), line[1]);

    // 5 differs from the unvisited weight of 10000000, so keeping and resetting the marks give
    // different readings.
    set<int32_t>(line[2], NavigationPoint::visitedWeight, 5);
    run(p, "MaybeResetMarks");
    EXPECT_EQ(weightOf(line[2]), 5) << "525 with false leaves the marks";
    run(p, "ResetMarks");
    EXPECT_EQ(weightOf(line[2]), 10000000);
}

} // namespace
} // namespace hv
