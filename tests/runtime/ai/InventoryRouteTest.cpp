// The search for the best item in reach (540) on hand-made networks of inventory spots whose items rate
// themselves through "BotDesireability"; the pawn stands on the node A, whose weight is 10.
#include "runtime/ai/PathNetwork.h"
#include "runtime/vm/ScriptTest.h"

#include "ai/InventoryRoute.h"
#include "ai/PawnNatives.h"
#include "core/TokenCodes.h"
#include "vm/calls/ScriptCall.h"
#include "vm/states/Probes.h"
#include "world/EngineClasses.h"

#include <cstring>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using test::Bytecode;

// An item's rating is its worth divided by the weight of the spot that marks it, where the weight
// is A's 10 plus the costs along the way. A spot 700 away therefore weighs 710, and an item worth
// 1420 there rates 2.
class InventoryRoute : public test::PathNetwork {
protected:
    void SetUp() override {
        PathNetwork::SetUp();
        engineClasses().inventory = test::scriptClass("Engine.Inventory");
        test::ClassBuilder spot("InventorySpot", test::scriptClass("Engine.NavigationPoint"), test::package("Engine"));
        spot.objectProperty("markedItem");
        spotClass = spot.build();
        test::ClassBuilder prize("Prize", test::scriptClass("Engine.Inventory"), test::package("Test"));
        prize.floatProperty("Worth");
        const UProperty* worth = prize.lastProperty();
        // The script body only returns the instance variable Worth, so a test changes what an item
        // answers by writing that property, without building another class.
        prize.function("BotDesireability")
            .param(PropertyKind::Object, "Bot")
            .returns(PropertyKind::Float)
            .code(Bytecode().op(token::Return).instance(worth).bytes())
            .build();
        prizeClass = prize.build();
        a = node({500, 500, 22});
    }
    // An inventory spot whose item is worth `worth`; MaxDesireability is an int in the game data.
    UObject* spot(Vector at, float worth, int32_t maxDesireability = 100000) {
        UObject* s = node(at, spotClass);
        UObject* item = test::instantiate(prizeClass, "Prize" + std::to_string(nodes.size()));
        test::valueOf<float>(item, "Worth") = worth;
        // The default bound of 100000 is far above the ratings used here (100000 / 710 is about
        // 140), so it excludes an item only where a test lowers it.
        test::valueOf<int32_t>(item, "MaxDesireability") = maxDesireability;
        test::valueOf<UObject*>(s, "markedItem") = item;
        return s;
    }
    static UObject* itemOf(UObject* s) { return test::valueOf<UObject*>(s, "markedItem"); }
    UObject* onA() {
        UObject* p = walker({500, 500, 22});
        set<UObject*>(p, Pawn::MoveTarget, a);
        return p;
    }

    UClass* spotClass = nullptr;
    UClass* prizeClass = nullptr;
    UObject* a = nullptr;
};

TEST_F(InventoryRoute, OfTwoEqualRatingsTheOneReachedFirstStays) {
    // East: B (710) holds an item worth 710. West: E (310), then F (610) worth 610. Both rate 1; F is
    // reached first, so the first step is E.
    UObject* b = spot({1200, 500, 22}, 710);
    UObject* e = node({200, 500, 22});
    UObject* f = spot({200, 800, 22}, 610);
    link(a, b, 700);
    link(a, e, 300);
    link(e, f, 300);
    UObject* p = onA();
    const Vector home = at(p);
    UObject* waypoint = nullptr;
    // The waypoint is an output and names the first step of the route, not the spot holding the
    // item: the winner is F, but the pawn has to go to E first.
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.0f), 1.0f);
    EXPECT_EQ(waypoint, e);
    // 10 + 300 + 300 = 610 by way of E, against 10 + 700 = 710 for B, which is why F is rated
    // before B.
    EXPECT_EQ(weightOf(f), 610);
    EXPECT_EQ(weightOf(b), 710);
    EXPECT_EQ(at(p), home);
    // A better item at B wins; its MaxDesireability bound (an int) keeps it from being asked when the
    // bound cannot beat the best.
    test::valueOf<float>(itemOf(b), "Worth") = 1420;
    // 1420 / 710 = 2 beats the 1 already found at F, and B is next to A, so it is its own first
    // step.
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.0f), 2.0f);
    EXPECT_EQ(waypoint, b);
    // Worth is still 1420, so the item would answer with a rating of 2; the bound alone keeps it
    // out. This relies on F having set the best to 1 before B is reached.
    test::valueOf<int32_t>(itemOf(b), "MaxDesireability") = 700; // 700 / 710 < 1
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.0f), 1.0f);
    EXPECT_EQ(waypoint, e);
    // Above a minimum of 0.5 an int bound of 1000 still lets the item be rated.
    test::valueOf<int32_t>(itemOf(b), "MaxDesireability") = 1000;
    // 1000 / 710 is about 1.41, above both the minimum and F's 1. The bound only decides whether
    // the item is asked: the result is its own 2, not 1.41.
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.5f), 2.0f);
    EXPECT_EQ(waypoint, b);
}

TEST_F(InventoryRoute, AHiddenItemCountsOnlyWhenReturningItemsAreAskedForAndItComesBackSoon) {
    UObject* b = spot({1200, 500, 22}, 710);
    link(a, b, 700);
    UObject* item = itemOf(b);
    // The disabled Touch probe is what makes the item count as hidden.
    disableProbe(*item, Name("Touch"));
    UObject* p = onA();
    UObject* waypoint = nullptr;
    struct Case {
        bool returning;
        float latent;
        float rating;
    };
    // The limit is exclusive: 4.9 still counts and 5 does not. The first case has a short wait of
    // 1 and fails only because returning items were not asked for.
    for (const Case c : {Case{false, 1, 0}, Case{true, 4.9f, 1}, Case{true, 5, 0}}) {
        set<float>(item, Actor::LatentFloat, c.latent);
        EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, c.returning, 0.0f), c.rating) << c.returning << c.latent;
        // The third case starts with B left in the waypoint by the second, so the null shows that
        // a search without a result clears it.
        EXPECT_EQ(waypoint, c.rating > 0 ? b : nullptr);
    }
}

TEST_F(InventoryRoute, APositiveMinimumStopsAtTheTwoHundredFiftyFirstNode) {
    // A chain of 300 nodes from A, none holding an item.
    std::vector<UObject*> chain{a};
    for (int i = 1; i < 300; ++i) {
        // Rows of thirty only keep the nodes apart. The link costs are given as 100 whatever the
        // distance, so node i weighs 10 + 100 * i.
        const Vector place{100.0f + static_cast<float>(i % 30) * 120, 1500.0f + static_cast<float>(i / 30) * 120, 22};
        chain.push_back(node(place));
        link(chain[static_cast<size_t>(i - 1)], chain.back(), 100);
    }
    UObject* p = onA();
    UObject* waypoint = nullptr;
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.25f), 0.0f);
    EXPECT_EQ(waypoint, nullptr);
    EXPECT_EQ(weightOf(chain[251]), 10 + 100 * 251) << "reached from the 251st node expanded";
    // 10000000 is the weight of a node the search has not reached.
    EXPECT_EQ(weightOf(chain[252]), 10000000) << "the 252nd node was not expanded";
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.0f), 0.0f);
    EXPECT_EQ(weightOf(chain[299]), 10 + 100 * 299) << "without a minimum the search goes on";
}

TEST_F(InventoryRoute, ACycleOfNegativeCostsEnds) {
    UObject* b = node({1200, 500, 22});
    UObject* c = node({1200, 900, 22});
    link(a, b, 100);
    link(b, c, 100);
    link(c, b, 100);
    // An extra cost of -500 on a link of 100 makes a step into either node cost -400. Each lap
    // between B and C lowers the weights by 800, so a search that followed every improvement would
    // never finish.
    set<int32_t>(b, NavigationPoint::ExtraCost, -500);
    set<int32_t>(c, NavigationPoint::ExtraCost, -500);
    UObject* p = onA();
    UObject* waypoint = nullptr;
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.0f), 0.0f);
    EXPECT_EQ(waypoint, nullptr);
}

TEST_F(InventoryRoute, ScriptsAskThroughTheNativeAndKeepTheRating) {
    registerPawnNatives();
    UObject* b = spot({1200, 500, 22}, 710);
    link(a, b, 700);
    test::ClassBuilder builder("Collector", test::scriptClass("Engine.Pawn"), test::package("Test"));
    builder.function("FindBestInventoryPath")
        .returns(PropertyKind::Object)
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(540)
        .build();
    auto ask = builder.function("Ask");
    ask.local(PropertyKind::Float, "Bar");
    const UProperty* bar = ask.lastProperty();
    ask.returns(PropertyKind::Object)
        .code(Bytecode()
                  .let().local(bar).floatConst(0.5f)
                  .op(token::Return).native(540).local(bar).boolConst(false).end()
                  .bytes())
        .build();
    // Rating drops the object the native returns and gives back its local instead, which shows
    // what the native wrote through that argument.
    auto rating = builder.function("Rating");
    rating.local(PropertyKind::Float, "Bar");
    const UProperty* kept = rating.lastProperty();
    rating.returns(PropertyKind::Float)
        .code(Bytecode()
                  .let().local(kept).floatConst(0.5f)
                  .native(540).local(kept).boolConst(false).end()
                  .op(token::Return).local(kept)
                  .bytes())
        .build();
    UClass* collector = builder.build();
    UObject* p = onA();
    p->objectClass = collector; // it declares no variables of its own
    // The size has to match the function's return type: a pointer for Ask, a float for Rating.
    auto run = [&](const char* name, void* out, size_t size) {
        vm::ScriptCall call;
        call.prepareFunction(p, collector->findFunction(Name(name)));
        call.invoke();
        std::memcpy(out, call.returnValue(), size);
    };
    UObject* waypoint = nullptr;
    run("Ask", &waypoint, sizeof waypoint);
    EXPECT_EQ(waypoint, b);
    float value = 0;
    run("Rating", &value, sizeof value);
    EXPECT_EQ(value, 1.0f) << "the better rating is written back";
    // Not beating the bar: None, the bar unchanged.
    test::valueOf<float>(itemOf(b), "Worth") = 100;
    // 100 / 710 is about 0.14, below the 0.5 in Bar.
    run("Ask", &waypoint, sizeof waypoint);
    EXPECT_EQ(waypoint, nullptr);
    run("Rating", &value, sizeof value);
    EXPECT_EQ(value, 0.5f);
}

} // namespace
} // namespace hv
