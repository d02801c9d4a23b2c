/*
 * Checks which natives registration puts in the tables, and how iteration over all objects
 * behaves. The registration test compares the whole number table and the whole name table with
 * fixed lists. The iterator is then tested at two levels: called directly from C++, where each
 * call stores the next object in a variable, and through native 1001 inside a bytecode loop. The
 * tests share the fixture's Thing class and its object, and add objects that the iterator must
 * visit or skip.
 */
#include "NativeTest.h"

#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "runtime/vm/RecordingNatives.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/system/ObjectIterator.h"
#include "vm/system/SystemNatives.h"

#include <set>
#include <string>
#include <vector>

namespace hv::test {
namespace {

TEST(SystemNatives, RegistersEveryNumberAndNameOnce) {
    registerSystemNatives();
    std::set<int32_t> expected;
    // Both ends of a range are included. A native added or removed needs a change here and in the
    // count below.
    const std::pair<int32_t, int32_t> ranges[] = {
        {112, 196}, {203, 203}, {210, 227}, {229, 232}, {234, 237},   {242, 252},   {254, 255},
        {258, 258}, {275, 276}, {281, 281}, {284, 284}, {287, 291},   {296, 297},   {300, 300},
        {303, 303}, {316, 320}, {536, 536}, {751, 751}, {1001, 1001}, {1005, 1007}, {4000, 4003}};
    for (auto [first, last] : ranges) {
        for (int32_t n = first; n <= last; ++n)
            expected.insert(n);
    }
    // The set swallows duplicates, so overlapping or mistyped ranges show up as a wrong count.
    ASSERT_EQ(expected.size(), 154u);
    std::set<int32_t> registered;
    const VmGlobals& vm = vmGlobals();
    for (int32_t n = 0; n < nativeSlotCount; ++n) {
        if (vm.natives[static_cast<size_t>(n)])
            registered.insert(n);
    }
    // Comparing whole sets catches extra natives as well as missing ones, so a number some other
    // code left registered in this table fails the test too.
    EXPECT_EQ(registered, expected);

    std::set<std::string> names;
    for (const auto& [key, native] : vmNameRecords().nativesByName) {
        // A key alone does not count: entries without a function are skipped.
        if (native)
            names.insert(key);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"object.normalize", "object.orthorotation", "object.localize",
                                     "object.dynamicloadobject", "object.getenum", "object.getpropertytext",
                                     "object.setpropertytext", "object.staticsaveconfig",
                                     "object.resetconfig", "object.getconfig", "commandlet.main"}));
}

class AllObjects : public NativeTest {
protected:
    // The loop `foreach AllObjects(cls, Other) { body }` followed by `Count = 1`.
    Bytecode allObjectsLoop(const UObject* cls, const Bytecode& body) const {
        Bytecode code;
        code.op(token::Iterator).append(nativeCall(1001, {Bytecode().objectConst(cls), var("Other")}));
        // The loop's end is not known until the body is appended, so its place is kept here and
        // filled in afterwards with the offset of IteratorNext.
        const size_t loopEnd = code.hole();
        code.append(body);
        code.patch(loopEnd, static_cast<uint16_t>(code.here()));
        code.op(token::IteratorNext);
        // Reached only if execution goes on after the loop, which the test sees as Count being 1.
        return code.let().append(var("Count")).intConst(1);
    }
};

UObject* liveObject(std::string_view name, UClass* cls) {
    UObject* object = makeObject<UObject>(name, package("Test"), cls);
    // The block must exist, at the size of the class, before initStruct fills it.
    object->allocatePropertyBlock(cls->size);
    cls->initStruct(object->propertyBlock);
    return object;
}

TEST_F(AllObjects, IteratorVisitsLiveLoadedObjectsOfTheClassAndThoseMadeMeanwhile) {
    UClass* otherClass = ClassBuilder("Other", objectClass).build();
    UClass* derivedClass = ClassBuilder("Derived", thingClass).build();
    UObject* derived = liveObject("Derived0", derivedClass);
    liveObject("Other0", otherClass);
    // This object and the next have the right class and are left out only for their flags.
    liveObject("Dying", thingClass)->pendingKill = 1;
    liveObject("Unloaded", thingClass)->loaded = 0;

    UObject* variable = nullptr;
    // The iterator keeps the variable's address and writes through it, so the variable must
    // outlive it.
    vm::AllObjectsIterator next(thingClass, &variable);
    std::vector<UObject*> seen;
    while (next()) {
        seen.push_back(variable);
        // Every visit makes an object of the class, once; the list grows (and may move) under the loop.
        if (seen.size() == 1) {
            // The fillers are of the other class: they only lengthen the list, and Late, added
            // behind them, must still be reached.
            for (int i = 0; i < 1000; ++i)
                liveObject("Filler" + std::to_string(i), otherClass);
            liveObject("Late", thingClass);
        }
    }
    EXPECT_EQ(variable, nullptr);
    // Class default objects are objects of their class too.
    ASSERT_EQ(seen.size(), 5u);
    // The order is that of the object list. Objects of a derived class count too, while Other0,
    // Dying, Unloaded and the fillers do not appear.
    EXPECT_EQ(seen[0], thingClass->defaultObject.get());
    EXPECT_EQ(seen[1], thing);
    EXPECT_EQ(seen[2], derivedClass->defaultObject.get());
    EXPECT_EQ(seen[3], derived);
    EXPECT_EQ(seen[4]->name, Name("Late"));
}

TEST_F(AllObjects, IteratorWithoutClassVisitsEveryLiveObjectInListOrder) {
    // Starts as a real object, so that the null found at the end must come from the iterator.
    UObject* variable = thing;
    // A null class means no filter by class.
    vm::AllObjectsIterator next(nullptr, &variable);
    std::vector<UObject*> expected;
    for (UObject* object : allObjects()) {
        // The list can hold empty entries, hence the null test before the flags are read.
        if (object && object->loaded && !object->pendingKill)
            expected.push_back(object);
    }
    std::vector<UObject*> seen;
    while (next())
        seen.push_back(variable);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(variable, nullptr);
}

TEST_F(AllObjects, LoopRunsItsBodyForEveryObjectOfTheClass) {
    registerRecordingNatives();
    liveObject("Thing2", thingClass);
    // Set beforehand so that the null after the loop shows that the loop cleared it.
    value<UObject*>("Other") = thing;
    // The body notes the loop variable's path.
    const Bytecode body = Bytecode().native(noteNative).op(0x56).append(var("Other")).end();
    runToEnd(load(allObjectsLoop(thingClass, body)));
    EXPECT_EQ(notes, (std::vector<std::string>{"Test.Default__Thing", "Test.Thing0", "Test.Thing2"}));
    EXPECT_EQ(value<UObject*>("Other"), nullptr);
    EXPECT_EQ(value<int32_t>("Count"), 1);
}

TEST_F(AllObjects, LoopVariableThatIsNoVariableStillRunsTheLoop) {
    registerRecordingNatives();
    Bytecode code;
    // The second argument is None, which gives the iterator no variable to write to. The body must
    // still run once per object, here for the class's default object and Thing0.
    code.op(token::Iterator)
        .append(nativeCall(1001, {Bytecode().objectConst(thingClass), Bytecode().none()}));
    const size_t loopEnd = code.hole();
    code.append(noteCode("visit"));
    code.patch(loopEnd, static_cast<uint16_t>(code.here()));
    code.op(token::IteratorNext);
    runToEnd(load(code));
    EXPECT_EQ(notes, (std::vector<std::string>{"visit", "visit"}));
}

} // namespace
} // namespace hv::test
