// The game's factories, version text, flag bridge and time stamp.
#include "runtime/natives/GameNativeFixture.h"
#include "runtime/vm/ScriptTest.h"

#include "core/TokenCodes.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <cctype>
#include <ctime>
#include <string>

namespace hv {
namespace {

using test::Bytecode;
using GameUtilities = test::GameNativeFixture;

// "Mmm dd yyyy hh:mm:ss " and then a version: A an upper-case letter, a a lower-case one, 9 a digit,
// _ a blank, # a digit or a blank; every other character stands for itself.
bool hasBuildShape(const std::string& text) {
    const std::string pattern = "Aaa_#9_9999_99:99:99_";
    // Equal length is refused too, because at least one character of version text has to follow
    // the date and time.
    if (text.size() <= pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The character tests take an int that must fit an unsigned char, so a negative char may
        // not be passed to them.
        const auto c = static_cast<unsigned char>(text[i]);
        const char want = pattern[i];
        // The day may start with a blank because a compiler's date text pads days below 10 that
        // way.
        const bool fits = want == 'A'   ? std::isupper(c) != 0
                          : want == 'a' ? std::islower(c) != 0
                          : want == '9' ? std::isdigit(c) != 0
                          : want == '#' ? (std::isdigit(c) != 0 || c == ' ')
                          : want == '_' ? c == ' '
                                        : c == static_cast<unsigned char>(want);
        if (!fits)
            return false;
    }
    // What follows the 21 characters of the pattern is not looked at here; the callers check it
    // through the total length.
    return true;
}

TEST_F(GameUtilities, FactoriesPlaceObjectsInSelfElseInTransient) {
    UObject* loose = nullptr;
    // There is no self to hold the new object, so it must land in the Transient package.
    call(nullptr, 3013, Bytecode().end(), &loose);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->isA(test::scriptClass("Halvan.GameDirectory")));
    ASSERT_NE(loose->outer, nullptr);
    EXPECT_EQ(loose->outer->name, Name("Transient"));

    UObject* self = make("Engine.Actor");
    UObject* first = nullptr;
    UObject* second = nullptr;
    // Two calls on one self must give two objects, and their names must differ because both share
    // the same outer.
    call(self, 3002, Bytecode().end(), &first);
    call(self, 3002, Bytecode().end(), &second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->name, second->name);
    EXPECT_EQ(first->outer, self);
    EXPECT_TRUE(first->isA(test::scriptClass("RidAru.ConHistory")));

    // Capturing starts only now, so the text compared below holds nothing from the earlier calls.
    test::StderrCapture err;
    // Starting from a real object proves that the native writes null when its class cannot be
    // found.
    UObject* missing = self;
    call(self, 3010, Bytecode().end(), &missing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(err.text(), "missing class Halvan.HalvanLog\n");
}

TEST_F(GameUtilities, TheVersionTextFollowsTheMasterProductsVersion) {
    test::TempDir game;
    // The directory is global state; it is replaced here and put back at the end of the test.
    const std::filesystem::path old = objectSystem().gameDirectory;
    objectSystem().gameDirectory = game.path();
    // Every call asks the native again, so it has to notice each change of the manifest.
    auto version = [&] {
        std::string out;
        call(nullptr, 1099, Bytecode().end(), &out);
        return out;
    };
    // The new directory has no manifest yet, and this text becomes the fallback that later cases
    // are compared with.
    const std::string current = version();
    // The date and time take 21 characters, which leaves 12 for the version.
    EXPECT_EQ(current.size(), 33u);
    EXPECT_TRUE(hasBuildShape(current)) << current;

    // This is the one combination that selects the other text: Setup names Halvan as master
    // product and Halvan's section has exactly this version.
    game.write("System/Manifest.ini", "[Setup]\nMasterProduct=Halvan\n[Halvan]\nVersion=v1.00.0112\n");
    const std::string earlier = version();
    // 21 characters of date and time and 16 of version.
    EXPECT_EQ(earlier.size(), 37u);
    EXPECT_TRUE(hasBuildShape(earlier)) << earlier;

    // Each manifest misses the accepted one in a single point: a capital V, a missing last digit,
    // another key, another master product, and no Setup section. The comparison is therefore exact
    // and case-sensitive, and all fall back to the current text.
    for (const char* manifest :
         {"[Setup]\nMasterProduct=Halvan\n[Halvan]\nVersion=V1.00.0112\n",
          "[Setup]\nMasterProduct=Halvan\n[Halvan]\nVersion=v1.00.011\n",
          "[Setup]\nMasterProduct=Halvan\n[Halvan]\nProduct=v1.00.0112\n",
          "[Setup]\nMasterProduct=Other\n[Halvan]\nVersion=v1.00.0112\n", "[Halvan]\nVersion=v1.00.0112\n"}) {
        game.write("System/Manifest.ini", manifest);
        EXPECT_EQ(version(), current) << manifest;
    }
    // The checks above are of the EXPECT kind, which do not leave the test on failure, so this
    // line is still reached.
    objectSystem().gameDirectory = old;
}

TEST_F(GameUtilities, AFlagIsSetThroughTheFlagBasesSetBool) {
    // SetBool(name FlagName, bool bValue, int Extra) notes its first two arguments.
    test::ClassBuilder base("TestFlagBase", test::makeObjectClass());
    base.nameProperty("LastFlag");
    // The script code below names its variables by property, so each pointer is fetched right
    // after its property is added, while it is still the last one.
    const UProperty* lastFlag = base.lastProperty();
    base.boolProperty("LastValue");
    const UProperty* lastValue = base.lastProperty();
    auto setBool = base.function("SetBool");
    setBool.param(PropertyKind::Name, "FlagName");
    const UProperty* flagName = setBool.lastProperty();
    setBool.param(PropertyKind::Bool, "bValue");
    const UProperty* value = setBool.lastProperty();
    // The body never reads Extra; it only makes the function take more parameters than the native
    // has values for.
    setBool.param(PropertyKind::Int, "Extra");
    // The body stores FlagName in LastFlag and bValue in LastValue, so the object's fields later
    // show what the native passed. A bool needs its own assignment token.
    setBool.code(Bytecode()
                     .let()
                     .instance(lastFlag)
                     .local(flagName)
                     .op(token::LetBool)
                     .instance(lastValue)
                     .local(value)
                     .op(token::Return)
                     .nothing()
                     .bytes());
    setBool.build();
    UObject* flags = test::instantiate(base.build(), "Flags");
    UObject* plain =
        test::instantiate(test::ClassBuilder("NoSetBool", test::makeObjectClass()).build(), "Plain");

    // The holder is a class made for this test, so the native can find the flag object only
    // through a property called FlagBase.
    test::ClassBuilder holder("FlagHolder", test::makeObjectClass());
    holder.objectProperty("FlagBase");
    UObject* self = test::instantiate(holder.build(), "Holder");
    test::valueOf<UObject*>(self, "FlagBase") = flags;

    Name result;
    // The native turns the string into a name, passes it to SetBool and also returns it.
    call(self, 3001, Bytecode().stringConst("DoorOpened").boolConst(true).end(), &result);
    EXPECT_EQ(result, Name("DoorOpened"));
    EXPECT_EQ(test::valueOf<Name>(flags, "LastFlag"), Name("DoorOpened"));
    EXPECT_EQ(test::valueOf<uint32_t>(flags, "LastValue"), 1u);

    // A flag base without SetBool, and an object without a flag base, set nothing and give the name.
    test::valueOf<UObject*>(self, "FlagBase") = plain;
    call(self, 3001, Bytecode().stringConst("Other").boolConst(false).end(), &result);
    EXPECT_EQ(result, Name("Other"));
    // An actor has no FlagBase property at all, unlike the case above where the property exists
    // but its object lacks SetBool.
    call(make("Engine.Actor"), 3001, Bytecode().stringConst("Third").boolConst(false).end(), &result);
    EXPECT_EQ(result, Name("Third"));
    // The first flag object still has its old value, so neither later call reached it.
    EXPECT_EQ(test::valueOf<Name>(flags, "LastFlag"), Name("DoorOpened"));
}

TEST_F(GameUtilities, TheTimeStampWritesOnlyTheFieldsTheObjectHas) {
    test::ClassBuilder builder("Stamped", test::makeObjectClass());
    // Only some of the date fields exist, and Month2 merely begins like one, which shows that
    // names must match in full.
    builder.intProperty("Year").intProperty("Second").intProperty("Month2");
    UObject* stamped = test::instantiate(builder.build(), "Stamp");
    // No clock field can be −7, so any write to Month2 would be noticed.
    test::valueOf<int32_t>(stamped, "Month2") = -7;
    const std::time_t before = std::time(nullptr);
    call(stamped, 3075, Bytecode().end(), nullptr);
    std::tm local{};
    localtime_r(&before, &local);
    const int32_t year = test::valueOf<int32_t>(stamped, "Year");
    // tm_year counts from 1900. The next year is allowed as well, because the year may turn
    // between the time taken above and the native's own reading.
    EXPECT_TRUE(year == local.tm_year + 1900 || year == local.tm_year + 1901) << year;
    const int32_t second = test::valueOf<int32_t>(stamped, "Second");
    // The upper bound is 60 because a leap second is allowed.
    EXPECT_TRUE(second >= 0 && second <= 60) << second;
    EXPECT_EQ(test::valueOf<int32_t>(stamped, "Month2"), -7);
}

} // namespace
} // namespace hv
