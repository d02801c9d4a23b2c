/*
 * Checks which native type is constructed for a script class and what each type's serialize reads
 * from package bytes. The reading tests build their bytes by hand, run them through TwoExports and
 * compare the number of bytes consumed as well as the resulting fields. A reader that stops too
 * early or goes too far therefore fails even when the fields look right.
 */
#include "extension/RidAruFactories.h"
#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "extension/UTextParser.h"
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "vm/startup/LayerStartSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>

namespace hv {
namespace {

using test::PackageBytes;

// A linker over a package with two exports, their slots holding the given objects.
struct TwoExports {
    TwoExports(UObject* first, UObject* second) {
        test::PackageLayout layout;
        layout.name("None");
        layout.addExport(0, "First");
        layout.addExport(0, "Second");
        linker = std::make_unique<Linker>(Name("Pkg"),
                                          std::make_unique<PackageFile>(decodePackageFile("Pkg.q", layout.build())));
        // Exports are numbered from 1, which leaves 0 for the null reference. In the bytes of the
        // tests, 1 therefore means the first object and 2 the second.
        linker->setExport(1, first);
        linker->setExport(2, second);
    }

    // Reads the bytes with the object's serialize; returns how many it consumed.
    uint64_t serialize(UObject& object, const PackageBytes& bytes) {
        PackageReader reader(bytes.bytes().data(), bytes.size());
        object.serialize(reader, *linker);
        return reader.tell();
    }

    std::unique_ptr<Linker> linker;
};

std::type_index nativeTypeOf(UClass* cls) {
    std::unique_ptr<UObject> object = constructNativeObject(cls);
    const UObject& made = *object;
    // Applied to a reference to a polymorphic object, typeid gives the type actually constructed,
    // not UObject. The result stays valid after the object is destroyed on return.
    return typeid(made);
}

TEST(ConversationNativeParts, FactoriesGiveEachClassAndItsSubclassesTheirNativePart) {
    extension::registerRidAruFactories();
    UClass* object = test::makeObjectClass();
    UClass* randomLabel = test::ClassBuilder("ConEventRandomLabel", object).build();
    EXPECT_EQ(nativeTypeOf(test::ClassBuilder("ConAudioList", object).build()), typeid(extension::UConAudioList));
    EXPECT_EQ(nativeTypeOf(randomLabel), typeid(extension::UConEventRandomLabel));
    EXPECT_EQ(nativeTypeOf(test::ClassBuilder("HalvanTextParser", object).build()), typeid(extension::UTextParser));
    // MyRandomLabel has no factory of its own, so its native part has to come from its superclass.
    EXPECT_EQ(nativeTypeOf(test::ClassBuilder("MyRandomLabel", randomLabel).build()),
              typeid(extension::UConEventRandomLabel));
}

TEST(ConversationNativeParts, StartUpRegistersTheFactoriesThroughItsHook) {
    void (*registerExtension)() = nullptr;
    for (const LayerStartStep& step : layerStartSteps())
        if (step.stage == StartStage::BeforeScan && step.layer == UpperLayer::Extension)
            registerExtension = step.step;
    // Stops the test when no step matches, before the null pointer would be called.
    ASSERT_NE(registerExtension, nullptr);
    registerExtension();
    EXPECT_EQ(nativeTypeOf(test::ClassBuilder("ConAudioList", test::makeObjectClass()).build()),
              typeid(extension::UConAudioList));
}

TEST(ConversationNativeParts, AudioListReadsReferencesKeepingNullsInPlaceAndAppends) {
    UObject* a = test::makeObject("A");
    UObject* c = test::makeObject("C");
    TwoExports package(a, c);
    extension::UConAudioList list;
    // An entry already present, to show that serialize appends and does not replace the list.
    list.entries.push_back(c);

    PackageBytes bytes;
    bytes.compact(3).compact(1).compact(0).compact(2);
    // One byte for the count and one for each of the three references: numbers this small take a
    // single byte in the compact form.
    EXPECT_EQ(package.serialize(list, bytes), 4u);
    EXPECT_EQ(list.entries, (std::vector<UObject*>{c, a, nullptr, c}));
}

TEST(ConversationNativeParts, RandomLabelReadsStringsInOrder) {
    TwoExports package(nullptr, nullptr);
    extension::UConEventRandomLabel event;
    PackageBytes bytes;
    bytes.compact(2).string("").utf16(u"B\u0100");
    EXPECT_EQ(package.serialize(event, bytes), bytes.size());
    // The empty string keeps its place, and the UTF-16 character U+0100 is stored as UTF-8, as the
    // two bytes C4 80.
    EXPECT_EQ(event.labels, (std::vector<std::string>{"", "B\xC4\x80"}));
}

TEST(ConversationNativeParts, CountsOfZeroOrBelowReadNothingMore) {
    TwoExports package(nullptr, nullptr);
    for (int32_t count : {0, -1, -70000}) {
        extension::UConAudioList list;
        extension::UConEventRandomLabel event;
        PackageBytes bytes;
        bytes.compact(count).compact(1);
        // The trailing compact(1) takes one byte, so the rest is the size of the count itself,
        // which is larger for -70000 than for 0 or -1. Consuming exactly that much shows that the
        // trailing byte was left unread.
        const uint64_t countSize = bytes.size() - 1;
        EXPECT_EQ(package.serialize(list, bytes), countSize) << count;
        EXPECT_EQ(package.serialize(event, bytes), countSize) << count;
        EXPECT_TRUE(list.entries.empty());
        EXPECT_TRUE(event.labels.empty());
    }
}

TEST(ConversationNativeParts, CountsBeyondTheDataThrowBeforeReading) {
    TwoExports package(nullptr, nullptr);
    PackageBytes bytes;
    // A count of over a thousand million with a single byte behind it. The lists have to be empty
    // afterwards, so not even the one entry that could be read is added.
    bytes.compact(0x3FFFFFFF).compact(1);
    extension::UConAudioList list;
    extension::UConEventRandomLabel event;
    EXPECT_EQ(test::errorText([&] { package.serialize(list, bytes); }), "read past end of package data");
    EXPECT_EQ(test::errorText([&] { package.serialize(event, bytes); }), "read past end of package data");
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(event.labels.empty());
}

TEST(ConversationNativeParts, ATextParserHasNoNativeData) {
    TwoExports package(nullptr, nullptr);
    extension::UTextParser parser;
    // One byte is offered and none is taken.
    EXPECT_EQ(package.serialize(parser, PackageBytes().compact(2)), 0u);
    EXPECT_EQ(parser.text, nullptr);
}

} // namespace
} // namespace hv
