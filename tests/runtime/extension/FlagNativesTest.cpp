/*
 * Drives the flag natives through real frames on one flag base and checks both what they return
 * and the linked flags they leave behind. A flag is found by hashing its name to one of 64 buckets
 * and walking that bucket's chain until name and type match. Iterators walk the same chains, so
 * several tests pick names that share a bucket and then delete flags while an iterator is open.
 * Other tests write to the objects' memory directly to produce shapes that the setters do not
 * make.
 */
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/Vector.h"
#include "extension/flags/UFlagBase.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "runtime/extension/FlagFixture.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hv::extension {
namespace {

using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using test::nameArg;

class FlagNatives : public test::FlagFixture {
protected:
    bool setBool(std::string_view name, bool value, std::initializer_list<test::Bytecode> more = {}) {
        return set(1100, name, boolArg(value), more);
    }
    bool setInt(std::string_view name, int32_t value, std::initializer_list<test::Bytecode> more = {}) {
        return set(1102, name, intArg(value), more);
    }
    // The arguments are joined in the order the native reads them: name, value, then optionally
    // whether a missing flag may be created and its expiration. To give an expiration alone, pass
    // nothing() in the place before it.
    bool set(uint16_t native, std::string_view name, const test::Bytecode& value,
             std::initializer_list<test::Bytecode> more = {}) {
        test::Bytecode args = nameArg(name);
        args.append(value);
        for (const test::Bytecode& arg : more)
            args.append(arg);
        return run<uint32_t>(base, native, {args}) != 0;
    }
    // A missing flag also reads as 0, so use exists to tell the two apart.
    int32_t getInt(std::string_view name) { return run<int32_t>(base, 1112, {nameArg(name)}); }
    bool exists(std::string_view name, uint8_t type) {
        return run<uint32_t>(base, 1120, {nameArg(name), byteArg(type)}) != 0;
    }
    // Gives -1 when there is no such flag.
    int32_t expirationOf(std::string_view name, uint8_t type) {
        return run<int32_t>(base, 1123, {nameArg(name), byteArg(type)});
    }
    // Without an argument the iterator covers all types; a given type, 0 included, restricts it.
    int32_t openIterator(std::initializer_list<test::Bytecode> type = {}) { return run<int32_t>(base, 1126, type); }
    // Every flag an iterator still produces, as "name:type", through 1128 into Thing's Tag and Small.
    std::vector<std::string> drain(int32_t id) {
        std::vector<std::string> produced;
        // Only the return value marks the end, because type 0 is also a valid Bool flag. The
        // failing last call must reset both out variables, which the checks after the loop
        // confirm.
        while (run<uint32_t>(base, 1128, {intArg(id), var("Tag"), var("Small")}) != 0)
            produced.push_back(value<Name>("Tag").str() + ":" + std::to_string(value<uint8_t>("Small")));
        EXPECT_TRUE(value<Name>("Tag").isNone());
        EXPECT_EQ(value<uint8_t>("Small"), 0);
        return produced;
    }
    // The table is an array of 8-byte references, so bucket 33 lies 264 bytes after its start. An
    // empty bucket holds null.
    UObject* head(int bucket) { return scriptValueAt<UObject*>(*base, offsets::FlagBase::hashTable + 8u * bucket); }
};

TEST_F(FlagNatives, BucketsFoldCaseAndWrapIn32Bits) {
    // The buckets fit h = h * 31 + c over the lower-cased bytes, taken modulo 64. "a" gives 97 %
    // 64 = 33, where an unfolded "A" would give 1. Bytes beyond ASCII enter as unsigned values,
    // 0xE9 as 233.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"", 0}, {"a", 33}, {"Alpha", 30}, {"ALPHA", 30}, {"Delta", 56}, {"ThisIsAVeryLongFlagName_Over32", 16},
        {"\xE9t\xE9", (0xE9u * 31u * 31u + 't' * 31u + 0xE9u) % 64u}};
    for (const auto& [text, bucket] : cases)
        EXPECT_EQ(flagBucketOf(text), bucket) << text;
}

TEST_F(FlagNatives, EachTypeStoresAndReadsItsValue) {
    EXPECT_TRUE(set(1100, "F", boolArg(true)));
    EXPECT_TRUE(set(1101, "F", byteArg(200)));
    EXPECT_TRUE(set(1102, "F", intArg(-7)));
    EXPECT_TRUE(set(1103, "F", floatArg(2.5f)));
    EXPECT_TRUE(set(1104, "F", nameArg("Value")));
    EXPECT_TRUE(set(1105, "F", test::vectorArg({1, 2, 3})));
    EXPECT_TRUE(set(1106, "F", test::rotatorArg({4, 5, 6})));
    // The lower-case name finds the flag stored as "F".
    EXPECT_EQ(run<uint32_t>(base, 1110, {nameArg("f")}), 1u);
    EXPECT_EQ(run<uint8_t>(base, 1111, {nameArg("F")}), 200);
    EXPECT_EQ(run<int32_t>(base, 1112, {nameArg("F")}), -7);
    EXPECT_EQ(run<float>(base, 1113, {nameArg("F")}), 2.5f);
    EXPECT_EQ(run<Name>(base, 1114, {nameArg("F")}), Name("Value"));
    EXPECT_EQ(run<Vector>(base, 1115, {nameArg("F")}), (Vector{1, 2, 3}));
    const auto rotator = run<Rotator>(base, 1116, {nameArg("F")});
    EXPECT_EQ(rotator.yaw, 5);
    // Seven flags of one name, one bucket (38), newest at the head.
    EXPECT_EQ(scriptValueAt<uint8_t>(*head(flagBucketOf("F")), offsets::Flag::flagType), 6);
    UObject* flag = head(flagBucketOf("F"));
    EXPECT_EQ(flag->outer, base);
    EXPECT_EQ(flag->objectFlags & 0x4000u, 0x4000u);
    // The flag keeps the bucket, not the full hash: for "F" that is 38, while the hash is 102.
    EXPECT_EQ(scriptValueAt<int32_t>(*flag, offsets::Flag::flagHash), static_cast<int32_t>(flagBucketOf("F")));

    // Missing flags read as zero.
    EXPECT_EQ(run<uint32_t>(base, 1110, {nameArg("Missing")}), 0u);
    EXPECT_EQ(run<Vector>(base, 1115, {nameArg("Missing")}), (Vector{0, 0, 0}));
    EXPECT_TRUE(run<Name>(base, 1114, {nameArg("Missing")}).isNone());
}

TEST_F(FlagNatives, NameAndTypeTogetherIdentifyAFlag) {
    EXPECT_TRUE(setBool("Alpha", true));
    EXPECT_TRUE(setInt("alpha", 3));
    EXPECT_TRUE(setInt("ALPHA", 4)); // the same Int flag
    EXPECT_EQ(getInt("Alpha"), 4);
    // Deleting takes the Bool flag only; the Int flag of the same name stays. A second delete
    // finds nothing and returns false.
    EXPECT_TRUE(run<uint32_t>(base, 1121, {nameArg("Alpha"), byteArg(0)}));
    EXPECT_FALSE(exists("Alpha", 0));
    EXPECT_TRUE(exists("Alpha", 2));
    EXPECT_FALSE(run<uint32_t>(base, 1121, {nameArg("Alpha"), byteArg(0)}));
    EXPECT_FALSE(run<uint32_t>(base, 1110, {nameArg("Alpha")}));
}

TEST_F(FlagNatives, CreateFalseOnlyUpdates) {
    EXPECT_FALSE(setInt("Beta", 1, {boolArg(false)}));
    EXPECT_FALSE(exists("Beta", 2));
    // The refused call left no empty flag in the chain.
    EXPECT_EQ(head(flagBucketOf("Beta")), nullptr);
    EXPECT_TRUE(setInt("Beta", 1));
    EXPECT_TRUE(setInt("Beta", 9, {boolArg(false)}));
    EXPECT_EQ(getInt("Beta"), 9);
    // A type above 6 never makes a flag.
    EXPECT_FALSE(exists("Beta", 7));
}

TEST_F(FlagNatives, ExpirationIsKeptUnlessGivenAndDefaultsWhenNew) {
    EXPECT_EQ(expirationOf("Gamma", 2), -1);
    // The default applies at the moment a flag is created. Gamma takes 40 and keeps it when the
    // default becomes 50; only an expiration passed to the setter (7) or to 1122 (11) changes it.
    // Delta, created later, starts with 50.
    runVoid(base, 1125, {intArg(40)});
    EXPECT_TRUE(setInt("Gamma", 1));
    EXPECT_EQ(expirationOf("Gamma", 2), 40);
    runVoid(base, 1125, {intArg(50)});
    EXPECT_TRUE(setInt("Gamma", 2, {test::Bytecode().nothing()}));
    EXPECT_EQ(expirationOf("Gamma", 2), 40);
    EXPECT_TRUE(setInt("Gamma", 3, {test::Bytecode().nothing(), intArg(7)}));
    EXPECT_EQ(expirationOf("Gamma", 2), 7);
    runVoid(base, 1122, {nameArg("Gamma"), byteArg(2), intArg(11)});
    EXPECT_EQ(expirationOf("Gamma", 2), 11);
    // Setting an expiration never creates the flag.
    runVoid(base, 1122, {nameArg("Nothing"), byteArg(2), intArg(11)});
    EXPECT_FALSE(exists("Nothing", 2));
    EXPECT_TRUE(setInt("Delta", 1));
    EXPECT_EQ(expirationOf("Delta", 2), 50);
}

TEST_F(FlagNatives, DeletingExpiredFlagsKeepsZeroNegativeAndLater) {
    // "Omega" and "Haz" share bucket 33 and both expire, so two neighbours must be unlinked from
    // one chain in a single pass.
    const std::vector<std::pair<std::string, int32_t>> flags = {
        {"Never", 0}, {"Negative", -3}, {"One", 1}, {"Five", 5}, {"Six", 6}, {"Omega", 2}, {"Haz", 4}};
    for (const auto& [name, expiration] : flags)
        EXPECT_TRUE(setInt(name, 1, {boolArg(true), intArg(expiration)}));
    runVoid(base, 1124, {intArg(5)});
    // Expired means 0 < expiration <= 5. One, Five, Omega and Haz go; zero and negative values
    // last forever, and Six is still to come.
    for (const auto& [name, expiration] : flags)
        EXPECT_EQ(exists(name, 2), expiration <= 0 || expiration > 5) << name;
}

TEST_F(FlagNatives, IteratorsFollowBucketsNewestFirstAndFilterByAGivenType) {
    // "Haz" and "Omega" share bucket 33, "Delta" and "Buk" bucket 56; "Alpha" is in bucket 30.
    setInt("Haz", 1);
    set(1103, "Omega", floatArg(1.0f));
    setBool("Omega", true);
    set(1103, "Delta", floatArg(1.0f));
    setInt("Buk", 1);
    setBool("Alpha", false);
    EXPECT_EQ(openIterator(), 1);
    // Buckets come in ascending order (30, 33, 56), and within one the flag added last comes
    // first, so Haz, added before both Omega flags, ends its bucket.
    EXPECT_EQ(drain(1), (std::vector<std::string>{"Alpha:0", "Omega:0", "Omega:3", "Haz:2", "Buk:2", "Delta:3"}));
    EXPECT_EQ(openIterator({byteArg(3)}), 2);
    EXPECT_EQ(drain(2), (std::vector<std::string>{"Omega:3", "Delta:3"}));
    // An explicit 0 filters Bool flags; it is not "all types".
    const int32_t bools = openIterator({byteArg(0)});
    EXPECT_EQ(drain(bools), (std::vector<std::string>{"Alpha:0", "Omega:0"}));
    runVoid(base, 1129, {intArg(1)});
    // Ids count up from 1 and the closed id 1 is not handed out again; 0 is left to mean no
    // iterator.
    EXPECT_EQ(openIterator(), 4);
    // A closed or never opened id gives false and None.
    value<Name>("Tag") = Name("Stale");
    EXPECT_FALSE(run<uint32_t>(base, 1127, {intArg(1), var("Tag")}));
    EXPECT_TRUE(value<Name>("Tag").isNone());
    // The out name into an expression that is no variable: produced all the same.
    EXPECT_TRUE(run<uint32_t>(base, 1127, {intArg(4), nameArg("Constant")}));
    // The call above already used up Alpha although its name had nowhere to go, so this one yields
    // the second flag.
    EXPECT_TRUE(run<uint32_t>(base, 1127, {intArg(4), var("Tag")}));
    EXPECT_EQ(value<Name>("Tag"), Name("Omega"));
}

TEST_F(FlagNatives, DeletingTheNextFlagOfAnIteratorMovesItOn) {
    setInt("Haz", 1);
    setInt("Omega", 2); // bucket 33: Omega, Haz
    const int32_t id = openIterator();
    // The open iterator already points at Omega, the head of the first filled bucket. Deleting
    // that flag has to move it on to Haz, or it would go on from an unlinked flag.
    EXPECT_TRUE(run<uint32_t>(base, 1121, {nameArg("Omega"), byteArg(2)}));
    EXPECT_EQ(drain(id), (std::vector<std::string>{"Haz:2"}));

    setInt("Omega", 2);
    const int32_t expiring = openIterator();
    runVoid(base, 1122, {nameArg("Omega"), byteArg(2), intArg(1)});
    runVoid(base, 1122, {nameArg("Haz"), byteArg(2), intArg(1)});
    // Expiration 1 is within the limit of 1, so both flags go in one call and the iterator has
    // nothing left to move to.
    runVoid(base, 1124, {intArg(1)});
    EXPECT_TRUE(drain(expiring).empty());
}

TEST_F(FlagNatives, DeletingAllMidIterationStillProducesLaterBuckets) {
    setInt("Alpha", 1); // bucket 30
    setInt("Haz", 1);     // bucket 33
    setInt("Omega", 1); // bucket 33
    const int32_t id = openIterator();
    EXPECT_TRUE(run<uint32_t>(base, 1127, {intArg(id), var("Tag")}));
    EXPECT_EQ(value<Name>("Tag"), Name("Alpha"));
    // Kept so that the flag can be examined after deletion, which unlinks it and marks it
    // pendingKill.
    UObject* old = head(33);
    runVoid(base, 1130, {});
    EXPECT_TRUE(old->pendingKill);
    EXPECT_EQ(head(33), nullptr);
    EXPECT_FALSE(exists("Omega", 2));
    setInt("Delta", 5); // bucket 56, not reached yet
    setInt("Alpha", 5); // bucket 30, passed
    // The iterator keeps its place in the table even though the flags it was to visit are gone. It
    // goes on to bucket 56 and finds the new Delta, but does not return to bucket 30 for the new
    // Alpha.
    EXPECT_EQ(drain(id), (std::vector<std::string>{"Delta:2"}));
}

TEST_F(FlagNatives, ASavedCycleInAChainEndsEveryWalk) {
    setInt("Haz", 1);
    setInt("Omega", 2); // bucket 33: Omega -> Haz
    UObject* omega = head(33);
    UObject* a = scriptValueAt<UObject*>(*omega, offsets::Flag::nextFlag);
    // Haz was the last flag and pointed to null; now the chain is a ring, and a walk that waits
    // for null would never finish.
    setScriptValueAt(*a, offsets::Flag::nextFlag, omega); // ... -> Haz -> Omega -> Haz
    // "Ab" hashes to 97 * 31 + 98 = 3105, which is bucket 33, but no such flag exists. Looking it
    // up therefore has to go through the whole ring without a match.
    ASSERT_EQ(flagBucketOf("Ab"), 33u);
    EXPECT_FALSE(exists("Ab", 2));
    EXPECT_FALSE(run<uint32_t>(base, 1121, {nameArg("Ab"), byteArg(2)}));
    EXPECT_TRUE(setInt("Haz", 3, {boolArg(false)}));
    EXPECT_EQ(getInt("Haz"), 3);
    // Each flag is produced once, although the ring leads back to Omega.
    EXPECT_EQ(drain(openIterator()), (std::vector<std::string>{"Omega:2", "Haz:2"}));
    runVoid(base, 1124, {intArg(100)});
    runVoid(base, 1130, {});
    EXPECT_TRUE(omega->pendingKill && a->pendingKill);
}

TEST_F(FlagNatives, MisshapenBasesAndFlagsDoNothing) {
    // Not a flag base: setters false, getters zero, no iterator.
    EXPECT_FALSE(run<uint32_t>(thing, 1102, {nameArg("A"), intArg(1)}));
    EXPECT_EQ(run<int32_t>(thing, 1123, {nameArg("A"), byteArg(2)}), -1);
    EXPECT_EQ(run<int32_t>(thing, 1126, {}), 0);
    EXPECT_EQ(run<int32_t>(nullptr, 1126, {byteArg(2)}), 0);

    // A flag base class whose table is not 64 references.
    UClass* small = test::ClassBuilder("FlagBase", test::scriptClass("Extension.ExtensionObject"), test::package("Other"))
                        .objectProperty("hashTable")
                        .dim(8)
                        .build();
    UObject* other = newObject(small, test::package("Other"), Name("Small"), 0);
    ASSERT_NE(asFlagBase(other), nullptr);
    EXPECT_FALSE(run<uint32_t>(other, 1102, {nameArg("A"), intArg(1)}));
    EXPECT_FALSE(run<uint32_t>(other, 1120, {nameArg("A"), byteArg(2)}));
    const int32_t id = run<int32_t>(other, 1126, {});
    EXPECT_FALSE(run<uint32_t>(other, 1127, {intArg(id), var("Tag")}));

    // A saved flag of type Bool whose class holds an int: found, but it takes and gives no value.
    setInt("Odd", 5);
    UObject* odd = head(flagBucketOf("Odd"));
    setScriptValueAt(*odd, offsets::Flag::flagType, uint8_t{0});
    EXPECT_TRUE(exists("Odd", 0));
    EXPECT_FALSE(setBool("Odd", true));
    EXPECT_EQ(run<uint32_t>(base, 1110, {nameArg("Odd")}), 0u);
    // The value is looked up by the type asked for and the property the class really has. The
    // class holds an int, so type 2 finds a value although the stored type now says 0.
    EXPECT_EQ(flagValue(odd, 0), nullptr);
    EXPECT_NE(flagValue(odd, 2), nullptr);
}

} // namespace
} // namespace hv::extension
