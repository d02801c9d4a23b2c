// What start-up registers: each registrar only the rows of its own tables, no number or key twice, and
// the registrars of the layers above the VM in their fixed order.
#include "natives/NativeTables.h"

#include "vm/startup/Runtime.h"
#include "vm/startup/LayerStartSteps.h"
#include "vm/VmGlobals.h"
#include "vm/system/NativeTable.h"
#include "vm/system/SystemNatives.h"

#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace hv {
namespace {

// The step the layer added at the stage; null when it added none.
void (*startStepOf(StartStage stage, UpperLayer layer))() {
    // The first match is returned, so if a layer had two steps at one stage only the earlier one
    // would be seen here.
    for (const LayerStartStep& step : layerStartSteps())
        if (step.stage == stage && step.layer == layer)
            return step.step;
    return nullptr;
}

// What the registry holds: the numbers with a native and the keys.
struct Registered {
    std::set<int32_t> numbers;
    // Spelled as the name records hold them; the tests compare them with the lower-case form that
    // foldedKey makes.
    std::set<std::string> keys;
};

// Takes a copy of the registry's state, so the result stays valid after the registry is emptied
// for the next registrar. It walks all slots and not just the numbers in the tables, so a stray
// registration shows up too.
Registered registered() {
    Registered out;
    for (int32_t i = 0; i < nativeSlotCount; ++i) {
        if (vmGlobals().natives[i] != nullptr)
            out.numbers.insert(i);
    }
    for (const auto& [key, native] : vmNameRecords().nativesByName)
        out.keys.insert(key);
    return out;
}

// Resets the whole of the VM globals and name records, not just the natives, so anything else a
// test has put there is lost. The slots are replaced by plain assignment, which is why
// nativeTableChanged() is called by hand straight after.
void emptyRegistry() {
    vmGlobals() = VmGlobals();
    nativeTableChanged();
    vmNameRecords() = VmNameRecords();
}

// What one registrar registers into an empty registry.
Registered registeredBy(void (*registrar)()) {
    // Emptying comes first so that the snapshot holds this registrar's work alone. Its rows stay
    // in the registry afterwards, until the next emptyRegistry().
    emptyRegistry();
    registrar();
    return registered();
}

// Builds the form the registry uses for its keys: class, dot, function, all in lower case, so a
// ConsoleCommand of Actor becomes "actor.consolecommand". The lambda takes unsigned char because
// std::tolower is undefined for negative values.
std::string foldedKey(const vm::NamedNative& row) {
    std::string key = std::string(row.className) + "." + row.functionName;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// Rows of tables, every number and key counted once per row.
struct Rows {
    // Vectors keep repeated entries, which is what allDifferent needs to find them; a set would
    // hide a number listed twice.
    std::vector<int32_t> numbers;
    std::vector<std::string> keys;
    // Only rows that have a function. These are what a registrar is expected to put into the
    // registry.
    std::set<int32_t> builtNumbers;
    std::set<std::string> builtKeys;

    void add(std::span<const vm::NumberedNative> table) {
        for (const vm::NumberedNative& row : table) {
            numbers.push_back(row.number);
            // A row without a function still claims its number, so it takes part in the check for
            // duplicates but is not expected to be registered.
            if (row.function != nullptr)
                builtNumbers.insert(row.number);
        }
    }
    void add(std::span<const vm::NamedNative> table) {
        for (const vm::NamedNative& row : table) {
            keys.push_back(foldedKey(row));
            if (row.function != nullptr)
                builtKeys.insert(foldedKey(row));
        }
    }
};

// A set drops repeats, so its size falls short when there are any: {1, 1, 2} gives 2 against 3. An
// empty list passes.
template <class T> bool allDifferent(const std::vector<T>& values) {
    return std::set<T>(values.begin(), values.end()).size() == values.size();
}

// An empty set is disjoint from every other, so a registrar that is absent passes the pairwise
// checks below.
template <class T> bool disjoint(const std::set<T>& a, const std::set<T>& b) {
    return std::none_of(a.begin(), a.end(), [&](const T& value) { return b.contains(value); });
}

TEST(NativeRegistration, TheActorAndLevelTablesHoldTheirNumbersAndKeysOnce) {
    // The exact sizes make a row that is added or dropped by accident fail here, even if its
    // number clashes with nothing.
    EXPECT_EQ(natives::actorNatives().size(), 49u);
    EXPECT_EQ(natives::actorNamedNatives().size(), 6u);
    EXPECT_EQ(natives::levelNatives().size(), 16u);
    EXPECT_EQ(natives::levelNamedNatives().size(), 14u);

    Rows all;
    // Numbered and named tables need separate loops: a braced list holds elements of one type, and
    // add() is overloaded on that type.
    for (auto table : {vm::operatorNatives(), vm::floatNatives(), vm::stringNatives(), vm::vectorNatives(),
                       vm::objectNatives(), natives::actorNatives(), natives::levelNatives(),
                       natives::animationNatives()})
        all.add(table);
    for (auto table : {vm::vectorNamedNatives(), vm::objectNamedNatives(), natives::actorNamedNatives(),
                       natives::levelNamedNatives()})
        all.add(table);
    EXPECT_TRUE(allDifferent(all.numbers));
    EXPECT_TRUE(allDifferent(all.keys));
    // Keys that differ only in their class stay apart.
    EXPECT_EQ(std::count(all.keys.begin(), all.keys.end(), "actor.consolecommand"), 1);
    EXPECT_EQ(std::count(all.keys.begin(), all.keys.end(), "playerpawn.consolecommand"), 1);
}

// Works out from the tables what each registrar should add, runs each one alone on an emptied
// registry, and then checks that a real start leaves exactly the union of them.
TEST(NativeRegistration, EachRegistrarRegistersItsBuiltRowsAndNoneRegistersWhatAnotherDoes) {
    Rows system;
    for (auto table : {vm::operatorNatives(), vm::floatNatives(), vm::stringNatives(), vm::vectorNatives(),
                       vm::objectNatives()})
        system.add(table);
    for (auto table : {vm::vectorNamedNatives(), vm::objectNamedNatives()})
        system.add(table);
    // One step registers the actor, level and animation tables together, so their rows are
    // gathered in one set. Numbers whose tables are not walked here are added by hand below and
    // must be kept in step with their registrars.
    Rows actor;
    for (auto table : {natives::actorNatives(), natives::levelNatives(), natives::animationNatives()})
        actor.add(table);
    for (auto table : {natives::actorNamedNatives(), natives::levelNamedNatives()})
        actor.add(table);
    // The AI's registrar runs in the actor chain, after the animation natives.
    for (const int32_t number : {700, 701, 705, 706, 707, 710, 711, 713, 714, 715, 716})
        actor.builtNumbers.insert(number);
    // So does the pawns' registrar, after the AI's.
    for (const int32_t number : {500, 502, 504, 506, 508, 510, 517, 518, 520, 521, 522, 523, 524, 525, 526, 527, 540, 708, 709,
                                 1004, 1020})
        actor.builtNumbers.insert(number);
    actor.builtKeys.insert("pawn.stopwaiting");
    // So does the pawn list's, with the sight, aim and hearing natives.
    for (const int32_t number : {514, 529, 530, 531, 533, 534})
        actor.builtNumbers.insert(number);
    actor.builtKeys.insert("pawn.clienthearsound");

    // The steps are looked up before anything is emptied or started. The natives layer has two,
    // told apart by their stage.
    void (*const registerActor)() = startStepOf(StartStage::BeforeScan, UpperLayer::Natives);
    void (*const registerExtension)() = startStepOf(StartStage::BeforeScan, UpperLayer::Extension);
    void (*const registerGame)() = startStepOf(StartStage::LastBeforeScan, UpperLayer::Natives);
    // Has to be an ASSERT: registeredBy calls the pointer, so going on with null would crash the
    // test program.
    ASSERT_NE(registerActor, nullptr) << "the natives layer installs its registrar";
    const Registered bySystem = registeredBy(&registerSystemNatives);
    const Registered byActor = registeredBy(registerActor);
    // The extension and game steps may be absent. An empty result then stands in, and the
    // comparisons below still hold.
    const Registered byExtension = registerExtension ? registeredBy(registerExtension) : Registered();
    const Registered byGame = registerGame ? registeredBy(registerGame) : Registered();

    // Fixed counts guard against a loss that the set comparison cannot see: a row whose function
    // became null would vanish from both the expected and the registered side.
    EXPECT_EQ(bySystem.numbers.size(), 154u);
    EXPECT_EQ(bySystem.keys.size(), 11u);
    EXPECT_EQ(bySystem.numbers, system.builtNumbers);
    EXPECT_EQ(bySystem.keys, system.builtKeys);
    // Equality works in both directions: a built row that was not registered fails, and so does a
    // registration that no table or list above accounts for.
    EXPECT_EQ(byActor.numbers, actor.builtNumbers);
    EXPECT_EQ(byActor.keys, actor.builtKeys);
    // Named outright for the same reason as the counts: the expected set is drawn from the tables,
    // so these must not be able to drop out of both sides unnoticed.
    for (const int32_t number : {256, 259, 260, 261, 263, 282, 293, 294, 301, 1010, 1012})
        EXPECT_TRUE(byActor.numbers.contains(number)) << number;

    const std::vector<const Registered*> registrars = {&bySystem, &byActor, &byExtension, &byGame};
    // Starting j at i + 1 compares each pair once, six pairs for the four registrars.
    for (size_t i = 0; i < registrars.size(); ++i) {
        for (size_t j = i + 1; j < registrars.size(); ++j) {
            EXPECT_TRUE(disjoint(registrars[i]->numbers, registrars[j]->numbers)) << i << " and " << j;
            EXPECT_TRUE(disjoint(registrars[i]->keys, registrars[j]->keys)) << i << " and " << j;
        }
    }

    // Start-up registers what they do together, and nothing else.
    emptyRegistry();
    // The start gets a throwaway home and root. The only package written is a small Core whose
    // first name is None and whose one export is Object.
    test::FakeHome home;
    test::TempDir root;
    test::PackageLayout core;
    core.name("None");
    core.addExport(0, "Object");
    root.write("System/Core.q", core.build());
    initRuntime(root.path());
    Registered together;
    for (const Registered* one : registrars) {
        together.numbers.insert(one->numbers.begin(), one->numbers.end());
        together.keys.insert(one->keys.begin(), one->keys.end());
    }
    // Read after the whole start, so anything registered outside the four registrars would make
    // the sets differ.
    const Registered atStart = registered();
    EXPECT_EQ(atStart.numbers, together.numbers);
    EXPECT_EQ(atStart.keys, together.keys);
}

// The registrars' order, noted by stand-ins put in the slots for one start.
std::vector<std::string> startOrder;

class StartSlots : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy must be taken before the clear. The list is shared by the whole test program,
        // and the registrar test above looks its steps up in it.
        saved = layerStartSteps();
        layerStartSteps().clear();
        startOrder.clear();
        test::PackageLayout core;
        core.name("None");
        core.addExport(0, "Object");
        root.write("System/Core.q", core.build());
    }
    void TearDown() override { layerStartSteps() = saved; }

    std::vector<LayerStartStep> saved;
    test::FakeHome home;
    test::TempDir root;
};

TEST_F(StartSlots, RunAfterTheSystemNativesInTheirOrder) {
    // Added out of their order: the stages and the layers' ranks put them in it.
    addStartStep(StartStage::LastBeforeScan, UpperLayer::Natives, [] { startOrder.push_back("game"); });
    addStartStep(StartStage::BeforeScan, UpperLayer::Extension, [] { startOrder.push_back("extension"); });
    // Checks the moment as well as the order: slot 112 is read while the step runs, and an empty
    // slot puts a different word in the list, so the comparison below fails and tells why.
    addStartStep(StartStage::BeforeScan, UpperLayer::Natives, [] {
        // The system natives are in place first.
        startOrder.push_back(vmGlobals().natives[112] != nullptr ? "actor" : "actor before the system");
    });
    initRuntime(root.path());
    EXPECT_EQ(startOrder, (std::vector<std::string>{"actor", "extension", "game"}));
}

// Only the extension has a step here. The start must get past the stages and layers that have
// none, and run this one exactly once.
TEST_F(StartSlots, EmptySlotsArePassedOver) {
    addStartStep(StartStage::BeforeScan, UpperLayer::Extension, [] { startOrder.push_back("extension"); });
    initRuntime(root.path());
    EXPECT_EQ(startOrder, (std::vector<std::string>{"extension"}));
}

} // namespace
} // namespace hv
