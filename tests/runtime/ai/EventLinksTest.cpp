// Broken links in the event manager's ring, buckets and event lists, as stored data or script can leave
// them: every walk ends, each receiver is handled once per cycle, and compaction counts each removal once.
#include "EventManagerFixture.h"

#include "ai/AIEventNameHash.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::EventManagerFixture;

const Name kNoise("Noise");

class EventLinks : public EventManagerFixture {
protected:
    // Receivers A, B, C (ring A → B → C → A, cursor A) and a sender beside them, emitting continuously.
    void SetUp() override {
        EventManagerFixture::SetUp();
        for (int i = 0; i < 3; ++i) {
            actors[i] = listener({static_cast<float>(10 * i), 0, 0});
            receivers[i] = manager->setReceiver(actors[i], kNoise, Name(), Name(), false, false, false, false);
            ASSERT_NE(receivers[i], nullptr);
        }
        sender = listener({100, 0, 0});
        manager->emit(sender, kNoise, kEmissionVisual, false, 1.0f, 0.0f);
        ASSERT_EQ(receivers[0]->ringNext, receivers[1]);
        ASSERT_EQ(receivers[2]->ringNext, receivers[0]);
    }
    // Which of A, B, C the notes name, in order.
    std::string notified() {
        std::string out;
        for (const std::string& note : notes)
            for (int i = 0; i < 3; ++i)
                if (note.starts_with(actors[i]->name.str() + " "))
                    out += static_cast<char>('A' + i);
        notes.clear();
        return out;
    }
    UObject* actors[3] = {};
    UAIReceiverEvent* receivers[3] = {};
    UObject* sender = nullptr;
};

TEST_F(EventLinks, ARingThatDoesNotReturnEndsTheCycle) {
    // C leads back to B: the walk from A meets B again and stops; the next cycle goes on after C.
    receivers[2]->ringNext = receivers[1];
    manager->tick();
    EXPECT_EQ(notified(), "ABC");
    EXPECT_EQ(manager->receiverCursor, receivers[1]);

    // Compaction makes a ring of the live receivers it reaches from the cursor.
    manager->clearReceiver(actors[2], kNoise);
    manager->tick();
    EXPECT_EQ(manager->receiverCursor, receivers[1]);
    EXPECT_EQ(receivers[1]->ringNext, receivers[1]);
    EXPECT_EQ(receivers[1]->ringPrev, receivers[1]);
    EXPECT_EQ(manager->removedCount, 0);
}

TEST_F(EventLinks, ANullLinkEndsTheCycleAndKeepsTheCursor) {
    receivers[1]->ringNext = nullptr;
    manager->tick();
    EXPECT_EQ(notified(), "AB");
    // Without a next receiver the cycle starts again where it began, not with an empty ring.
    EXPECT_EQ(manager->receiverCursor, receivers[0]);
    manager->tick();
    EXPECT_EQ(notified(), "");

    // Compaction relinks what the walk reaches.
    manager->clearReceiver(actors[1], kNoise);
    manager->tick();
    EXPECT_EQ(manager->receiverCursor, receivers[0]);
    EXPECT_EQ(receivers[0]->ringNext, receivers[0]);
    EXPECT_EQ(manager->removedCount, 0);
}

TEST_F(EventLinks, ALoopingBucketRefusesNewTypesInsteadOfWalkingOn) {
    UAIEventType* type = receivers[0]->type;
    type->next = type;
    // A name of the same bucket that sorts after "Noise" would be inserted past the loop.
    const uint32_t bucket = type->nameHash & 0xFF;
    std::string later;
    for (int i = 0; later.empty(); ++i) {
        const std::string text = "Z" + std::to_string(i);
        if ((aiEventNameHash(text) & 0xFF) == bucket)
            later = text;
    }
    EXPECT_EQ(manager->setReceiver(actors[0], Name(later), Name(), Name(), false, false, false, false), nullptr);
    EXPECT_EQ(manager->findEvent(true, Name(later), actors[0]), nullptr);
    // The walks over the buckets end too.
    manager->tick();
    EXPECT_EQ(notified(), "ABC");
    world->destroyActor(sender);
    world->cleanupDestroyed();
    manager->tick();
    EXPECT_EQ(notified(), "ABC");
    EXPECT_EQ(manager->removedCount, 0);
}

TEST_F(EventLinks, ALoopingListTakesNoNewEventAndCountsItsRemovalOnce) {
    UAIEvent* senders = receivers[0]->type->senders;
    ASSERT_NE(senders, nullptr);
    senders->next = senders;
    UObject* other = listener({200, 0, 0});
    manager->emit(other, kNoise, kEmissionVisual, false, 1.0f, 0.0f);
    EXPECT_EQ(manager->findEvent(false, kNoise, other), nullptr);

    // The one sender, met again and again, is scored into every slot of the candidate table.
    test::StderrCapture capture;
    manager->tick();
    EXPECT_EQ(notified(), "ABC");
    EXPECT_NE(capture.text().find("Greater than 255 objects emitting event \"Noise\""), std::string::npos);

    manager->clearEmissions(sender, kNoise);
    for (int i = 0; i < 17; ++i)
        manager->tick();
    EXPECT_EQ(receivers[0]->type->senders, nullptr);
    EXPECT_NE(senders->pendingKill, 0);
    EXPECT_EQ(manager->removedCount, 0);
    // A removal counted twice would leave the count below zero and stop the next compaction.
    manager->clearReceiver(actors[0], kNoise);
    manager->tick();
    EXPECT_EQ(manager->removedCount, 0);
    EXPECT_NE(receivers[0]->pendingKill, 0);
}

} // namespace
} // namespace hv
