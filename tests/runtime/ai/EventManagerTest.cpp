// The event manager's registration, its notification machine through the cycle, its warnings, its
// compaction and its handling of destroyed actors.
#include "EventManagerFixture.h"

#include "ai/AIEventClock.h"
#include "ai/AIEventNameHash.h"
#include "support/StderrCapture.h"
#include "vm/ErrorReporting.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::EventManagerFixture;
using Notes = std::vector<std::string>;

// The file's tests share this event name. The receivers made by receiverAt are registered under
// it, so a sender has to emit the same name to reach them.
const Name kManagerNoise("Noise");

class EventManagerTest : public EventManagerFixture {
protected:
    // Registers with an empty callback name and no score function; the notes show that the manager
    // then calls AIEvent. Tests needing other settings call setReceiver again on the same actor.
    UObject* receiverAt(const char* name, Vector at) {
        UObject* actor = listener(at);
        renameFor(actor, name);
        manager->setReceiver(actor, kManagerNoise, Name(), Name(), false, false, false, false);
        return actor;
    }
    UObject* senderAt(const char* name, Vector at) {
        UObject* actor = listener(at);
        renameFor(actor, name);
        return actor;
    }
    static void renameFor(UObject* actor, const char* name) { names.emplace_back(actor, name); }
    static std::string nameOf(const UObject* actor) {
        for (const auto& [object, name] : names)
            if (object == actor)
                return name;
        return "?";
    }
    // The notes with the generated object names replaced by the test's own.
    Notes take() {
        // Generated object names depend on how many objects came before, so they are swapped for
        // the short names the tests gave. Taking the notes also empties them, so each call returns
        // what was noted since the last one.
        Notes out;
        for (std::string note : notes) {
            for (const auto& [object, name] : names) {
                const std::string generated = object->name.str();
                // The search restarts at the front after each replacement, so it ends only because
                // the short names do not contain a generated one.
                for (size_t at = note.find(generated); at != std::string::npos; at = note.find(generated))
                    note.replace(at, generated.size(), name);
            }
            out.push_back(note);
        }
        notes.clear();
        return out;
    }
    void cycles(int count) {
        for (int i = 0; i < count; ++i)
            manager->tick();
    }
    // Static, so that the static helpers can reach it, and therefore shared by all tests of the
    // class. TearDown clears it before the world goes, as its actor pointers would otherwise
    // outlive their objects.
    static inline std::vector<std::pair<UObject*, std::string>> names;

    void TearDown() override {
        names.clear();
        EventManagerFixture::TearDown();
    }
};

// Follows one receiver through the states of a continuous perception: 0 when it begins, 3 when
// another sender becomes the best, 1 when none is left. Cycles in which nothing changes must add
// no note.
TEST_F(EventManagerTest, AContinuousEmissionBeginsChangesAndEnds) {
    receiverAt("R", {0, 0, 0});
    UObject* s1 = senderAt("S1", {100, 0, 0});
    UObject* s2 = senderAt("S2", {300, 0, 0});
    manager->emit(s1, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    manager->emit(s2, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    cycles(1);
    // Both senders are perceived, but a single note names the best one: S1 at distance 100 wins
    // over S2 at 300.
    EXPECT_EQ(take(), (Notes{"R Noise 0 S1"}));
    cycles(3);
    EXPECT_EQ(take(), Notes{});
    // S2 moves from 300 to 50 and is now nearer than S1, which makes it the best sender without
    // the perception ending in between.
    moveTo(s2, {50, 0, 0});
    cycles(1);
    EXPECT_EQ(take(), (Notes{"R Noise 3 S2"}));
    manager->endEmission(s1, kManagerNoise, kEmissionVisual);
    manager->endEmission(s2, kManagerNoise, kEmissionVisual);
    // The slot written before the end still holds the emission: one more cycle sees it.
    cycles(1);
    EXPECT_EQ(take(), Notes{});
    cycles(1);
    EXPECT_EQ(take(), (Notes{"R Noise 1 None"}));
    cycles(2);
    EXPECT_EQ(take(), Notes{});
}

// One cycle, then 14, then 1 more make the sixteen. The sender is still found after 15 cycles and
// gone after the last.
TEST_F(EventManagerTest, AOneShotIsMomentaryAndItsSenderGoesSixteenCyclesLater) {
    UObject* r = receiverAt("R", {0, 0, 0});
    UObject* s = senderAt("S", {100, 0, 0});
    manager->emit(s, kManagerNoise, kEmissionAudio, true, 1.0f, 500.0f);
    cycles(1);
    EXPECT_EQ(take(), (Notes{"R Noise 2 S"}));
    auto* receiver = dynamic_cast<UAIReceiverEvent*>(manager->findEvent(true, kManagerNoise, r));
    ASSERT_NE(receiver, nullptr);
    // The receiver does not count as notified after a one-shot, so no end will be reported to it
    // later.
    EXPECT_EQ(receiver->notified, 0);
    UAIEvent* sender = manager->findEvent(false, kManagerNoise, s);
    ASSERT_NE(sender, nullptr);
    cycles(14);
    EXPECT_EQ(manager->findEvent(false, kManagerNoise, s), sender);
    cycles(1);
    EXPECT_EQ(manager->findEvent(false, kManagerNoise, s), nullptr);
    // The lookup no longer finds the sender, but the object can still be read through the kept
    // pointer and carries the kill mark.
    EXPECT_NE(sender->pendingKill, 0);
    // A momentary perception ends without a state 1.
    EXPECT_EQ(take(), Notes{});
}

TEST_F(EventManagerTest, AudioOutOfRadiusAndSmellNeverNotify) {
    receiverAt("R", {0, 0, 0});
    UObject* loud = senderAt("Loud", {600, 0, 0});
    // At distance 10 the sender is close to the receiver, so the silence is due to the kind of
    // emission and not to the range.
    UObject* smelly = senderAt("Smelly", {10, 0, 0});
    manager->emit(loud, kManagerNoise, kEmissionAudio, false, 1.0f, 600.0f); // at the radius: not heard
    manager->emit(smelly, kManagerNoise, kEmissionSmell, false, 1.0f, 0.0f);
    cycles(3);
    EXPECT_EQ(take(), Notes{});
}

TEST_F(EventManagerTest, AFarReceiverIgnoresSendersBeyondFourHundred) {
    UObject* r = receiverAt("R", {0, 0, 0});
    world->timeSeconds = 100.0f;
    // Last rendered 100 − 94 = 6 seconds ago and 1201 from the player, the receiver counts as far.
    // Both conditions matter: the last step of the test changes the render time alone.
    set<float>(r, offsets::Actor::LastRenderTime, 94.0f);
    set<float>(r, offsets::Actor::DistanceFromPlayer, 1201.0f);
    UObject* s = senderAt("S", {401, 0, 0});
    manager->emit(s, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    cycles(2);
    // The sender at 401 is just outside the shortened range. Moved to 399 it is noticed in the
    // next cycle.
    EXPECT_EQ(take(), Notes{});
    moveTo(s, {399, 0, 0});
    cycles(1);
    EXPECT_EQ(take(), (Notes{"R Noise 0 S"}));
    // Rendered within five seconds it is near again, whatever the distance.
    moveTo(s, {3000, 0, 0});
    set<float>(r, offsets::Actor::LastRenderTime, 95.0f);
    // At 100 − 95 = 5 seconds the receiver is near again and keeps perceiving S at 3000. Were it
    // still far, it would lose S and note a state 1, so the absence of notes is the proof.
    cycles(2);
    EXPECT_EQ(take(), Notes{});
}

TEST_F(EventManagerTest, RegisteringTwiceUpdatesTheReceiver) {
    UObject* r = receiverAt("R", {0, 0, 0});
    // "noise" differs from the first registration only in case and must lead to the same receiver,
    // whose callback and checks are then overwritten.
    UAIReceiverEvent* first = manager->setReceiver(r, Name("noise"), Name("Heard"), Name(), true, false, true, false);
    EXPECT_EQ(first, manager->findEvent(true, kManagerNoise, r));
    EXPECT_EQ(first->callbackName, Name("Heard"));
    EXPECT_EQ(first->checkLighting, 1);
    EXPECT_EQ(first->checkCylinder, 1);
    // A lone receiver is its own neighbour on both sides. A second object made by mistake would
    // show up here as another link in the ring.
    EXPECT_EQ(first->ringNext, first);
    EXPECT_EQ(first->ringPrev, first);
}

TEST_F(EventManagerTest, NewReceiversEnterTheRingBeforeTheCursorWithTheManagersSlot) {
    UObject* a = receiverAt("A", {0, 0, 0});
    // Three cycles bring the manager's history slot to 3. B must start from there, since slots
    // written before it registered are none of its concern.
    cycles(3);
    UObject* b = receiverAt("B", {0, 0, 0});
    auto* ra = dynamic_cast<UAIReceiverEvent*>(manager->findEvent(true, kManagerNoise, a));
    auto* rb = dynamic_cast<UAIReceiverEvent*>(manager->findEvent(true, kManagerNoise, b));
    EXPECT_EQ(rb->historySlot, 3);
    // The cursor stays on A, and B goes in behind it, which in a ring is the end of the round: B
    // gets its turn after the receivers already waiting.
    EXPECT_EQ(manager->receiverCursor, ra);
    EXPECT_EQ(ra->ringPrev, rb);
    EXPECT_EQ(rb->ringNext, ra);
    EXPECT_EQ(ra->type, rb->type);
    EXPECT_EQ(ra->type->receivers, ra);
    // The type's own list is separate from the ring. It runs from A to B in order of registration
    // and is not closed.
    EXPECT_EQ(ra->next, rb);
}

TEST_F(EventManagerTest, TypesShareABucketSortedByUpperCasedText) {
    UObject* r = receiverAt("R", {0, 0, 0});
    // Names are made in a scrambled order; every one's bucket must end up sorted.
    const char* texts[] = {"Zeta", "alpha", "Mid", "beta", "Omega", "gamma", "Delta", "epsilon", "Kappa", "iota"};
    for (const char* text : texts)
        for (int i = 0; i < 30; ++i)
            manager->setReceiver(r, Name(std::string(text) + std::to_string(i)), Name(), Name(), false, false, false,
                                 false);
    int types = 0;
    for (uint32_t bucket = 0; bucket < manager->buckets.size(); ++bucket)
        for (UAIEventType* type = manager->buckets[bucket]; type != nullptr; type = type->next) {
            ++types;
            // A bucket is chosen by the low 8 bits of the hash. With 301 names for at most 256
            // values some bucket must hold two or more, so the order check below does run.
            EXPECT_EQ(type->nameHash & 0xFF, bucket);
            if (type->next != nullptr) {
                // Strictly less, so the same name entered twice in a bucket would fail as well as
                // a wrong order.
                EXPECT_LT(compareUpperCase(type->eventName.str(), type->next->eventName.str()), 0);
            }
        }
    // Ten texts times 30 numbers make 300, and the "Noise" registered by receiverAt is the one
    // more.
    EXPECT_EQ(types, 301);
}

TEST_F(EventManagerTest, DestroyedActorsLeaveTheManager) {
    UObject* r = receiverAt("R", {0, 0, 0});
    UObject* s = senderAt("S", {100, 0, 0});
    manager->emit(s, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    cycles(1);
    EXPECT_EQ(take(), (Notes{"R Noise 0 S"}));
    auto* receiver = dynamic_cast<UAIReceiverEvent*>(manager->findEvent(true, kManagerNoise, r));
    EXPECT_EQ(receiver->lastActor, s);
    world->destroyActor(s);
    world->cleanupDestroyed();
    // The receiver remembered S as its last actor. That pointer has to be cleared with the
    // cleanup, or it would refer to a destroyed object.
    EXPECT_EQ(receiver->lastActor, nullptr);
    EXPECT_EQ(manager->findEvent(false, kManagerNoise, s), nullptr);

    world->destroyActor(r);
    world->cleanupDestroyed();
    // Cleanup only flags the receiver as removed. It stays in the ring until the next cycle
    // compacts it, which empties the cursor, brings the count back to 0 and marks the object for
    // killing.
    EXPECT_EQ(receiver->removed, 1);
    cycles(1);
    EXPECT_EQ(manager->receiverCursor, nullptr);
    EXPECT_EQ(manager->removedCount, 0);
    EXPECT_NE(receiver->pendingKill, 0);
}

TEST_F(EventManagerTest, AReceiverWhoseActorIsDeletingIsRemovedByTheCycle) {
    UObject* r = receiverAt("R", {0, 0, 0});
    UObject* other = receiverAt("Other", {0, 0, 0});
    // The flag is set directly, without destroyActor, so the manager is not told and the cycle has
    // to notice it by itself.
    set<uint32_t>(r, offsets::Actor::bDeleteMe, 1);
    cycles(1);
    EXPECT_EQ(manager->findEvent(true, kManagerNoise, r), nullptr);
    auto* live = dynamic_cast<UAIReceiverEvent*>(manager->findEvent(true, kManagerNoise, other));
    // R was registered first and held the cursor. Its removal must pass the cursor on to the live
    // receiver and close the ring around it.
    EXPECT_EQ(manager->receiverCursor, live);
    EXPECT_EQ(live->ringNext, live);
    EXPECT_EQ(manager->removedCount, 0);
}

TEST_F(EventManagerTest, HealthyCyclesPrintNothing) {
    receiverAt("R", {0, 0, 0});
    receiverAt("Q", {50, 0, 0});
    UObject* s = senderAt("S", {100, 0, 0});
    manager->emit(s, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    test::StderrCapture capture;
    // The counterpart to the warning tests below: with few objects and a clock that stands still,
    // twenty cycles must not trigger either warning.
    cycles(20);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(EventManagerTest, TheTwoHundredFiftySixthCandidateWarnsAndEndsTheScoring) {
    receiverAt("R", {0, 0, 0});
    std::vector<UObject*> senders;
    // One sender more than is needed for the warning, so that the last one shows whether scoring
    // really stopped.
    for (int i = 0; i < 257; ++i) {
        senders.push_back(senderAt("S", {static_cast<float>(10 + i), 0, 0}));
        manager->emit(senders.back(), kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    }
    test::StderrCapture capture;
    cycles(1);
    EXPECT_EQ(capture.text(),
              "*** WARNING: Greater than 255 objects emitting event \"Noise\"! (Some events will be dropped)\n");
    auto* last = dynamic_cast<UAISenderEvent*>(manager->findEvent(false, kManagerNoise, senders[256]));
    // Index 256 is the 257th sender and keeps its score of 0. Index 255, the 256th, sets off the
    // warning and is still scored.
    EXPECT_EQ(last->score, 0.0f); // never scored
    EXPECT_GT(dynamic_cast<UAISenderEvent*>(manager->findEvent(false, kManagerNoise, senders[255]))->score,
              0.0f);
}

// Every reading lies 3000000 past the one before, so any two readings differ by at least that
// much. The count carries on between uses, which does no harm as long as only differences are
// compared.
int64_t steppingClock() {
    static int64_t now = 0;
    return now += 3000000;
}

TEST_F(EventManagerTest, AStarvedReceiverLosesItsOldestSlotWithAWarning) {
    // Each receiver with candidates uses up the budget: one receiver a cycle, so 20 receivers wait 20
    // cycles for their turn.
    UObject* s = senderAt("S", {100, 0, 0});
    manager->emit(s, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    for (int i = 0; i < 20; ++i)
        receiverAt("R", {0, 0, 0});
    // The fixture's stopped clock is kept and put back before the expectations, so the stepping
    // one drives just these cycles.
    const AIEventClock previous = setAIEventClock(&steppingClock);
    test::StderrCapture capture;
    cycles(15);
    const std::string quiet = capture.text();
    // After 15 cycles 15 receivers have had their turn and 20 − 15 = 5 still wait. The sixteenth
    // cycle reaches their oldest slot, hence the 5 in the message.
    cycles(1);
    setAIEventClock(previous);
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(capture.text(), "*** WARNING: Event manager not cycling quickly enough.  5 events have been dropped.\n"
                              "             There may be too many events occurring on this level.\n");
}

TEST_F(EventManagerTest, AMissingScoreFunctionIsACriticalErrorAndKeepsTheDistance) {
    UObject* r = receiverAt("R", {0, 0, 0});
    // Registers R again, this time with a score function that the Listener class does not have.
    manager->setReceiver(r, kManagerNoise, Name(), Name("RateIt"), false, false, false, false);
    UObject* s = senderAt("S", {3, 4, 0});
    manager->emit(s, kManagerNoise, kEmissionVisual, false, 1.0f, 0.0f);
    std::vector<std::string> raised;
    // The replacement handler collects the message instead of letting it stop the test. It refers
    // to the local vector, so the previous handler must be back before that goes out of scope.
    const vm::CriticalHandler previous =
        vm::setCriticalHandler([&raised](const std::string& message) { raised.push_back(message); });
    cycles(1);
    vm::setCriticalHandler(previous);
    EXPECT_EQ(raised, (std::vector<std::string>{"Failed to find function RateIt in " + r->fullName()}));
    // The squared distance is 3² + 4² = 25 and the score is one more. The failed call leaves this
    // value standing, so S still counts as a candidate and is notified.
    EXPECT_EQ(dynamic_cast<UAISenderEvent*>(manager->findEvent(false, kManagerNoise, s))->score, 26.0f);
    EXPECT_EQ(take(), (Notes{"R Noise 0 S"}));
}

} // namespace
} // namespace hv
