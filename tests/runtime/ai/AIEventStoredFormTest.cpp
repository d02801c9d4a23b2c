// The stored forms of the event manager's objects: what the save hook writes, laid out by hand, and what
// the readers make of stored data, a malformed slot and depth included.
#include "runtime/package/PackageFixture.h"

#include "ai/AIEventSaveHooks.h"
#include "ai/AIEvents.h"
#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace hv {
namespace {

using test::PackageBytes;
using test::PackageLayout;

TEST(AIEventStoredForm, TheSaveHookWritesAReceiverFieldByField) {
    UEventManager manager;
    UAIEventType type;
    UAIReceiverEvent receiver;
    UAIReceiverEvent other;
    UObject actor;
    PackageWriter writer{Name("Saved")};
    // References are stored as export numbers, so reordering these calls changes the expected
    // bytes below.
    writer.addExport(&type, nullptr);     // 1
    writer.addExport(&receiver, nullptr); // 2
    writer.addExport(&other, nullptr);    // 3
    writer.addExport(&actor, nullptr);    // 4
    receiver.type = &type;
    receiver.actor = &actor;
    receiver.removed = 1;
    receiver.next = &other;
    receiver.callbackName = Name("Heard");
    receiver.notifyPending = 1;
    receiver.notifyState = 3;
    // These are the second and fourth of the four check flags, giving 0, 1, 0, 1 in the bytes, so
    // a flag written out of place shows. The reading test further down sets the other two.
    receiver.checkDirection = 1;
    receiver.checkLineOfSight = 1;
    receiver.notified = 1;
    receiver.lastScore = 2.5f;
    receiver.lastActor = &actor;
    receiver.historySlot = 7;
    receiver.ringNext = &other;
    receiver.ringPrev = &other;
    // Given a value so that the comparison would fail on extra bytes if the hook wrote it.
    receiver.bestActor = &actor; // not stored
    Writer out;
    ASSERT_TRUE(serializeAIEvents(&receiver, writer, out));
    // Asked of the same writer the hook used, so the expected indices follow its numbering of
    // names.
    const int32_t heard = writer.nameIndex(Name("Heard"));
    const int32_t none = writer.nameIndex(Name());
    PackageBytes expected;
    // The first row holds the fields a sender shares: type, actor, removed and next. The second
    // has the callback name, an empty name, the pending flag, the state as a single byte, the four
    // checks and the notified flag. The third has the last score and actor, the history slot and
    // both ring links.
    expected.compact(1).compact(4).i32(1).compact(3);
    expected.compact(heard).compact(none).i32(1).u8(3).i32(0).i32(1).i32(0).i32(1).i32(1);
    expected.f32(2.5f).compact(4).i32(7).compact(3).compact(3);
    EXPECT_EQ(out.bytes(), expected.bytes());

    // A plain event is left to the caller; an object of another class too.
    UAIEvent plain;
    Writer nothing;
    // False tells the caller that the hook did not handle the object, and the writer must then
    // still be empty so that the caller can write its own form.
    EXPECT_FALSE(serializeAIEvents(&plain, writer, nothing));
    EXPECT_FALSE(serializeAIEvents(&actor, writer, nothing));
    EXPECT_TRUE(nothing.bytes().empty());
}

TEST(AIEventStoredForm, TheSaveHookWritesTypesAndSenders) {
    UAIEventType type;
    UAISenderEvent sender;
    PackageWriter writer{Name("Saved")};
    writer.addExport(&type, nullptr);   // 1
    writer.addExport(&sender, nullptr); // 2
    type.eventName = Name("Noise");
    // The value that the hash test expects for this name, set by hand because the hook is only
    // asked to store the field.
    type.nameHash = 0xC24DD7DFu;
    type.senders = &sender;
    sender.type = &type;
    sender.score = 9.0f; // not stored
    // Only the first and last of the sixteen slots are filled, so a history written short or in
    // another order does not match.
    sender.emissionHistory[0] = {1.0f, 2.0f, 3.0f, 4.0f};
    sender.emissionHistory[15] = {-1.0f, 0.5f, 0.25f, 0.0f};
    sender.emissionCurrent = {0.0f, 6.0f, 7.0f, 8.0f};
    Writer typeOut;
    ASSERT_TRUE(serializeAIEvents(&type, writer, typeOut));
    PackageBytes typeBytes;
    // After the name and hash come three references; the senders list is export 2 and the other
    // two are null, stored as 0.
    typeBytes.compact(writer.nameIndex(Name("Noise"))).u32(0xC24DD7DFu).compact(2).compact(0).compact(0);
    EXPECT_EQ(typeOut.bytes(), typeBytes.bytes());

    Writer senderOut;
    ASSERT_TRUE(serializeAIEvents(&sender, writer, senderOut));
    PackageBytes senderBytes;
    senderBytes.compact(1).compact(0).i32(0).compact(0);
    senderBytes.f32(1).f32(2).f32(3).f32(4);
    // The fourteen untouched slots are written as zeros, so the history takes 16 * 16 = 256 bytes
    // whatever it holds, and the current emission follows it.
    for (int slot = 1; slot < 15; ++slot)
        senderBytes.f32(0).f32(0).f32(0).f32(0);
    senderBytes.f32(-1).f32(0.5f).f32(0.25f).f32(0);
    senderBytes.f32(0).f32(6).f32(7).f32(8);
    EXPECT_EQ(senderOut.bytes(), senderBytes.bytes());
}

TEST(AIEventStoredForm, TheSaveWalkReportsReferencesInOrder) {
    UAIReceiverEvent receiver;
    UAIEventType type;
    UObject actor;
    UObject last;
    receiver.type = &type;
    receiver.actor = &actor;
    receiver.lastActor = &last;
    // A ring of one event links to itself in both directions.
    receiver.ringNext = receiver.ringPrev = &receiver;
    std::vector<UObject*> seen;
    EXPECT_TRUE(collectAIEventReferences(&receiver, [&](UObject* o) { seen.push_back(o); }));
    // The null is the unset next link: empty references are reported too, and the receiver appears
    // twice, once for each ring link.
    EXPECT_EQ(seen, (std::vector<UObject*>{&type, &actor, nullptr, &last, &receiver, &receiver}));
    EXPECT_FALSE(collectAIEventReferences(&actor, [&](UObject* o) { seen.push_back(o); }));
    // Calling an empty std::function throws this, so the walk uses its callback without testing it
    // first.
    EXPECT_THROW(collectAIEventReferences(&receiver, {}), std::bad_function_call);
}

// A package with two plain exports (1 and 2) to refer to.
struct StoredPackage {
    StoredPackage() {
        PackageLayout p;
        // Stored names are indices into the package's own name table, so the index is kept for the
        // bytes written by hand.
        heard = p.name("Heard");
        p.addExport(0, "Light");
        p.addExport(1, "Other");
        linker = loadPackageFile(Name("Stored"), packages.write("Stored.q", p), false);
    }
    test::PackageFixture packages;
    Linker* linker = nullptr;
    int32_t heard = 0;
};

TEST(AIEventStoredForm, AStoredManagerReadsWithItsSlotReducedAndNoCycleInProgress) {
    StoredPackage stored;
    ASSERT_NE(stored.linker, nullptr);
    PackageBytes b;
    // Level and cursor refer to objects of other classes: both read as null.
    b.compact(1).i32(1).i32(4).i32(99).compact(2);
    // The one filled bucket refers to the first plain export, which is not an event type, so it
    // reads as null as well.
    for (int i = 0; i < kEventBuckets; ++i)
        b.compact(i == 123 ? 1 : 0);
    UEventManager manager;
    PackageReader reader(b.bytes().data(), b.bytes().size());
    manager.serialize(reader, *stored.linker);
    // Ending exactly at the last byte shows that every bucket was read and nothing beyond.
    EXPECT_EQ(reader.tell(), b.size());
    EXPECT_EQ(manager.level, nullptr);
    // The stored depth was 1, but a load starts outside any cycle.
    EXPECT_EQ(manager.cycleDepth, 0);
    EXPECT_EQ(manager.removedCount, 4);
    // 99 is 6 * 16 + 3, so the slot becomes 3 and stays inside the sixteen-entry history.
    EXPECT_EQ(manager.historySlot, 99 & 15);
    EXPECT_EQ(manager.receiverCursor, nullptr);
    EXPECT_EQ(manager.buckets[123], nullptr);

    // Loaded, it compacts: a manager saved from inside a cycle (depth 1) would otherwise never do so.
    UAIReceiverEvent gone;
    UAIEventType type;
    // Clears the 4 that was read, so that the count checked after compacting comes from this one
    // removal.
    manager.removedCount = 0;
    gone.type = &type;
    gone.ringNext = gone.ringPrev = &gone;
    // The event is the only one in its ring, so compacting must empty the list rather than move
    // its head to the next event.
    type.receivers = &gone;
    manager.buckets[5] = &type;
    // The cursor rests on the event about to go, and compacting must not leave it there.
    manager.receiverCursor = &gone;
    manager.markRemoved(&gone);
    manager.compact();
    EXPECT_EQ(manager.removedCount, 0);
    EXPECT_EQ(type.receivers, nullptr);
    EXPECT_EQ(manager.receiverCursor, nullptr);
    // The event is marked as killed, not freed; here it is a local variable.
    EXPECT_NE(gone.pendingKill, 0);
}

TEST(AIEventStoredForm, AStoredReceiverReadsBackItsFields) {
    StoredPackage stored;
    ASSERT_NE(stored.linker, nullptr);
    const int32_t heard = stored.heard;
    PackageBytes b;
    // Type and next refer to plain exports, which are not events, and read as null. The actor may
    // be an object of another class, so export 2 is kept there.
    b.compact(1).compact(2).i32(1).compact(2);
    b.compact(heard).compact(0).i32(1).u8(2).i32(1).i32(0).i32(1).i32(0).i32(1).f32(3.5f).compact(1).i32(99);
    // The ring's next link names a plain export and the previous one is null.
    b.compact(2).compact(0);
    UAIReceiverEvent receiver;
    PackageReader reader(b.bytes().data(), b.bytes().size());
    receiver.serialize(reader, *stored.linker);
    EXPECT_EQ(reader.tell(), b.size());
    EXPECT_EQ(receiver.type, nullptr); // not an event type
    EXPECT_EQ(receiver.actor, stored.linker->objectAt(2));
    EXPECT_EQ(receiver.removed, 1);
    EXPECT_EQ(receiver.next, nullptr);
    EXPECT_EQ(receiver.callbackName, Name("Heard"));
    EXPECT_EQ(receiver.notifyPending, 1);
    EXPECT_EQ(receiver.notifyState, 2);
    EXPECT_EQ(receiver.checkLighting, 1);
    EXPECT_EQ(receiver.checkCylinder, 1);
    EXPECT_EQ(receiver.notified, 1);
    EXPECT_EQ(receiver.lastScore, 3.5f);
    EXPECT_EQ(receiver.lastActor, stored.linker->objectAt(1));
    EXPECT_EQ(receiver.historySlot, 3);
    EXPECT_EQ(receiver.ringNext, nullptr);

    // Cut short, the reader throws rather than read past the data.
    PackageReader shortReader(b.bytes().data(), b.bytes().size() - 1);
    UAIReceiverEvent cut;
    // The missing byte is the whole of the last reference, a compact 0, so the fields before it
    // are read before the throw.
    EXPECT_THROW(cut.serialize(shortReader, *stored.linker), std::runtime_error);
}

} // namespace
} // namespace hv
