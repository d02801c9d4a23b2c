// The flag base's setters as the game data declares them, called from a class compiled against it: each
// value lands in a flag of its own type's class, found in the flag base's buckets by C++.
#include "WorkspaceFixture.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "extension/flags/UFlagBase.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/ObjectSystem.h"
#include "vm/calls/ScriptCall.h"

#include <cstring>

namespace hv::editor::test {
namespace {

using extension::UFlagBase;

class FlagScript : public WorkspaceTest {
protected:
    void SetUp() override {
        UClass* cls = makeClass("FlagMod", "FlagUser", "Object");
        ASSERT_NE(cls, nullptr);
        ASSERT_TRUE(compileText(
            cls, {"class FlagUser expands Object;",
                  // Every setter once; Alpha is a Bool, a Byte and an Int flag at once.
                  "static function bool SetAll(FlagBase B) {",
                  "  return B.SetBool('Alpha', true) && B.SetByte('Alpha', 200) && B.SetInt('Alpha', -7)",
                  "    && B.SetFloat('Ratio', 2.5) && B.SetName('Target', 'Door')",
                  "    && B.SetVector('Spot', vect(1,2,3)) && B.SetRotator('Turn', rot(4,5,6));",
                  "}",
                  "static function bool AddMissing(FlagBase B, bool bAdd) { return B.SetInt('Missing', 1, bAdd); }",
                  // A name differing only in case is the same flag.
                  "static function bool UpdateOnly(FlagBase B) { return B.SetInt('ALPHA', 9, false); }",
                  "static function bool Expiring(FlagBase B) {",
                  "  B.SetDefaultExpiration(5);",
                  "  return B.SetInt('Fresh', 1) && B.SetInt('Alpha', 2, , 9) && B.SetInt('Alpha', 3);",
                  "}"}))
            << lastResult();
        user = cls;
        base = dynamic_cast<UFlagBase*>(
            newObject(findClass("Extension.FlagBase"), findOrCreatePackage(Name("FlagMod")), Name("Flags"), 0));
        ASSERT_NE(base, nullptr);
    }

    bool call(const char* function, bool argument = false) {
        vm::ScriptCall call;
        call.prepareFunction(user->defaultObject.get(), user->findFunction(Name(function)));
        EXPECT_TRUE(call.isValid()) << function;
        call.pushObject(base);
        if (call.function()->parameters.size() > 1)
            call.pushBool(argument);
        call.invoke();
        uint32_t result = 0; // a bool result is a 32-bit word
        if (const void* at = call.returnValue())
            std::memcpy(&result, at, sizeof result);
        return result != 0;
    }

    // The value property of the flag of that name and type, read as the flag's class lays it out.
    template <class T> T value(const char* name, uint8_t type, const char* property) {
        UObject* flag = base->findFlag(Name(name), type);
        EXPECT_NE(flag, nullptr) << name;
        T read{};
        if (flag) {
            const UProperty* slot = flag->objectClass->findProperty(Name(property));
            EXPECT_NE(slot, nullptr) << property;
            if (slot)
                std::memcpy(&read, flag->propertyBlock + slot->offset, sizeof read);
        }
        return read;
    }

    int32_t expiration(const char* name, uint8_t type) {
        return value<int32_t>(name, type, "expiration");
    }

    UClass* user = nullptr;
    UFlagBase* base = nullptr;
};

TEST_F(FlagScript, EverySetterStoresItsTypeOfValue) {
    EXPECT_TRUE(call("SetAll"));
    EXPECT_EQ(value<uint32_t>("Alpha", 0, "bValue"), 1u);
    EXPECT_EQ(value<uint8_t>("Alpha", 1, "byteValue"), 200);
    EXPECT_EQ(value<int32_t>("Alpha", 2, "intValue"), -7);
    EXPECT_EQ(value<float>("Ratio", 3, "floatValue"), 2.5f);
    EXPECT_EQ(Name::fromIndex(value<uint32_t>("Target", 4, "nameValue")), Name("Door"));
    const Vector spot = value<Vector>("Spot", 5, "vectorValue");
    EXPECT_EQ(spot.x, 1.0f);
    EXPECT_EQ(spot.y, 2.0f);
    EXPECT_EQ(spot.z, 3.0f);
    const Rotator turn = value<Rotator>("Turn", 6, "rotatorValue");
    EXPECT_EQ(turn.pitch, 4);
    EXPECT_EQ(turn.yaw, 5);
    EXPECT_EQ(turn.roll, 6);
    // Each type has its own class.
    EXPECT_EQ(base->findFlag(Name("Alpha"), 2)->objectClass, findClass("Extension.FlagInt"));
    EXPECT_EQ(base->findFlag(Name("Turn"), 6)->objectClass, findClass("Extension.FlagRotator"));
}

TEST_F(FlagScript, WithoutAddOnlyAnExistingFlagIsSet) {
    EXPECT_FALSE(call("AddMissing", false));
    EXPECT_EQ(base->findFlag(Name("Missing"), 2), nullptr);
    EXPECT_TRUE(call("AddMissing", true));
    EXPECT_EQ(value<int32_t>("Missing", 2, "intValue"), 1);

    EXPECT_FALSE(call("UpdateOnly"));
    ASSERT_TRUE(call("SetAll"));
    EXPECT_TRUE(call("UpdateOnly"));
    EXPECT_EQ(value<int32_t>("Alpha", 2, "intValue"), 9);
    EXPECT_EQ(value<uint8_t>("Alpha", 1, "byteValue"), 200);
}

// A new flag takes the default expiration; a skipped bAdd still adds, and an existing flag keeps its
// expiration unless one is given.
TEST_F(FlagScript, ExpirationsOfNewAndExistingFlags) {
    ASSERT_TRUE(call("SetAll"));
    EXPECT_EQ(expiration("Alpha", 2), 0);
    EXPECT_TRUE(call("Expiring"));
    EXPECT_EQ(expiration("Fresh", 2), 5);
    EXPECT_EQ(expiration("Alpha", 2), 9);
    EXPECT_EQ(value<int32_t>("Alpha", 2, "intValue"), 3);
}

} // namespace
} // namespace hv::editor::test
