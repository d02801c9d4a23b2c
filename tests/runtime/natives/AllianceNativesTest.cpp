// Scripted pawns' alliances, hostility tests and carcass memory, and what the game's registrar fills.
#include "runtime/natives/GameNativeFixture.h"
#include "runtime/vm/ScriptTest.h"

#include "core/Name.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "natives/game/GameNatives.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <cstring>

namespace hv {
namespace {

using test::Bytecode;
using GameAlliances = test::GameNativeFixture;

// Writes alliance entries, flags and health straight into pawns' property memory, then runs
// numbered natives on those pawns and compares the answers. An attitude is 0 for friendly, 1 for
// neutral and 2 for hostile: 2106 gives it for an alliance name, 2107 for another actor, and 2105
// answers yes or no for a possible target. 2109 stores carcass names and 2108 looks them up. The
// pawn attitude test clears a class in the shared engineClasses cache and must put it back before
// its later cases; the last test only reads the native table.
struct Entry {
    const char* name;
    float level;
    float agitation;
};

// Writes AlliancesEx[i] through the class's own layout.
void setEntry(UObject* pawn, int32_t i, const Entry& entry) {
    const UProperty* entries = pawn->objectClass->findProperty(Name("AlliancesEx"));
    // A failed ASSERT returns from this helper alone, so the calling test would carry on with the
    // entry unwritten.
    ASSERT_NE(entries, nullptr);
    // The index is not checked: i must stay below the length of the array, or the copies land in
    // the memory after it.
    uint8_t* element = pawn->propertyBlock + entries->offset + i * entries->elementSize();
    const UStruct* type = entries->structType;
    const Name name(entry.name);
    std::memcpy(element + type->findProperty(Name("AllianceName"))->offset, &name, sizeof name);
    std::memcpy(element + type->findProperty(Name("AllianceLevel"))->offset, &entry.level, sizeof(float));
    std::memcpy(element + type->findProperty(Name("AgitationLevel"))->offset, &entry.agitation,
                sizeof(float));
}

void setFlags(UObject* pawn, bool likesNeutral, bool reverse) {
    // Each flag is stored as a whole 32-bit word of 0 or 1, so anything else kept in that word is
    // overwritten.
    setScriptValueAt<uint32_t>(*pawn, offsets::ScriptedPawn::bLikesNeutral, likesNeutral);
    setScriptValueAt<uint32_t>(*pawn, offsets::ScriptedPawn::bReverseAlliances, reverse);
}

void setAlliance(UObject* pawn, const char* alliance) {
    setScriptValueAt(*pawn, offsets::Pawn::Alliance, Name(alliance));
}

TEST_F(GameAlliances, TheFirstMatchingEntryAndTheFlagsDecideTheAttitude) {
    struct Row {
        std::vector<Entry> entries;
        bool likesNeutral;
        bool reverse;
        uint8_t expected;
    };
    // A level above 0 is friendly, 0 neutral and below 0 hostile, but agitation of 1 or more makes
    // the entry hostile: level 0.5 gives 0 at agitation 0.99 and 2 at 1.0. Likes-neutral turns a 1
    // into 0 before reverse swaps 0 and 2, so both flags without an entry give 2. In the last row
    // Other is passed over, Gang at −1 decides, and the later Gang at 1 has no say.
    const Row rows[] = {
        {{}, false, false, 1},
        {{}, true, false, 0},
        {{}, true, true, 2},
        {{}, false, true, 1},
        {{{"Gang", 0.5f, 1.0f}}, false, false, 2},
        {{{"Gang", 0.5f, 0.99f}}, false, false, 0},
        {{{"Gang", 0.5f, 1.0f}}, false, true, 0},
        {{{"Gang", 0.5f, 0.99f}}, false, true, 2},
        {{{"Gang", -0.1f, 0.0f}}, false, false, 2},
        {{{"Gang", 0.0f, 0.0f}}, false, false, 1},
        {{{"Gang", 0.0f, 0.0f}}, true, false, 0},
        {{{"Other", -1.0f, 0.0f}}, false, false, 1},
        {{{"Gang", 0.5f, 0.0f}, {"Gang", -1.0f, 0.0f}}, false, false, 0},
        {{{"Other", 1.0f, 0.0f}, {"Gang", -1.0f, 0.0f}, {"Gang", 1.0f, 0.0f}}, false, false, 2},
    };
    for (size_t r = 0; r < std::size(rows); ++r) {
        // A new pawn for every row, since setEntry never clears the entries that a longer earlier
        // row would leave behind.
        UObject* pawn = make("Halvan.ScriptedPawn");
        for (size_t i = 0; i < rows[r].entries.size(); ++i)
            setEntry(pawn, static_cast<int32_t>(i), rows[r].entries[i]);
        setFlags(pawn, rows[r].likesNeutral, rows[r].reverse);
        EXPECT_EQ(allianceAttitude(*pawn, Name("Gang")), rows[r].expected) << "row " << r;
        // 0xEE is no attitude, so a native that failed to write its result would show up.
        uint8_t byNative = 0xEE;
        call(pawn, 2106, Bytecode().nameConst(Name("Gang")).end(), &byNative);
        EXPECT_EQ(byNative, rows[r].expected) << "row " << r;
    }
}

TEST_F(GameAlliances, EntriesAreReadOnlyFromAStructArray) {
    test::ClassBuilder flat("FlatPawn", test::scriptClass("Halvan.ScriptedPawn"));
    UClass* cls = flat.build();
    // The entries of a subclass that declares AlliancesEx as an int instead are not read.
    test::ClassBuilder odd("OddPawn", test::scriptClass("Engine.Pawn"));
    // The name matches and the property has several elements, so only the element type tells it
    // apart from the real entries.
    odd.intProperty("AlliancesEx").dim(4);
    UClass* oddClass = odd.build();
    UObject* pawn = test::instantiate(cls, "Flat");
    setEntry(pawn, 0, {"Gang", -1.0f, 0.0f});
    EXPECT_EQ(allianceAttitude(*pawn, Name("Gang")), 2) << "inherited entries count";
    UObject* oddPawn = test::instantiate(oddClass, "Odd");
    test::valueOf<int32_t>(oddPawn, "AlliancesEx") = -1;
    // Neutral is the answer for a pawn without any entry, so the −1 was not taken for a hostile
    // level.
    EXPECT_EQ(allianceAttitude(*oddPawn, Name("Gang")), 1);
}

TEST_F(GameAlliances, PawnAttitudeTakesAHostileOtherFirst) {
    UObject* self = make("Halvan.ScriptedPawn");
    UObject* other = make("Halvan.ScriptedPawn");
    setAlliance(self, "Police");
    setAlliance(other, "Gang");
    // The two views disagree on purpose: Self is friendly to Gang while the other is hostile to
    // Police, so the result tells whose view was used.
    setEntry(self, 0, {"Gang", 1.0f, 0.0f});
    setEntry(other, 0, {"Police", -1.0f, 0.0f});

    uint8_t attitude = 0xEE;
    call(self, 2107, Bytecode().none().end(), &attitude);
    // No other actor at all gives neutral.
    EXPECT_EQ(attitude, 1);
    call(self, 2107, Bytecode().objectConst(other).end(), &attitude);
    EXPECT_EQ(attitude, 2) << "other finds Self hostile";

    setEntry(other, 0, {"Police", 1.0f, 0.0f});
    call(self, 2107, Bytecode().objectConst(other).end(), &attitude);
    EXPECT_EQ(attitude, 0) << "Self's own view";

    setEntry(other, 0, {"Police", -1.0f, 0.0f});
    // The cache is shared state that decides whether the other counts as a scripted pawn; with it
    // empty, Self's friendly entry gives 0 although the other is hostile again.
    engineClasses().scriptedPawn = nullptr;
    call(self, 2107, Bytecode().objectConst(other).end(), &attitude);
    EXPECT_EQ(attitude, 0) << "without ScriptedPawn in the cache other's view is not asked";

    // A plain pawn has no view of its own; an actor that is no pawn has no alliance.
    engineClasses().scriptedPawn = test::scriptClass("Halvan.ScriptedPawn");
    UObject* plain = make("Engine.Pawn");
    setAlliance(plain, "Gang");
    call(self, 2107, Bytecode().objectConst(plain).end(), &attitude);
    EXPECT_EQ(attitude, 0);
    // Slot 1 keeps the Gang entry in slot 0. The name None is matched like any other, so this
    // entry sets the attitude to actors that have no alliance.
    setEntry(self, 1, {"None", -1.0f, 0.0f});
    call(self, 2107, Bytecode().objectConst(make("Engine.Actor")).end(), &attitude);
    EXPECT_EQ(attitude, 2) << "an actor's alliance is None";
}

TEST_F(GameAlliances, HostileTargetsAreLiveDetectableUnignoredPawns) {
    test::ClassBuilder builder("SensedPawn", test::scriptClass("Halvan.ScriptedPawn"));
    builder.boolProperty("bDetectable").boolProperty("bIgnore");
    UClass* sensed = builder.build();
    UObject* self = make("Halvan.ScriptedPawn");
    setAlliance(self, "Police");
    setEntry(self, 0, {"Gang", -1.0f, 0.0f});
    setEntry(self, 1, {"Friends", 1.0f, 0.0f});

    // Makes a target that passes every condition except perhaps the alliance one, so that each
    // case below can spoil a single condition and blame the result on it.
    auto target = [&](const char* alliance) {
        // The counter lives across calls and gives each target its own object name.
        static int made = 0;
        UObject* other = test::instantiate(sensed, "Target" + std::to_string(made++));
        setAlliance(other, alliance);
        setScriptValueAt<uint32_t>(*other, offsets::Actor::bIsPawn, 1);
        setScriptValueAt<int32_t>(*other, offsets::Pawn::Health, 100);
        test::valueOf<uint32_t>(other, "bDetectable") = 1;
        return other;
    };
    // The rest holds the optional alliance-check argument; left empty, the parameters end after
    // the object and the check is on.
    auto hostile = [&](UObject* other, const Bytecode& rest = Bytecode()) {
        return callWord(self, 2105, Bytecode().objectConst(other).append(rest).end());
    };

    EXPECT_EQ(hostile(target("Gang")), 1u);
    EXPECT_EQ(hostile(target("Friends")), 0u);
    EXPECT_EQ(hostile(target("Friends"), Bytecode().boolConst(false)), 1u) << "no alliance check";
    EXPECT_EQ(hostile(nullptr), 0u);
    EXPECT_EQ(hostile(self), 0u);

    UObject* dead = target("Gang");
    setScriptValueAt<int32_t>(*dead, offsets::Pawn::Health, 0);
    // With the alliance check off a living target would give 1, so health is tested either way.
    EXPECT_EQ(hostile(dead, Bytecode().boolConst(false)), 0u);
    UObject* notPawn = target("Gang");
    setScriptValueAt<uint32_t>(*notPawn, offsets::Actor::bIsPawn, 0);
    EXPECT_EQ(hostile(notPawn), 0u);
    UObject* dying = target("Gang");
    // The script flag bDeleteMe and the object's own pendingKill are separate marks, and either
    // one alone rules the target out.
    setScriptValueAt<uint32_t>(*dying, offsets::Actor::bDeleteMe, 1);
    EXPECT_EQ(hostile(dying), 0u);
    UObject* deleted = target("Gang");
    deleted->pendingKill = 1;
    EXPECT_EQ(hostile(deleted), 0u);

    UObject* ignored = target("Gang");
    test::valueOf<uint32_t>(ignored, "bIgnore") = 1;
    // The check is off here too, so being ignored outweighs the setting that accepts even friends.
    EXPECT_EQ(hostile(ignored, Bytecode().boolConst(false)), 0u);
    UObject* hidden = target("Gang");
    test::valueOf<uint32_t>(hidden, "bDetectable") = 0;
    EXPECT_EQ(hostile(hidden), 0u);
    EXPECT_EQ(hostile(hidden, Bytecode().boolConst(false)), 0u);

    // Another scripted pawn that finds Self hostile is hostile, whatever Self thinks of it.
    UObject* bare = make("Halvan.ScriptedPawn");
    setAlliance(bare, "Friends");
    setScriptValueAt<uint32_t>(*bare, offsets::Actor::bIsPawn, 1);
    setScriptValueAt<int32_t>(*bare, offsets::Pawn::Health, 1);
    test::valueOf<uint32_t>(bare, "bDetectable") = 1;
    // Self is friendly to Friends and this pawn has no entry yet, so neither side is hostile.
    EXPECT_EQ(hostile(bare), 0u);
    EXPECT_EQ(hostile(bare, Bytecode().boolConst(false)), 1u);
    // The level 0.5 alone would be friendly; it is the agitation of 1.0 that makes this pawn
    // hostile to Police, Self's alliance.
    setEntry(bare, 0, {"Police", 0.5f, 1.0f});
    EXPECT_EQ(hostile(bare), 1u) << "it finds Self hostile";
}

TEST_F(GameAlliances, CarcassMemoryKeepsFourDistinctNamesWithinItsSlots) {
    UObject* pawn = make("Halvan.ScriptedPawn");
    auto count = [&] { return scriptValueAt<int32_t>(*pawn, offsets::ScriptedPawn::NumCarcasses); };
    // Names lie one after another from the Carcasses offset, so the stride is the size of a Name.
    auto carcass = [&](int i) {
        return scriptValueAt<Name>(*pawn, offsets::ScriptedPawn::Carcasses + i * sizeof(Name));
    };
    auto add = [&](const char* name) { call(pawn, 2109, Bytecode().nameConst(Name(name)).end(), nullptr); };
    auto has = [&](const char* name) { return callWord(pawn, 2108, Bytecode().nameConst(Name(name)).end()); };

    add("A");
    add("A");
    // Adding a name already held changes nothing, so the count stays 1.
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(has("A"), 1u);
    EXPECT_EQ(has("B"), 0u);
    // A is held already, so B, C and D fill slots 1 to 3 and E finds no room: it is dropped and no
    // older name makes way for it.
    for (const char* name : {"B", "C", "D", "E"})
        add(name);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(carcass(3), Name("D"));
    EXPECT_EQ(has("E"), 0u);

    // Stray counts a script wrote: a negative one stores at entry 0, one past the slots stores nothing
    // and reads only the four.
    setScriptValueAt<int32_t>(*pawn, offsets::ScriptedPawn::NumCarcasses, -3);
    // The lookup goes by the count, so a negative one finds nothing although A still lies in slot
    // 0.
    EXPECT_EQ(has("A"), 0u);
    add("X");
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(carcass(0), Name("X"));
    // Only slot 0 was overwritten; B, C and D are still in memory but lie beyond the count of 1.
    EXPECT_EQ(carcass(1), Name("B"));
    setScriptValueAt<int32_t>(*pawn, offsets::ScriptedPawn::NumCarcasses, 9);
    add("Y");
    EXPECT_EQ(count(), 9);
    // D sits in slot 3, the last one, which a count of 9 still reaches.
    EXPECT_EQ(has("D"), 1u);
    EXPECT_EQ(has("Y"), 0u);
}

TEST_F(GameAlliances, TheRegistrarFillsTheGameSlotsAndNoOthers) {
    // A native's number is its index in this table, and an empty slot is null.
    const auto& slots = vmGlobals().natives;
    EXPECT_EQ(slots[3031], &natives::nativeSkipParameters);
    EXPECT_EQ(slots[3035], &natives::nativeReturnEmptyString);
    EXPECT_EQ(slots[3094], &natives::nativeSaveSlotSizeKB);
    EXPECT_EQ(slots[1099], &natives::nativeVersionString);
    EXPECT_EQ(slots[2105], &natives::nativeIsHostileTarget);
    EXPECT_EQ(slots[3017], &natives::nativeUpdateParticles);
    // Three numbers share one handler, so a change to it affects all of them.
    for (const int32_t number : {2100, 2101, 2102})
        EXPECT_EQ(slots[number], &natives::nativeRebindConListItems) << number;
    for (const int32_t number : {2103, 2104, 3018, 3019})
        EXPECT_EQ(slots[number], nullptr) << number;
    // Both ends are included: 34 numbers that must stay empty.
    for (int32_t number = 3041; number <= 3074; ++number)
        EXPECT_EQ(slots[number], nullptr) << number;
}

} // namespace
} // namespace hv
