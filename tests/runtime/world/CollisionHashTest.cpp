// The collision hash: its grid, its slots and its queries, against a plain scan of the actors.
#include "EngineClassesScope.h"
#include "LevelFixture.h"
#include "runtime/world/BrushActors.h"

#include "core/UObject.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "world/collision/CollisionHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;

class CollisionHashes : public test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        classes.emplace();
    }
    void TearDown() override { classes.reset(); }

    // An actor that the hash will file once it is updated or refreshed. Radius and height are half
    // sizes: the box runs from at − (r, r, h) to at + (r, r, h).
    UObject* collider(Vector at, float radius, float height) {
        UObject* actor = addActor("Engine.Actor", at);
        set<float>(actor, CollisionRadius, radius);
        set<float>(actor, CollisionHeight, height);
        set<uint32_t>(actor, bCollideActors, 1);
        return actor;
    }

    // A missing slot is −1. EXPECT_GE does not stop the test, but −1 as a size_t is out of range,
    // so at() throws and no wrong entry is read.
    const CollisionHashEntry& entryOf(const UObject* actor) const {
        const int64_t slot = hash.slotOf(actor);
        EXPECT_GE(slot, 0);
        return hash.entries().at(static_cast<size_t>(slot));
    }

    // Optional, so that the scope can begin in SetUp after the base fixture is ready and end in
    // TearDown.
    std::optional<test::EngineClassesScope> classes;
    CollisionHash hash;
};

TEST_F(CollisionHashes, CellsAreFlooredClampedColumnsOf256) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Rounding is down, not towards zero: −1 / 256 gives cell −1, and ±1e7 / 256 = ±39062.5 gives
    // 39062 and −39063. 3e8 / 256 = 1171875 is cut to the limit of 1000000, infinities go to the
    // limits, and NaN goes to 0.
    const std::pair<float, int32_t> cases[] = {
        {0, 0},          {255.9f, 0},     {256, 1},         {-1, -1},         {-256, -1},
        {-256.5f, -2},   {1e7f, 39062},   {-1e7f, -39063},  {3e8f, 1000000},  {-3e8f, -1000000},
        {inf, 1000000},  {-inf, -1000000}, {nan, 0},
    };
    for (const auto& [c, cell] : cases)
        EXPECT_EQ(CollisionHash::cellIndex(c), cell) << c;
    // The x cell fills the high 32 bits and the y cell the low 32. A negative y must not spill its
    // sign into the x half, which the second case checks.
    EXPECT_EQ(CollisionHash::cellKey(-1, 2), 0xFFFF'FFFF'0000'0002u);
    EXPECT_EQ(CollisionHash::cellKey(3, -2), 0x0000'0003'FFFF'FFFEu);
}

TEST_F(CollisionHashes, SlotsFollowTheActorsCollisionSettings) {
    // The x range −21..19 crosses the border at 0, so it covers cells −1 and 0; the y range
    // 280..320 lies within cell 1, which starts at 256.
    UObject* pawn = collider({-1, 300, 0}, 20, 40);
    hash.update(pawn);
    const CollisionHashEntry& filed = entryOf(pawn);
    EXPECT_EQ(filed.cellMinX, -1);
    EXPECT_EQ(filed.cellMaxX, 0);
    EXPECT_EQ(filed.cellMinY, 1);
    EXPECT_EQ(filed.cellMaxY, 1);
    EXPECT_EQ(filed.boxMin, (Vector{-21, 280, -40}));
    EXPECT_EQ(filed.boxMax, (Vector{19, 320, 40}));
    EXPECT_TRUE(filed.live && filed.filed && filed.bounded && !filed.inBigList);

    // 8 × 8 cells are filed in cells, 8 × 9 go to the big list.
    UObject* square = collider({1024, 1024, 0}, 1000, 10);
    // Both x ranges are 24..2024, cells 0 to 7. The first y range is the same, for 64 cells; the
    // second is 250..2250, cells 0 to 8, for 72.
    UObject* tall = collider({1024, 1250, 0}, 1000, 10);
    hash.update(square);
    hash.update(tall);
    EXPECT_FALSE(entryOf(square).inBigList);
    EXPECT_TRUE(entryOf(tall).inBigList);

    // An unchanged actor keeps its slot as it is.
    const CollisionHashEntry before = entryOf(pawn);
    hash.update(pawn);
    // The earlier state is a copy, since entryOf returns a reference into the hash and would
    // compare the slot with itself.
    EXPECT_EQ(std::memcmp(&before, &entryOf(pawn), sizeof before), 0);

    set<uint32_t>(pawn, bCollideActors, 0);
    hash.update(pawn);
    EXPECT_EQ(hash.slotOf(pawn), -1);
    set<uint32_t>(square, bCollideActors, 1);
    // The collision flag stays on, so pendingKill alone must be what takes the actor out.
    square->pendingKill = 1;
    hash.update(square);
    EXPECT_EQ(hash.slotOf(square), -1);
    UObject* blockless = collider({0, 0, 0}, 1, 1);
    hash.update(blockless);
    // The actor is filed first and loses its block afterwards: update must drop it without reading
    // any property. The block is kept so that it can be put back.
    uint8_t* block = std::exchange(blockless->propertyBlock, nullptr);
    hash.update(blockless);
    EXPECT_EQ(hash.slotOf(blockless), -1);
    blockless->propertyBlock = block;

    // Freed slots are taken again, the last freed first; free slots are all zero.
    const CollisionHashEntry zero{};
    // Slot 0 was the pawn's and is still free: the blockless actor took slot 1, the last one
    // freed, and gave it back.
    EXPECT_EQ(std::memcmp(&hash.entries()[0], &zero, sizeof zero), 0);
    UObject* first = collider({0, 0, 0}, 1, 1);
    UObject* second = collider({0, 0, 0}, 1, 1);
    hash.update(first);
    hash.update(second);
    // Slot 0 was freed before slot 1, so the first newcomer gets 1 and the second gets 0. The
    // third entry is the tall actor's, and the table does not grow.
    EXPECT_EQ(hash.slotOf(first), 1);
    EXPECT_EQ(hash.slotOf(second), 0);
    EXPECT_EQ(hash.entries().size(), 3u);
}

TEST_F(CollisionHashes, BrushesTakeTheirModelBoxThroughTheirFrame) {
    UObject* boxed = test::boxBrush("Engine.Brush", "Boxed", {0, 0, 0}, {1, 1, 1}, {1000, 2000, 0});
    UModel* model = test::brushModel(boxed);
    // The box is written by hand and differs from the polys' unit cube, so the entry shows which
    // of the two the hash reads.
    model->boundingBox = {{-10, -20, -30}, {10, 20, 30}, 1};
    set(boxed, Rotation, Rotator{0, 16384, 0});
    test::setScale(boxed, offsets::Brush::MainScale, {2, 1, 1});
    set<uint32_t>(boxed, bCollideActors, 1);
    // This mover has no model, so no box can be worked out for it and it cannot be filed by cells.
    UObject* bare = addActor("Engine.Mover", {5000, 5000, 5000});
    set<uint32_t>(bare, bCollideActors, 1);
    hash.update(boxed);
    hash.update(bare);

    // x (±20 after scaling) turns onto y; y (±20) onto −x; widened by 16.
    const CollisionHashEntry& entry = entryOf(boxed);
    EXPECT_NEAR(entry.boxMin.x, 1000 - 36, 1e-3);
    EXPECT_NEAR(entry.boxMax.x, 1000 + 36, 1e-3);
    EXPECT_NEAR(entry.boxMin.y, 2000 - 36, 1e-3);
    EXPECT_NEAR(entry.boxMax.y, 2000 + 36, 1e-3);
    // Yaw and the x scale leave z alone: −30 less the 16 of widening.
    EXPECT_NEAR(entry.boxMin.z, -46, 1e-3);
    EXPECT_TRUE(entry.bounded);
    EXPECT_FALSE(entryOf(bare).bounded);
    EXPECT_TRUE(entryOf(bare).inBigList);

    // Face to face counts as meeting; the unbounded mover meets every query.
    EXPECT_EQ(hash.boxQuery({1036, 2000, 0}, {1100, 2100, 10}), (std::vector<UObject*>{boxed, bare}));
    // A gap of 0.01 in x is enough to lose the brush, though y and z still overlap.
    EXPECT_EQ(hash.boxQuery({1036.01f, 2000, 0}, {1100, 2100, 10}), (std::vector<UObject*>{bare}));
    // Marking the model's box invalid makes the brush unbounded at its next update, although the
    // actor itself has not changed. Even a single far point then finds it.
    model->boundingBox.isValid = 0;
    hash.update(boxed);
    EXPECT_FALSE(entryOf(boxed).bounded);
    EXPECT_EQ(hash.boxQuery({-1e6f, -1e6f, -1e6f}, {-1e6f, -1e6f, -1e6f}), (std::vector<UObject*>{boxed, bare}));
}

TEST_F(CollisionHashes, RefreshOrdersByListIndexAndDropsWhatLeftTheList) {
    // The box 236..276 crosses the border at 256 in both x and y. A query over all four cells must
    // still report the actor once.
    UObject* a = collider({256, 256, 0}, 20, 20); // in four cells
    UObject* b = collider({300, 300, 0}, 20, 20);
    UObject* c = collider({200, 200, 0}, 20, 20);
    const Vector lo{0, 0, -100};
    const Vector hi{600, 600, 100};
    // A null entry is skipped but keeps its place in the list, so b has position 2 and c position
    // 3.
    hash.refresh({a, nullptr, b, c});
    EXPECT_EQ(hash.boxQuery(lo, hi), (std::vector<UObject*>{a, b, c}));
    // No box has changed here, just the list order, so refresh must renew the order even of
    // entries it could leave as they are.
    hash.refresh({c, a, b});
    EXPECT_EQ(hash.boxQuery(lo, hi), (std::vector<UObject*>{c, a, b}));
    UObject* late = collider({100, 100, 0}, 20, 20);
    hash.update(late);
    // An actor first filed by update comes after those of the last refresh, wherever its cell
    // lies.
    EXPECT_EQ(hash.boxQuery(lo, hi), (std::vector<UObject*>{c, a, b, late}));
    // Being absent from the list is enough to lose the slot; a and c still collide.
    hash.refresh({nullptr, late, b});
    EXPECT_EQ(hash.slotOf(a), -1);
    EXPECT_EQ(hash.slotOf(c), -1);
    EXPECT_EQ(hash.boxQuery(lo, hi), (std::vector<UObject*>{late, b}));
    hash.clear();
    EXPECT_TRUE(hash.entries().empty());
    EXPECT_TRUE(hash.boxQuery(lo, hi).empty());
}

// memcpy reads the raw property bytes without asking for alignment or an object of type T at that
// address.
template <class T> T read(const UObject* actor, uint64_t offset) {
    T value{};
    std::memcpy(&value, actor->propertyBlock + offset, sizeof value);
    return value;
}

// The null test comes first because the lists hold null entries where actors were removed.
bool colliding(const UObject* actor) {
    return actor != nullptr && !actor->pendingKill && read<uint32_t>(actor, bCollideActors) != 0;
}

// The order the results should come in: list positions as of the last refresh, then actors in the order
// they started colliding.
class ExpectedOrder {
public:
    void refreshed(const std::vector<UObject*>& list) {
        keys_.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            if (colliding(list[i]))
                keys_[list[i]] = i;
        }
        // Later starters count on from the list's full length, null entries included, so they sort
        // after every listed actor.
        next_ = list.size();
    }
    // An actor that goes on colliding keeps its key. One that stopped has lost it, and gets a new
    // one at the end if it starts again.
    void updated(UObject* actor) {
        if (!colliding(actor))
            keys_.erase(actor);
        else if (!keys_.contains(actor))
            keys_[actor] = next_++;
    }
    // at() throws for an actor without a key, so each change to an actor must be passed to updated
    // or refreshed before a scan.
    uint64_t key(UObject* actor) const { return keys_.at(actor); }

private:
    std::map<UObject*, uint64_t> keys_;
    uint64_t next_ = 0;
};

// The actors a plain scan finds: those in the hash's terms colliding, with a box meeting the query box,
// in the expected order; an unbounded brush meets everything, a box with NaN in x or y nothing.
std::vector<UObject*> scan(const std::vector<UObject*>& actors, const ExpectedOrder& order, const Vector& lo,
                           const Vector& hi) {
    std::vector<UObject*> found;
    for (UObject* actor : actors) {
        if (!colliding(actor))
            continue;
        // The brush in these tests has no model and so no box; it is taken before radius and
        // height are looked at.
        if (actor->isA(engineClasses().brush)) {
            found.push_back(actor);
            continue;
        }
        const Vector at = read<Vector>(actor, Location);
        const float r = read<float>(actor, CollisionRadius);
        const float h = read<float>(actor, CollisionHeight);
        const Vector min = at - Vector{r, r, h};
        const Vector max = at + Vector{r, r, h};
        // Comparisons with NaN are false, so without this test such a box would pass the check
        // below as meeting. A NaN in z is let through on purpose and meets any z range.
        if (std::isnan(min.x) || std::isnan(min.y) || std::isnan(max.x) || std::isnan(max.y))
            continue;
        // Strict comparisons make boxes that just touch count as meeting, as in the hash.
        if (lo.x > max.x || min.x > hi.x || lo.y > max.y || min.y > hi.y || lo.z > max.z || min.z > hi.z)
            continue;
        found.push_back(actor);
    }
    std::sort(found.begin(), found.end(), [&](UObject* a, UObject* b) { return order.key(a) < order.key(b); });
    return found;
}

TEST_F(CollisionHashes, QueriesMatchAPlainScanThroughChurn) {
    // The seed fixes the whole run, as all choices draw from this one generator. An extra draw
    // anywhere changes everything after it.
    std::mt19937 random(8503);
    std::uniform_real_distribution<float> unit(0, 1);
    // Half of 1e9 is 5e8, beyond 2.56e8, where cell 1000000 starts, so the widest span also puts
    // actors into the clamped border cells.
    const float spans[] = {2000, 40000, 2e7f, 1e9f};
    auto place = [&](UObject* actor) {
        const float span = spans[random() % 4];
        set(actor, Location, Vector{(unit(random) - 0.5f) * span, (unit(random) - 0.5f) * span, (unit(random) - 0.5f) * 500});
        // A radius of 1200 gives a box 2400 wide, at least 10 cells each way and so past the
        // 64-cell limit, unless clamping merges them. Both ways of filing are thus mixed.
        set<float>(actor, CollisionRadius, unit(random) < 0.1f ? 1200 : 2 + unit(random) * 60);
        set<float>(actor, CollisionHeight, 2 + unit(random) * 60);
    };
    std::vector<UObject*> list;
    ExpectedOrder order;
    // The hash and the expected order must see the same changes in the same sequence, or their
    // results would differ in order.
    auto update = [&](UObject* actor) {
        hash.update(actor);
        order.updated(actor);
    };
    auto refresh = [&] {
        hash.refresh(list);
        order.refreshed(list);
    };
    auto spawn = [&](const char* className) {
        UObject* actor = collider({}, 1, 1);
        if (className != nullptr) {
            actor = addActor(className, {});
            set<uint32_t>(actor, bCollideActors, 1);
        }
        place(actor);
        list.push_back(actor);
        update(actor);
        return actor;
    };
    for (int i = 0; i < 300; ++i)
        spawn(nullptr);
    spawn("Engine.Brush"); // no model: unbounded
    UObject* trigger = spawn("Engine.Trigger");
    // Clearing the blocking flags must not matter: the trigger still collides, and the scan
    // expects to find it.
    set<uint32_t>(trigger, bBlockActors, 0);
    set<uint32_t>(trigger, bBlockPlayers, 0);
    // Kept as a pointer, because place 7 in the list may have been set to null by the time it is
    // used.
    UObject* lost = list[7];
    refresh();

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (int step = 0; step < 40; ++step) {
        for (int k = 0; k < 25; ++k) {
            UObject* actor = list[random() % list.size()];
            if (actor == nullptr)
                continue;
            switch (random() % 6) {
            case 0:
            case 1:
                place(actor);
                break;
            case 2:
                // Switching off and on again between two refreshes sends the actor to the end of
                // the order.
                set<uint32_t>(actor, bCollideActors, get<uint32_t>(actor, bCollideActors) ^ 1u);
                break;
            case 3:
                actor->pendingKill = 1;
                break;
            case 4:
                // The new actor may make the list reallocate; the picked actor is a copied pointer
                // and stays usable for the update below.
                spawn(nullptr);
                break;
            case 5:
                // Writing one float at Location changes x alone; y and z keep their values.
                set<float>(actor, Location, nan);
                break;
            }
            update(actor);
        }
        // Step 20 has no refresh, so the hash learns of both moves through update alone. If the
        // actor still collides, a NaN in x hides it from every query, while a NaN in z leaves it
        // to be found by x and y.
        if (step == 20) {
            set(lost, Location, Vector{nan, 0, 0});
            update(lost);
            set(lost, Location, Vector{10, 10, nan});
            update(lost);
        }
        if (step % 3 == 0) {
            // Dead actors become null entries and are not erased, so the others keep their
            // positions. The loop variable is a reference so that the list itself changes.
            for (UObject*& actor : list) {
                if (actor != nullptr && actor->pendingKill)
                    actor = nullptr;
            }
            refresh();
        }
        for (int q = 0; q < 30; ++q) {
            const float span = spans[random() % 4];
            const Vector centre{(unit(random) - 0.5f) * span, (unit(random) - 0.5f) * span, 0};
            const float size = unit(random) < 0.2f ? 20000 : 10 + unit(random) * 600;
            // Actors stand up to 250 above or below zero while queries reach 200, so some are
            // missed by z alone.
            const Vector half{size, size * unit(random), 200};
            const Vector lo = centre - half;
            const Vector hi = centre + half;
            ASSERT_EQ(hash.boxQuery(lo, hi), scan(list, order, lo, hi)) << step << " " << q;
        }
    }
    // This column of space includes (10, 10), where step 20 put an actor with a NaN in z.
    EXPECT_EQ(hash.boxQuery({0, 0, -1e9f}, {20, 20, 1e9f}), scan(list, order, {0, 0, -1e9f}, {20, 20, 1e9f}));
}

// Short steps mostly keep an actor in its cells: queries that graze its box on every side must follow it
// all the same, within its cells and across their borders.
TEST_F(CollisionHashes, SmallStepsKeepQueriesExactAtTheBoxEdges) {
    // The neighbours lie near the walker's path, so the slabs can meet several actors and the
    // order of the results is tested too.
    std::vector<UObject*> list = {collider({240, 250, 0}, 30, 40), collider({300, 200, 0}, 10, 10),
                                  collider({130, 260, 0}, 20, 20)};
    UObject* walker = collider({100, 100, 0}, 20, 30);
    list.push_back(walker);
    hash.refresh(list);
    ExpectedOrder order;
    order.refreshed(list);
    const float r = 20;
    for (int step = 0; step < 120; ++step) {
        // The walk runs from (100, 100) to (516.5, 308.25), across the borders at 256 and 512 in x
        // and 256 in y. Steps in quarters are exact in float, so boxes can be compared for
        // equality.
        const Vector at{100 + 3.5f * static_cast<float>(step), 100 + 1.75f * static_cast<float>(step), 0};
        set(walker, Location, at);
        // There is no refresh in the loop and the walker goes on colliding, so the order taken
        // before it stays right.
        hash.update(walker);
        const Vector expectedMin = at - Vector{r, r, 30};
        EXPECT_EQ(entryOf(walker).boxMin, expectedMin) << step;
        // Slabs one unit thick touching each face of the box, and others half a unit clear of it.
        for (const float gap : {-0.5f, 0.5f}) {
            // At x = 100 the right face is at 120: the slab 119.5..120.5 meets it and 120.5..121.5
            // does not. An entry left half a unit behind would fail one of the two.
            const Vector boxes[][2] = {
                {{at.x + r + gap, -1000, -1000}, {at.x + r + gap + 1, 1000, 1000}},
                {{at.x - r - gap - 1, -1000, -1000}, {at.x - r - gap, 1000, 1000}},
                {{-1000, at.y + r + gap, -1000}, {1000, at.y + r + gap + 1, 1000}},
                {{-1000, at.y - r - gap - 1, -1000}, {1000, at.y - r - gap, 1000}},
            };
            for (const auto& box : boxes)
                ASSERT_EQ(hash.boxQuery(box[0], box[1]), scan(list, order, box[0], box[1])) << step << " " << gap;
        }
    }
}

} // namespace
} // namespace hv
