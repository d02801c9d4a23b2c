// Live objects of a recompiled class moved to its new layout: what survives, what starts from the default.
#include "WorkspaceFixture.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"

#include <cstring>

namespace hv::editor::test {
namespace {

// Fills an object of a compiled class with known values, recompiles the class with other
// declarations, and checks what the same live object holds afterwards. valueOf looks a property up
// by name on every call, because a recompile may move both the property and the block; a reference
// taken before compiling must not be used after it. A missing property fails the test and yields a
// static placeholder shared by calls of the same type, so the test can run on without a null
// reference.
template <class T> T& valueOf(UObject* object, const char* property, int32_t index = 0) {
    uint8_t* at = object->propertyValue(Name(property), index);
    EXPECT_NE(at, nullptr) << property << "[" << index << "]";
    static T none{};
    return at ? *reinterpret_cast<T*>(at) : none;
}

class Migration : public WorkspaceTest {
protected:
    // Declares one property for each kind of change the tests make, and gives them values that
    // differ from the zero or empty defaults, so that a kept value can be told from a reset one.
    void SetUp() override {
        cls = makeClass("MyMod", "Mig", "Object");
        ASSERT_NE(cls, nullptr);
        ASSERT_TRUE(compileText(cls, {"class Mig expands Object;", "struct Pair { var int X; var int Y; };",
                                      "struct Words { var int W[8]; };", "var int Kept;", "var int Retyped;",
                                      "var int Grow[3];", "var int Shrink[5];", "var array<int> Dyn;",
                                      "var string Text;", "var Pair P;", "var Words Ws;", "var Actor Narrowed;",
                                      "var Pawn Widened;"}))
            << lastResult();
        object = newObject(cls, findOrCreatePackage(Name("MyMod")), Name("Mig0"), 0);
        valueOf<int32_t>(object, "Kept") = 11;
        valueOf<int32_t>(object, "Retyped") = 12;
        for (int32_t i = 0; i < 3; ++i)
            valueOf<int32_t>(object, "Grow", i) = 20 + i;
        for (int32_t i = 0; i < 5; ++i)
            valueOf<int32_t>(object, "Shrink", i) = 30 + i;
        ScriptArray& dyn = valueOf<ScriptArray>(object, "Dyn");
        // The array is filled as raw bytes: two four-byte integers, 1 and 2 in little-endian
        // order.
        dyn.assign({1, 0, 0, 0, 2, 0, 0, 0});
        valueOf<ScriptString>(object, "Text") = "kept text that is longer than the small-string buffer";
        // Writes the first four bytes of the struct, which is X in this layout, so X is 41 and Y
        // stays 0.
        valueOf<int32_t>(object, "P") = 41;
        // Fills all 32 bytes of the struct with non-zero data. Once Words holds a string, these
        // bytes taken over as they are would form a broken string object.
        for (int32_t i = 0; i < 8; ++i)
            reinterpret_cast<int32_t*>(object->propertyValue(Name("Ws")))[i] = 0x41414141 + i;
        pawn = newObject(findClass("Pawn"), findOrCreatePackage(Name("MyMod")), Name("Pawn0"), 0);
        // Both references point to the same Pawn, so what happens to them later depends on the
        // declared property types and not on the object.
        valueOf<UObject*>(object, "Narrowed") = pawn;
        valueOf<UObject*>(object, "Widened") = pawn;
    }

    UClass* cls = nullptr;
    UObject* object = nullptr;
    UObject* pawn = nullptr;
};

TEST_F(Migration, SurvivingValuesKeptOthersFromDefaults) {
    // A property added in front moves every other one; Pair keeps its size with another member layout,
    // Words turns its eight ints into a string of the same size.
    ASSERT_TRUE(compileText(cls, {"class Mig expands Object;", "struct Pair { var int Y; var int X; };",
                                  "struct Words { var string W; };", "var int Added;", "var int Kept;",
                                  "var float Retyped;", "var int Grow[5];", "var int Shrink[2];",
                                  "var array<float> Dyn;", "var string Text;", "var Pair P;", "var Words Ws;",
                                  "var Pawn Narrowed;", "var Actor Widened;", "defaultproperties", "{",
                                  "    Added=7", "    Retyped=1.5", "    Grow(4)=99", "}"}))
        << lastResult();
    // The block must have the new size before anything is read, since the offsets used below come
    // from the new layout.
    ASSERT_EQ(object->propertyBlockSize, cls->size);
    EXPECT_EQ(valueOf<int32_t>(object, "Added"), 7);
    EXPECT_EQ(valueOf<int32_t>(object, "Kept"), 11);
    // The integer 12 is not converted to a float; a changed type starts from the new default, 1.5.
    EXPECT_EQ(valueOf<float>(object, "Retyped"), 1.5f);
    EXPECT_EQ(valueOf<int32_t>(object, "Grow", 0), 20);
    EXPECT_EQ(valueOf<int32_t>(object, "Grow", 2), 22);
    // Elements 0 to 2 come from the old array of three. The added ones start from the defaults: 0
    // for index 3, and 99 for index 4, which the defaults set.
    EXPECT_EQ(valueOf<int32_t>(object, "Grow", 3), 0);
    EXPECT_EQ(valueOf<int32_t>(object, "Grow", 4), 99);
    EXPECT_EQ(valueOf<int32_t>(object, "Shrink", 0), 30);
    EXPECT_EQ(valueOf<int32_t>(object, "Shrink", 1), 31);
    // The element type went from int to float, so the two old elements are dropped, although both
    // types take four bytes.
    EXPECT_TRUE(valueOf<ScriptArray>(object, "Dyn").empty());
    EXPECT_EQ(valueOf<ScriptString>(object, "Text"), "kept text that is longer than the small-string buffer");
    // The first member is now Y. Copying the struct by its unchanged size would have put the old
    // X, 41, here.
    EXPECT_EQ(valueOf<int32_t>(object, "P"), 0);
    EXPECT_EQ(valueOf<ScriptString>(object, "Ws"), "");
    // Going from Actor to Pawn clears the reference even though the object is a Pawn, while the
    // opposite direction keeps it, as a Pawn is an Actor.
    EXPECT_EQ(valueOf<UObject*>(object, "Narrowed"), nullptr);
    EXPECT_EQ(valueOf<UObject*>(object, "Widened"), pawn);
    EXPECT_EQ(valueOf<UObject*>(object, "Class"), cls);
}

// Adding a function changes no property, so the object keeps its very block and not just equal
// values. Retyped still holds 12, which a rebuild from defaults would have lost.
TEST_F(Migration, UnchangedLayoutLeavesTheBlock) {
    const uint8_t* block = object->propertyBlock;
    ASSERT_TRUE(compileText(cls, {"class Mig expands Object;", "struct Pair { var int X; var int Y; };",
                                  "struct Words { var int W[8]; };", "var int Kept;", "var int Retyped;",
                                  "var int Grow[3];", "var int Shrink[5];", "var array<int> Dyn;",
                                  "var string Text;", "var Pair P;", "var Words Ws;", "var Actor Narrowed;",
                                  "var Pawn Widened;", "function int Twice() { return Kept * 2; }"}))
        << lastResult();
    EXPECT_EQ(object->propertyBlock, block);
    EXPECT_EQ(valueOf<int32_t>(object, "Retyped"), 12);
}

TEST_F(Migration, NativeClassWarnsAndMigrates) {
    cls->objectFlags |= 0x04000000;
    // Saved before compiling, because the run changes cls->size in place and the warning quotes
    // both sizes.
    const int64_t oldSize = cls->size;
    ASSERT_TRUE(compileText(cls, {"class Mig expands Object;", "struct Pair { var int X; var int Y; };",
                                  "struct Words { var int W[8]; };", "var int Kept;", "var int Retyped;",
                                  "var int Grow[3];", "var int Shrink[5];", "var array<int> Dyn;",
                                  "var string Text;", "var Pair P;", "var Words Ws;", "var Actor Narrowed;",
                                  "var Pawn Widened;", "var int More;"}))
        << lastResult();
    // Compares the whole list: the size mismatch is reported ahead of the success line and does
    // not make the run fail.
    EXPECT_EQ(resultTexts(), (std::vector<std::string>{"Warning, native class Mig size mismatch (script " +
                                                           std::to_string(cls->size) + ", was " +
                                                           std::to_string(oldSize) + ")",
                                                       "Success: Compiled 1 class(es)"}));
    EXPECT_EQ(valueOf<int32_t>(object, "Kept"), 11);
}

} // namespace
} // namespace hv::editor::test
