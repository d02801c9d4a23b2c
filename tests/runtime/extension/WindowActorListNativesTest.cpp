/*
 * Checks the natives 1497, 1498 and 1499, which add, drop and look up actors in a pawn's
 * reference-counted "actorList". The calls run on a window, and the pawn they act on is the one
 * stored in the root's parentPawn, so creating a pawn through the fixture also makes it current.
 * Results are read straight from the pawn's memory, which lets a test corrupt the count or look at
 * slots beyond it.
 */
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "extension/UWindow.h"
#include "package/ObjectLookup.h"
#include "runtime/extension/WindowNativesFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace pp = offsets::PlayerPawnExt;

// A player pawn whose list holds three actors (its class declares its own "actorList"), under the root.
class WindowActorListNatives : public test::WindowNativesFixture {
protected:
    WindowActorListNatives() {
        engineClasses().playerPawnExt = test::scriptClass("Extension.PlayerPawnExt");
        // The subclass declares "actorList" again with three entries, so a fourth distinct actor
        // is enough to overflow it.
        pawnClass = test::ClassBuilder("SmallListPawn", test::scriptClass("Extension.PlayerPawnExt"))
                        .structProperty("actorList", test::scriptStruct("ActorReference"))
                        .dim(3)
                        .build();
        pawn = newPawn(pawnClass, "Player");
        window = placed(root, 0, 0, 10, 10);
        for (int i = 0; i < 5; ++i)
            actors.push_back(test::makeScriptObject("Engine.Actor", "Actor" + std::to_string(i)));
    }
    // engineClasses() outlives the fixture, so the class pointer is cleared for the tests that
    // follow.
    ~WindowActorListNatives() override { engineClasses().playerPawnExt = nullptr; }

    // Makes the new pawn current by writing it to the root, but leaves the field pawn alone.
    // count() and entry() read that field, so a caller that wants them to follow must assign the
    // result to it.
    UObject* newPawn(UClass* cls, const char* name) {
        UObject* made = newObject(cls, test::package("Test"), Name(name), 0);
        setScriptValueAt(*root, offsets::RootWindow::parentPawn, made);
        return made;
    }
    void add(UObject* actor) { runVoid(window, 1497, {test::objectArg(actor)}); }
    void drop(UObject* actor) { runVoid(window, 1498, {test::objectArg(actor)}); }
    bool has(UObject* actor) { return run<uint32_t>(window, 1499, {test::objectArg(actor)}) != 0; }
    int32_t count() { return scriptValueAt<int32_t>(*pawn, pp::actorCount); }
    // Entry i as "name:refCount".
    std::string entry(int i) {
        const UStruct* element = test::scriptStruct("ActorReference");
        // The index is not checked against the count, so a vacated slot can be read too; it shows
        // as "None:0".
        const uint8_t* at = pawn->propertyValue(Name("actorList"), i);
        UObject* actor = nullptr;
        int32_t refs = 0;
        std::memcpy(&actor, at + element->findProperty(Name("Actor"))->offset, sizeof actor);
        std::memcpy(&refs, at + element->findProperty(Name("RefCount"))->offset, sizeof refs);
        return test::WindowFixture::nameOf(actor) + ":" + std::to_string(refs);
    }
    std::vector<std::string> entries() { return {entry(0), entry(1), entry(2)}; }

    UClass* pawnClass = nullptr;
    UObject* pawn = nullptr;
    UWindow* window = nullptr;
    std::vector<UObject*> actors;
};

TEST_F(WindowActorListNatives, AFullListForgetsItsOldestEntry) {
    // Guards the setup: the lookup by name must find the subclass's three-entry list, or the
    // fourth add would not overflow.
    ASSERT_EQ(pawnClass->findProperty(Name("actorList"))->arrayDim, 3);
    // Three adds fill the list with Actor0 to Actor2. The fourth pushes Actor0 out, moves the
    // others down one slot and puts Actor3 last, so the count stays at 3.
    for (int i = 0; i < 4; ++i)
        add(actors[i]);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Actor1:1", "Actor2:1", "Actor3:1"}));
    EXPECT_FALSE(has(actors[0]));
    EXPECT_TRUE(has(actors[3]));
}

TEST_F(WindowActorListNatives, ReferencesAreCountedAndDroppedEntriesCloseUp) {
    add(actors[0]);
    add(actors[1]);
    // The second add raises Actor1 to two references instead of taking a new slot; the drop after
    // it leaves one, so the entry survives.
    add(actors[1]);
    drop(actors[1]);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Actor0:1", "Actor1:1", "None:0"}));
    // This was Actor0's last reference: the entry goes, Actor1 moves from slot 1 to slot 0, and
    // the freed slot is cleared.
    drop(actors[0]);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Actor1:1", "None:0", "None:0"}));
    EXPECT_EQ(count(), 1);
    drop(actors[4]); // not there: nothing
    add(nullptr);
    EXPECT_EQ(count(), 1);
    // A destroyed actor is not referenced, even while it is in the list.
    actors[1]->pendingKill = 1;
    EXPECT_FALSE(has(actors[1]));
    EXPECT_FALSE(run<uint32_t>(thing, 1499, {test::objectArg(actors[1])}));
}

TEST_F(WindowActorListNatives, ACountOutsideTheListOrAnotherPawnIsIgnored) {
    add(actors[0]);
    // One count below the list and one above its three entries. With either, add and drop must
    // leave both the count and slot 0 untouched.
    for (int32_t bad : {-1, 7}) {
        setScriptValueAt(*pawn, pp::actorCount, bad);
        add(actors[1]);
        drop(actors[0]);
        EXPECT_FALSE(has(actors[0]));
        EXPECT_EQ(count(), bad);
        EXPECT_EQ(entry(0), "Actor0:1");
    }
    // A list of no entries.
    UClass* empty = test::ClassBuilder("EmptyListPawn", test::scriptClass("Extension.PlayerPawnExt"))
                        .structProperty("actorList", test::scriptStruct("ActorReference"))
                        .build();
    // Set on the built class before the pawn is made, so the natives meet a list with a dimension
    // of 0.
    empty->findProperty(Name("actorList"))->arrayDim = 0;
    pawn = newPawn(empty, "Empty");
    add(actors[0]);
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(has(actors[0]));
    // A pawn that is no PlayerPawnExt.
    UObject* other = newPawn(test::scriptClass("Engine.PlayerPawn"), "Other");
    add(actors[0]);
    EXPECT_EQ(scriptValueAt<int32_t>(*other, pp::actorCount), 0);
}

} // namespace
} // namespace hv::extension
