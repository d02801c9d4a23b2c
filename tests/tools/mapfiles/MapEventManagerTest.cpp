// A map whose LevelInfo holds an AI event manager: the stored forms of the manager, its types and its
// events as a standard-library reader of the file sees them, and the manager read back from the file.
#include "MapFixture.h"

#include "ai/AIEvents.h"
#include "mapfiles/MapWriter.h"
#include "package/ExportObjects.h"
#include "package/resources/ULevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace hv::test {
namespace {

// Objects are described by name, not by address. That lets the lines of the saved manager equal
// those of its reloaded copy, whose objects are different ones.
std::string ref(const UObject* object) {
    return object != nullptr ? object->name.str() : "None";
}

// %g keeps six significant digits and drops trailing zeros, so 0.5 prints as 0.5 and 800 as 800.
// The reader has to format its numbers the same way for the lines to match.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string emission(const Emission& e) {
    return number(e.visual) + "," + number(e.volume) + "," + number(e.radius) + "," + number(e.smell);
}

// The fields that sender and receiver events share. The leading space lets the result follow the
// event's name directly.
std::string eventFields(const UAIEvent& event) {
    return " type=" + ref(event.type) + " actor=" + ref(event.actor) + " removed=" + std::to_string(event.removed) +
           " next=" + ref(event.next);
}

// An object from a reopened file may not have its data yet, so describe calls this on each object
// before it reads the fields or follows its next pointer.
void load(UObject* object) {
    preloadObject(object);
    flushLoadQueue();
}

// The manager and everything reachable from its buckets, in the reader's line format, sorted.
std::vector<std::string> describe(UEventManager& manager) {
    load(&manager);
    std::vector<std::string> lines;
    std::string buckets;
    // Lists the buckets in use as index and first type, such as 3:TypeA,7:TypeB, so a type that
    // comes back in another bucket shows up as a difference.
    for (size_t b = 0; b < manager.buckets.size(); ++b)
        if (manager.buckets[b] != nullptr)
            buckets += (buckets.empty() ? "" : ",") + std::to_string(b) + ":" + ref(manager.buckets[b]);
    lines.push_back("EventManager " + ref(&manager) + " level=" + ref(manager.level) +
                    " depth=" + std::to_string(manager.cycleDepth) + " removed=" + std::to_string(manager.removedCount) +
                    " slot=" + std::to_string(manager.historySlot) + " cursor=" + ref(manager.receiverCursor) +
                    " buckets=" + buckets);
    for (UAIEventType* type : manager.buckets)
        for (; type != nullptr; type = type->next) {
            load(type);
            char hash[16];
            std::snprintf(hash, sizeof hash, "%08x", type->nameHash);
            lines.push_back("AIEventType " + ref(type) + " name=" + type->eventName.str() + " hash=" + hash +
                            " senders=" + ref(type->senders) + " receivers=" + ref(type->receivers) +
                            " next=" + ref(type->next));
            for (UAIEvent* event = type->senders; event != nullptr; event = event->next) {
                load(event);
                auto* sender = dynamic_cast<UAISenderEvent*>(event);
                std::string history;
                for (size_t slot = 0; slot < sender->emissionHistory.size(); ++slot) {
                    const Emission& e = sender->emissionHistory[slot];
                    // A slot is left out when all four values are zero. The slot number is written
                    // in front of the others, so an emission stored in the wrong slot is noticed.
                    if (e.visual != 0 || e.volume != 0 || e.radius != 0 || e.smell != 0)
                        history += (history.empty() ? "" : ";") + std::to_string(slot) + ":" + emission(e);
                }
                lines.push_back("AISenderEvent " + ref(sender) + eventFields(*sender) + " history=" + history +
                                " current=" + emission(sender->emissionCurrent));
            }
            for (UAIEvent* event = type->receivers; event != nullptr; event = event->next) {
                load(event);
                auto* r = dynamic_cast<UAIReceiverEvent*>(event);
                // The four check flags are printed without separators in the order lighting,
                // direction, cylinder, line of sight: 1010 means that lighting and cylinder are
                // set.
                lines.push_back("AIReceiverEvent " + ref(r) + eventFields(*r) + " callback=" + r->callbackName.str() +
                                " score=" + r->scoreFunctionName.str() + " pending=" + std::to_string(r->notifyPending) +
                                " state=" + std::to_string(r->notifyState) + " checks=" +
                                std::to_string(r->checkLighting) + std::to_string(r->checkDirection) +
                                std::to_string(r->checkCylinder) + std::to_string(r->checkLineOfSight) +
                                " notified=" + std::to_string(r->notified) + " lastScore=" + number(r->lastScore) +
                                " lastActor=" + ref(r->lastActor) + " slot=" + std::to_string(r->historySlot) +
                                " ringNext=" + ref(r->ringNext) + " ringPrev=" + ref(r->ringPrev));
            }
        }
    // Sorting makes the comparison independent of the order in which the buckets are walked. The
    // order within a chain is still tested through the next= names.
    std::sort(lines.begin(), lines.end());
    return lines;
}

class MapEventManager : public MapFixture {};

TEST_F(MapEventManager, TheManagerAndItsEventsAreStoredAndReadBack) {
    ULevel* level = makeLevel("Work");
    UObject* info = level->actors[0];
    UObject* start = level->actors[2];
    UObject* light = addActor(level, "Light");
    UObject* pawn = addActor(level, "Pawn");
    auto* manager = dynamic_cast<UEventManager*>(make("EventManager", level->outermost()));
    ASSERT_NE(manager, nullptr);
    manager->level = level;
    manager->historySlot = 5;
    setReference(info, "EventManager", manager);

    const Name noise("Noise");
    UAIReceiverEvent* heard = manager->setReceiver(pawn, noise, Name("Heard"), Name("Loudness"), true, false, true, false);
    ASSERT_NE(heard, nullptr);
    manager->setReceiver(light, noise, Name(), Name(), false, true, false, true);
    manager->setReceiver(start, Name("Glow"), Name(), Name(), true, true, true, true);
    // Marks the receiver as removed but leaves it in its list, which is why the count of 10 below
    // still includes it.
    manager->clearReceiver(light, noise); // stored removed, with the count
    manager->emit(light, noise, kEmissionAudio, false, 0.5f, 800.0f);
    manager->emit(start, noise, kEmissionVisual, true, 1.0f, 0.0f);
    manager->emit(pawn, Name("Stench"), kEmissionSmell, false, 0.25f, 0.0f);
    // The second emission of start goes to another history slot but reuses its sender, so four
    // emissions make three senders.
    manager->historySlot = 9;
    manager->emit(start, noise, kEmissionVisual, true, 2.0f, 0.0f);
    // Values other than zero, so that a field lost on the way through the file cannot pass as a
    // default.
    heard->notified = 1;
    heard->notifyState = 3;
    heard->lastScore = 2.5f;
    heard->lastActor = light;
    heard->historySlot = 7;
    EXPECT_EQ(describe(*manager).size(), 10u); // manager, 3 types, 3 senders, 3 receivers

    const std::filesystem::path saved = dir.path() / "Docks.hv";
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, saved, &error)) << error;
    // Saving compacts first: the removed receiver is not stored.
    const std::vector<std::string> original = describe(*manager);
    EXPECT_EQ(original.size(), 9u);
    EXPECT_EQ(manager->removedCount, 0);

    // Without a working python3 just the comparison with the outside reader is skipped. Reading
    // the file back below runs either way.
    if (std::system("python3 -c '' 2> /dev/null") == 0) {
        std::vector<std::string> read = readerLines("ai_event_forms.py", saved);
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, original);
    }

    ULevel* reopened = reopen(saved);
    ASSERT_NE(reopened, nullptr);
    auto* loaded = dynamic_cast<UEventManager*>(reference(reopened->actors[0], "EventManager"));
    ASSERT_NE(loaded, nullptr);
    // Makes sure that the manager came from the file. If the live one were returned, the
    // comparison below would hold without proving anything.
    EXPECT_NE(loaded, manager);
    EXPECT_EQ(loaded->level, reopened);
    EXPECT_EQ(describe(*loaded), original);
}

} // namespace
} // namespace hv::test
