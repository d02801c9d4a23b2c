/*
 * Tests the text form of property values: exportText writes one element as text, importText reads
 * text into one element and reports whether it was accepted. Types supplies a struct with a member
 * of each tested kind, whose values live in StructValue blocks. References supplies classes and
 * objects and installs test lookups through setReferenceLookup, as object and class references are
 * resolved by functions set from outside. That lookup and the loadCalls log are shared by the
 * whole program, so tests of references begin by creating a References. The last test sends random
 * values through both directions.
 */
#include "core/AsciiCase.h"
#include "core/ReferenceLookup.h"
#include "core/UEnum.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::StructValue;

// The position of a name in the list is its value, so the first one stands for 0.
UEnum* makeEnum(std::string_view name, std::initializer_list<const char*> names) {
    auto* e = test::makeObject<UEnum>(name, test::package("Test"));
    for (const char* n : names)
        e->names.push_back(Name(n));
    return e;
}

// A struct with one member of every kind, plus the structs that nest in it.
struct Types {
    // The order of the members matters: inner uses point, and holder uses colour, point and inner,
    // so each must be initialised before its user.
    UEnum* colour = makeEnum("EColour", {"Red", "Green", "Blue"});
    UStruct* point = test::StructBuilder("Point").intProperty("X").intProperty("Y").intProperty("Z").build();
    UStruct* inner = test::StructBuilder("Inner").strProperty("S").structProperty("P", point).build();
    // B and E are both bytes, with and without an enum. V has two elements for the indexed form,
    // and Odd has a kind code that no known kind uses.
    UStruct* holder = test::StructBuilder("Holder")
                          .byteProperty("B")
                          .byteProperty("E", colour)
                          .intProperty("I")
                          .boolProperty("Flag")
                          .floatProperty("F")
                          .nameProperty("N")
                          .strProperty("S")
                          .stringProperty("T")
                          .objectProperty("O")
                          .classProperty("C")
                          .structProperty("P", point)
                          .structProperty("In", inner)
                          .intProperty("V")
                          .dim(2)
                          .arrayProperty("A", test::makeProperty(PropertyKind::Int))
                          .mapProperty("M")
                          .pointerProperty("Ptr")
                          .property(static_cast<PropertyKind>(14), "Odd")
                          .build();

    // The result of the search is dereferenced directly, so the name must be that of a member of
    // holder.
    const UProperty& member(const char* name) const { return *holder->findProperty(Name(name)); }
};

// Works on a single element: a member with several elements needs the index, since exportText is
// handed the address of just one.
std::string exported(const Types& t, const StructValue& v, const char* member, int32_t index = 0) {
    return t.member(member).exportText(v.address(member, index));
}

bool imported(const Types& t, StructValue& v, const char* member, std::string_view text, int32_t index = 0) {
    return t.member(member).importText(v.address(member, index), text);
}

TEST(PropertyText, ExportByKind) {
    Types t;
    StructValue v(t.holder);
    v.at<uint8_t>("B") = 200;
    v.at<uint8_t>("E") = 1;
    v.at<int32_t>("I") = -5;
    // Not 1 on purpose: a set bit anywhere has to export as True.
    v.at<uint32_t>("Flag") = 2;
    v.at<Name>("N") = Name("SomeName");
    v.at<std::string>("S") = "a \"quoted\", (text)";
    v.at<int32_t>("V", 1) = 7;
    v.at<std::vector<uint8_t>>("A") = {1, 2, 3, 4};

    EXPECT_EQ(exported(t, v, "B"), "200");
    EXPECT_EQ(exported(t, v, "E"), "Green");
    EXPECT_EQ(exported(t, v, "I"), "-5");
    EXPECT_EQ(exported(t, v, "Flag"), "True");
    EXPECT_EQ(exported(t, v, "N"), "SomeName");
    EXPECT_EQ(exported(t, v, "S"), "a \"quoted\", (text)");
    EXPECT_EQ(exported(t, v, "T"), "");
    EXPECT_EQ(exported(t, v, "O"), "None");
    EXPECT_EQ(exported(t, v, "C"), "None");
    EXPECT_EQ(exported(t, v, "V", 1), "7");
    // Kinds without a text form export as an empty text instead of failing; this holds even for A,
    // which has contents here.
    for (const char* member : {"A", "M", "Ptr", "Odd"})
        EXPECT_EQ(exported(t, v, member), "") << member;

    v.at<uint8_t>("E") = 7; // beyond the enumerators: the number
    EXPECT_EQ(exported(t, v, "E"), "7");
    v.at<uint32_t>("Flag") = 0;
    EXPECT_EQ(exported(t, v, "Flag"), "False");
    std::memcpy(v.address("N"), "\xF0\xFF\xFF\x0F", 4); // an index outside the name table
    EXPECT_EQ(exported(t, v, "N"), "None");

    struct FloatCase {
        float value;
        const char* text;
    };
    // The form has six fixed decimals and no exponent, so 1e10 is written out in full. The sign
    // survives even when the digits round to zero, as for -2.5e-7.
    for (FloatCase c :
         {FloatCase{1.5f, "1.500000"}, FloatCase{0.1f, "0.100000"}, FloatCase{1e10f, "10000000000.000000"},
          FloatCase{-0.0f, "-0.000000"}, FloatCase{-2.5e-7f, "-0.000000"}, FloatCase{1e-6f, "0.000001"}}) {
        v.at<float>("F") = c.value;
        EXPECT_EQ(exported(t, v, "F"), c.text) << c.value;
    }
}

TEST(PropertyText, ExportOfStructs) {
    Types t;
    StructValue v(t.holder);
    v.at<int32_t>("I") = 1;
    v.at<std::string>("S") = "ab";
    v.at<int32_t>("V", 0) = 1;
    v.at<int32_t>("V", 1) = 2;
    v.at<uint8_t>("E") = 2;
    v.at<float>("F") = 0.25f;
    v.at<Name>("N") = Name("Nm");

    // Extends Point, so the inherited X, Y and Z must come before Label in the text.
    UStruct* sub = test::StructBuilder("Sub", nullptr, t.point).strProperty("Label").build();
    StructValue s(sub);
    s.at<int32_t>("X") = 3;
    s.at<int32_t>("Z") = -4;
    s.at<std::string>("Label") = "x,y";
    EXPECT_EQ(test::makeProperty(PropertyKind::Struct)->exportText(s.data()), "()"); // no struct type
    UProperty* subProperty = test::makeProperty(PropertyKind::Struct);
    subProperty->structType = sub;
    EXPECT_EQ(subProperty->exportText(s.data()), "(X=3,Y=0,Z=-4,Label=\"x,y\")");

    // A string on its own has no quotes; as a member it has them. No blanks anywhere.
    EXPECT_EQ(exported(t, v, "S"), "ab");
    EXPECT_EQ(t.member("In").exportText(v.address("In")), "(S=\"\",P=(X=0,Y=0,Z=0))");
    UProperty* holderProperty = test::makeProperty(PropertyKind::Struct);
    holderProperty->structType = t.holder;
    // Covers the layout of a full struct text: members in declaration order, one entry with an
    // index for each element of V, nested structs in their own parentheses, and nothing after the
    // equals sign for kinds without a text form.
    EXPECT_EQ(holderProperty->exportText(v.data()),
              "(B=0,E=Blue,I=1,Flag=False,F=0.250000,N=Nm,S=\"ab\",T=\"\",O=None,C=None,P=(X=0,Y=0,Z=0),"
              "In=(S=\"\",P=(X=0,Y=0,Z=0)),V[0]=1,V[1]=2,A=,M=,Ptr=,Odd=)");
}

TEST(PropertyText, ImportOfScalars) {
    Types t;
    struct Case {
        const char* member;
        const char* text;
        int64_t expected; // the element's bytes as an unsigned integer of its size
    };
    // Bools accept just true, yes and 1, in any case but without blanks. Numbers are read as far
    // as they go and otherwise give 0, and are cut to the size of the value: 4294967297 is 2^32 +
    // 1 and leaves 1, 300 in a byte leaves 300 - 256 = 44. An enum tries its names first, ignoring
    // case, and then a leading number, so "Purple" gives 0 and "2x" gives 2.
    const Case cases[] = {
        {"Flag", "TRUE", 1},  {"Flag", "yEs", 1},     {"Flag", "1", 1},     {"Flag", "On", 0},
        {"Flag", "01", 0},    {"Flag", " 1", 0},      {"Flag", "False", 0}, {"Flag", "", 0},
        {"Flag", "true ", 0}, {"I", "12abc", 12},     {"I", "abc", 0},      {"I", " -3x", -3},
        {"I", "+8", 8},       {"I", "4294967297", 1}, {"B", "-1", 255},     {"B", "300", 44},
        {"E", "blue", 2},     {"E", "GREEN", 1},      {"E", "7", 7},        {"E", "Purple", 0},
        {"E", "2x", 2},
    };
    for (const Case& c : cases) {
        StructValue v(t.holder);
        // Fills the element with a pattern first, so an expected 0 proves that the import wrote
        // it. Bytes get one byte and the other members four.
        std::memset(v.address(c.member), 0x5A, 4 > t.member(c.member).elementSize() ? 1 : 4);
        EXPECT_TRUE(imported(t, v, c.member, c.text)) << c.member << " " << c.text;
        // A byte is read as unsigned, which is why the text "-1" is expected as 255.
        int64_t got = t.member(c.member).kind == PropertyKind::Byte ? int64_t{v.at<uint8_t>(c.member)}
                                                                    : int64_t{v.at<int32_t>(c.member)};
        EXPECT_EQ(got, c.expected) << c.member << " " << c.text;
    }

    StructValue v(t.holder);
    // A number beyond the three names is kept and comes back as the same number.
    ASSERT_TRUE(imported(t, v, "E", "7"));
    EXPECT_EQ(exported(t, v, "E"), "7");

    struct FloatCase {
        const char* text;
        float expected;
    };
    for (FloatCase c : {FloatCase{"1.5", 1.5f}, FloatCase{" 2.5e1xyz", 25.0f}, FloatCase{"x", 0.0f},
                        FloatCase{"1e10", 1e10f}, FloatCase{"0.1", 0.1f}, FloatCase{"-0", -0.0f}}) {
        v.at<float>("F") = 99.0f;
        EXPECT_TRUE(imported(t, v, "F", c.text));
        EXPECT_EQ(v.at<float>("F"), c.expected) << c.text;
        // The comparison above treats -0.0 and 0.0 as equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(v.at<float>("F")), std::signbit(c.expected)) << c.text;
    }

    for (const char* text : {"", "None", "NONE"}) {
        // Set anew for each text, so that None has to come from the import and not from the round
        // before.
        v.at<Name>("N") = Name("Before");
        EXPECT_TRUE(imported(t, v, "N", text));
        EXPECT_TRUE(v.at<Name>("N").isNone()) << text;
    }
    EXPECT_TRUE(imported(t, v, "N", "ImportedName"));
    EXPECT_EQ(v.at<Name>("N").str(), "ImportedName");

    struct StringCase {
        const char* text;
        const char* expected;
    };
    // One pair of quotes is removed, and only when the first and the last character are both
    // quotes and are two different characters. A lone quote, a missing end or a leading blank
    // leaves the text as it is, inner quotes stay, and backslash sequences are not translated.
    for (StringCase c : {StringCase{"\"abc\"", "abc"}, StringCase{"\"", "\""}, StringCase{"\"\"", ""},
                         StringCase{"\"a\"b\"", "a\"b"}, StringCase{"\"abc", "\"abc"},
                         StringCase{" \"x\"", " \"x\""}, StringCase{"a\\nb", "a\\nb"}}) {
        for (const char* member : {"S", "T"}) {
            EXPECT_TRUE(imported(t, v, member, c.text));
            EXPECT_EQ(v.at<std::string>(member), c.expected) << c.text;
        }
    }
    // Embedded zero bytes are kept.
    EXPECT_TRUE(imported(t, v, "S", std::string_view("a\0b", 3)));
    // The explicit length on both sides is needed because a plain literal would end at the zero
    // byte.
    EXPECT_EQ(v.at<std::string>("S"), std::string("a\0b", 3));
}

TEST(PropertyText, KindsWithoutTextFormRefuseImport) {
    Types t;
    StructValue v(t.holder);
    // A, M and Ptr get recognisable contents so that the checks after the loop can show that a
    // refused import changes nothing.
    v.at<std::vector<uint8_t>>("A") = {9, 9, 9, 9};
    std::memset(v.address("M"), 0x11, 8);
    std::memset(v.address("Ptr"), 0x22, 4);
    for (const char* member : {"A", "M", "Ptr", "Odd"})
        EXPECT_FALSE(imported(t, v, member, "1")) << member;
    EXPECT_EQ(v.at<std::vector<uint8_t>>("A"), (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_EQ(v.at<uint64_t>("M"), 0x1111111111111111u);
    EXPECT_EQ(v.at<uint32_t>("Ptr"), 0x22222222u);
}

TEST(PropertyText, ImportOfStructs) {
    Types t;
    const UProperty& p = t.member("P");
    const UProperty& in = t.member("In");
    // Expected X, Y and Z after each import, which succeeds even when it recognises nothing.
    // Entries are split at commas and blanks before a key are skipped, but a blank after it stops
    // the match, so "(X =1)" changes nothing. Reading ends at the closing parenthesis, so the
    // second group in "(Y=3)(X=2)" is ignored. Inner parentheses hold their comma: in
    // "(Y=(1,2),X=3)" Y gets the text "(1,2)", which has no leading number and gives 0.
    struct Case {
        const char* text;
        int32_t x, y, z;
    };
    // Members start at 7, 8, 9; the text changes only what it names.
    for (Case c : {Case{"(X=1, Y=2,Z=3)", 1, 2, 3}, Case{"(X =1)", 7, 8, 9}, Case{"( (Y=5)", 7, 5, 9},
                   Case{"Z=4", 7, 8, 4}, Case{"(x=1,y=2)", 1, 2, 9}, Case{"(Q=1,X=4)", 4, 8, 9},
                   Case{"(X=1,,,Y=2)", 1, 2, 9}, Case{"(X=12abc,Y=)", 12, 0, 9}, Case{"(X=1", 1, 8, 9},
                   Case{"()", 7, 8, 9}, Case{"", 7, 8, 9}, Case{"(X)", 7, 8, 9}, Case{"(Y=3)(X=2)", 7, 3, 9},
                   Case{"(X=1)garbage", 1, 8, 9}, Case{"(Y=(1,2),X=3)", 3, 0, 9}}) {
        StructValue v(t.holder);
        // The address of P is that of its X, so this sets X alone; Y and Z are set through the
        // copy 4 bytes further on.
        v.at<int32_t>("P") = 7;
        std::memcpy(v.address("P") + 4, "\x08\0\0\0\x09\0\0\0", 8);
        EXPECT_TRUE(p.importText(v.address("P"), c.text)) << c.text;
        int32_t got[3];
        std::memcpy(got, v.address("P"), sizeof got);
        EXPECT_EQ(got[0], c.x) << c.text;
        EXPECT_EQ(got[1], c.y) << c.text;
        EXPECT_EQ(got[2], c.z) << c.text;
    }

    // A quoted string with a comma and a parenthesis, then a nested struct in parentheses.
    StructValue v(t.holder);
    // The comma and the parenthesis inside the quotes belong to S and must not end the entry or
    // the struct.
    EXPECT_TRUE(in.importText(v.address("In"), "(S=\"a,b) c\",P=(X=1,Y=(2),Z=3))"));
    const uint8_t* inner = v.address("In");
    const UProperty* s = t.inner->findProperty(Name("S"));
    const UProperty* nested = t.inner->findProperty(Name("P"));
    EXPECT_EQ(*reinterpret_cast<const std::string*>(inner + s->offset), "a,b) c");
    int32_t xyz[3];
    std::memcpy(xyz, inner + nested->offset, sizeof xyz);
    EXPECT_EQ(xyz[0], 1);
    EXPECT_EQ(xyz[1], 0); // "(2)" holds no leading number
    EXPECT_EQ(xyz[2], 3);

    // Indexed members: in range, out of range, and an index after blanks.
    UProperty* holderProperty = test::makeProperty(PropertyKind::Struct);
    holderProperty->structType = t.holder;
    StructValue h(t.holder);
    // V has the elements 0 and 1, so the indices 2 and -1 are skipped, while "[ 0]" counts as 0.
    // The entry for A cannot be imported, but neither it nor the skipped indices make the struct
    // import fail.
    EXPECT_TRUE(holderProperty->importText(h.data(), "(V[1]=5,V[2]=6,V[-1]=7,V[ 0]=8,E=Blue,A=1,Flag=yes)"));
    EXPECT_EQ(h.at<int32_t>("V", 0), 8);
    EXPECT_EQ(h.at<int32_t>("V", 1), 5);
    EXPECT_EQ(h.at<uint8_t>("E"), 2);
    EXPECT_EQ(h.at<uint32_t>("Flag"), 1u);
    EXPECT_TRUE(h.at<std::vector<uint8_t>>("A").empty());
}

// Finds the classes and objects made by a test by their path names.
UClass* findTestClass(std::string_view text) {
    // The list can hold null entries; dynamic_cast turns those into null as well, so the check of
    // cls covers both cases. Both the full path and the bare name match, and the first hit is
    // returned.
    for (UObject* o : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(o);
        if (cls && (equalsIgnoreCase(cls->pathName(), text) || equalsIgnoreCase(cls->name.str(), text)))
            return cls;
    }
    return nullptr;
}

// One request to the object lookup, kept so that tests can check which path and class the import
// asked for.
struct LoadCall {
    std::string path;
    UClass* cls;
};
// Global because loadTestObject is a plain function without state of its own. It has to be cleared
// before each case whose calls are counted.
std::vector<LoadCall> loadCalls;

UObject* loadTestObject(std::string_view path, UClass* cls) {
    // Recorded before the search, so requests that find nothing are counted too.
    loadCalls.push_back({std::string(path), cls});
    for (UObject* o : allObjects()) {
        // A null class accepts any object. Otherwise isA also lets through objects of derived
        // classes.
        if (o && equalsIgnoreCase(o->pathName(), path) && (!cls || o->isA(cls)))
            return o;
    }
    return nullptr;
}

struct References {
    UClass* object = test::makeObjectClass();
    UClass* classClass = test::ClassBuilder("Class", object).build();
    UClass* texture = test::ClassBuilder("Texture", object).build();
    UClass* fireTexture = test::ClassBuilder("FireTexture", texture).build();
    UClass* sound = test::ClassBuilder("Sound", object).build();
    UObject* pkg = test::package("RefPkg");
    UObject* tex = test::makeObject("Tex", pkg, texture);
    // Sits inside a group, which makes its path three parts long: RefPkg.Group.Fire.
    UObject* fire = test::makeObject("Fire", test::makeObject("Group", pkg), fireTexture);
    UObject* snd = test::makeObject("Snd", pkg, sound);
    UProperty* textureRef = test::makeProperty(PropertyKind::Object);
    UProperty* anyRef = test::makeProperty(PropertyKind::Object);
    UProperty* textureClassRef = test::makeProperty(PropertyKind::Class);
    UProperty* anyClassRef = test::makeProperty(PropertyKind::Class);

    References() {
        // Makes each class an object of the class "Class", which is where the prefix in
        // "Class'Core.Texture'" comes from. This includes classClass itself.
        for (UClass* c : {object, classClass, texture, fireTexture, sound})
            c->objectClass = classClass;
        textureRef->propertyClass = texture;
        // A class reference is limited twice: propertyClass is checked against the class text
        // before the quote, metaClass against the class that was found.
        textureClassRef->propertyClass = classClass;
        textureClassRef->metaClass = texture;
        // Replaces the lookup for the whole program. It stays in place after this object is gone,
        // until another call sets a new one.
        setReferenceLookup({findTestClass, loadTestObject});
        loadCalls.clear();
    }
};

TEST(PropertyText, ReferenceExport) {
    References r;
    UObject* value = r.fire;
    // The prefix is the class of the object itself, FireTexture, and not the Texture that the
    // property asks for.
    EXPECT_EQ(r.textureRef->exportText(&value), "FireTexture'RefPkg.Group.Fire'");
    UClass* cls = r.texture;
    EXPECT_EQ(r.textureClassRef->exportText(&cls), "Class'Core.Texture'");
    // Made without a class, so the part before the quote is written as None.
    UObject* classless = test::makeObject("Loose", r.pkg);
    EXPECT_EQ(r.anyRef->exportText(&classless), "None'RefPkg.Loose'");
}

TEST(PropertyText, ObjectReferenceImport) {
    References r;
    struct Case {
        const char* text;
        bool result;
        UObject* expected;
        const char* loadedPath; // the path given to the object lookup; null when it is not asked
        UClass* loadedClass;
    };
    // The class before the quote, if it is known, is the one passed to the lookup; an unknown or
    // empty one is replaced by the property's class. A missing closing quote is tolerated, but
    // with two of them only the last is removed, so the path keeps the other and nothing is found.
    // Texts for None succeed without a lookup.
    const Case cases[] = {
        {"None", true, nullptr, nullptr, nullptr},
        {"none", true, nullptr, nullptr, nullptr},
        {"", true, nullptr, nullptr, nullptr},
        {"Texture'RefPkg.Tex'", true, r.tex, "RefPkg.Tex", r.texture},
        {"RefPkg.Tex", true, r.tex, "RefPkg.Tex", r.texture},
        {"FireTexture'RefPkg.Group.Fire'", true, r.fire, "RefPkg.Group.Fire", r.fireTexture},
        {"FireTexture'RefPkg.Tex'", false, nullptr, "RefPkg.Tex", r.fireTexture},
        {"NoSuchClass'RefPkg.Tex'", true, r.tex, "RefPkg.Tex", r.texture},
        {"'RefPkg.Tex'", true, r.tex, "RefPkg.Tex", r.texture},
        {"Texture'RefPkg.Tex", true, r.tex, "RefPkg.Tex", r.texture},
        {"Texture'RefPkg.Tex''", false, nullptr, "RefPkg.Tex'", r.texture},
        {"RefPkg.Missing", false, nullptr, "RefPkg.Missing", r.texture},
        // A class unrelated to the property's is refused before anything is looked up.
        {"Sound'RefPkg.Snd'", false, nullptr, nullptr, nullptr},
        // A class above the property's finds the object, which is then not of the property's class.
        {"Object'RefPkg.Snd'", false, nullptr, "RefPkg.Snd", r.object},
        {"Object'RefPkg.Tex'", true, r.tex, "RefPkg.Tex", r.object},
    };
    for (const Case& c : cases) {
        loadCalls.clear();
        // Starts with an object that no case expects, so a refused import must visibly set the
        // slot to null and not leave the old value.
        UObject* slot = r.snd;
        EXPECT_EQ(r.textureRef->importText(&slot, c.text), c.result) << c.text;
        EXPECT_EQ(slot, c.expected) << c.text;
        if (c.loadedPath) {
            // Must be an ASSERT, since the next lines read the first entry.
            ASSERT_EQ(loadCalls.size(), 1u) << c.text;
            EXPECT_EQ(loadCalls[0].path, c.loadedPath) << c.text;
            EXPECT_EQ(loadCalls[0].cls, c.loadedClass) << c.text;
        } else {
            EXPECT_TRUE(loadCalls.empty()) << c.text;
        }
    }

    // Without a property class any object will do.
    UObject* slot = nullptr;
    EXPECT_TRUE(r.anyRef->importText(&slot, "Sound'RefPkg.Snd'"));
    EXPECT_EQ(slot, r.snd);
    EXPECT_TRUE(r.anyRef->importText(&slot, "RefPkg.Tex"));
    EXPECT_EQ(slot, r.tex);
}

TEST(PropertyText, ClassReferenceImport) {
    References r;
    struct Case {
        const UProperty* property;
        const char* text;
        bool result;
        UClass* expected;
    };
    const Case cases[] = {
        {r.textureClassRef, "Class'Core.FireTexture'", true, r.fireTexture},
        {r.textureClassRef, "Core.Texture", true, r.texture},
        {r.textureClassRef, "None", true, nullptr},
        // Not a child of the meta class.
        {r.textureClassRef, "Class'Core.Sound'", false, nullptr},
        // A class text unrelated to the class of classes.
        {r.textureClassRef, "Texture'Core.FireTexture'", false, nullptr},
        {r.textureClassRef, "Class'Core.NoSuchClass'", false, nullptr},
        // Without a meta class any class will do.
        {r.anyClassRef, "Class'Core.Sound'", true, r.sound},
    };
    for (const Case& c : cases) {
        // Object is not expected by any case, so a failed import has to clear the slot to pass.
        UClass* slot = r.object;
        EXPECT_EQ(c.property->importText(&slot, c.text), c.result) << c.text;
        EXPECT_EQ(slot, c.expected) << c.text;
    }
    // Class references are resolved by the class lookup alone; the object lookup is not asked.
    EXPECT_TRUE(loadCalls.empty());
}

TEST(PropertyText, AReferenceWhoseLookupThrowsIsNotFound) {
    References r;
    // As the object system's lookups do when a package cannot be loaded.
    setReferenceLookup({[](std::string_view) -> UClass* { throw std::runtime_error("Core package not found"); },
                        [](std::string_view, UClass*) -> UObject* { throw std::runtime_error("broken"); }});
    // The slot holds a valid object first, which shows that an exception in the lookup ends as an
    // ordinary failure: false is returned and the slot is cleared.
    UObject* slot = r.tex;
    EXPECT_FALSE(r.textureRef->importText(&slot, "Texture'RefPkg.Tex'"));
    EXPECT_EQ(slot, nullptr);
    slot = r.tex;
    EXPECT_FALSE(r.anyRef->importText(&slot, "RefPkg.Tex"));
    EXPECT_EQ(slot, nullptr);
    UClass* cls = r.texture;
    EXPECT_FALSE(r.textureClassRef->importText(&cls, "Core.Texture"));
    EXPECT_EQ(cls, nullptr);
}

TEST(PropertyText, ReferencesAreNotFoundWithoutLookup) {
    References r;
    // Both functions are empty now, so the import must check for them before the call, as calling
    // an empty function would not end in a plain false.
    setReferenceLookup({});
    UObject* slot = r.tex;
    EXPECT_FALSE(r.textureRef->importText(&slot, "Texture'RefPkg.Tex'"));
    EXPECT_EQ(slot, nullptr);
    UClass* cls = r.texture;
    EXPECT_FALSE(r.textureClassRef->importText(&cls, "Core.Texture"));
    EXPECT_EQ(cls, nullptr);
    // None needs no lookup and therefore still succeeds.
    EXPECT_TRUE(r.textureRef->importText(&slot, "None"));
}

// The round trip skips members for which this is false. Kind codes above 13 are unknown ones, such
// as that of Odd.
bool hasTextForm(const UProperty* p) {
    return p->kind != PropertyKind::Array && p->kind != PropertyKind::Map &&
           p->kind != PropertyKind::Pointer && static_cast<int>(p->kind) <= 13;
}

// Export then import gives the same value for every kind that has a text form.
TEST(PropertyText, RoundTrip) {
    Types t;
    // Not only a source of values: its constructor installs the lookup that the imports of O and C
    // need.
    References r;
    UProperty* holderProperty = test::makeProperty(PropertyKind::Struct);
    holderProperty->structType = t.holder;
    const UProperty& innerS = *t.inner->findProperty(Name("S"));
    const UProperty& innerP = *t.inner->findProperty(Name("P"));
    // Null is among the values, so the text None takes part in the round trip as well.
    std::vector<UObject*> objects = {nullptr, r.tex, r.fire, r.snd};
    std::vector<UClass*> classes = {nullptr, r.texture, r.sound, r.object};

    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // Any bytes; inside a struct no double quotes, and on its own not quoted at both ends.
    auto text = [&](bool forStruct) {
        std::string s(random() % 12, ' ');
        for (char& c : s) {
            do
                c = static_cast<char>(random() % 256);
            while (forStruct && c == '"');
        }
        // A text quoted at both ends would lose its quotes on import, so "ab" in quotes would come
        // back as plain ab; the last quote is replaced to avoid this.
        if (!forStruct && s.size() >= 2 && s.front() == '"' && s.back() == '"')
            s.back() = 'x';
        return s;
    };
    auto setPoint = [&](uint8_t* point) {
        for (int i = 0; i < 3; ++i) {
            int32_t v = static_cast<int32_t>(random());
            std::memcpy(point + 4 * i, &v, 4);
        }
    };
    // Gives a value to each member that has a text form; A, M, Ptr and Odd are left alone. E runs
    // from 0 to 4, so 3 and 4 go through the number form as the enum has three names. F is a
    // multiple of 1/64, which is 0.015625 and so ends within six decimals.
    auto fill = [&](const StructValue& v, bool forStruct) {
        v.at<uint8_t>("B") = static_cast<uint8_t>(random());
        v.at<uint8_t>("E") = static_cast<uint8_t>(random() % 5);
        v.at<int32_t>("I") = static_cast<int32_t>(random());
        v.at<uint32_t>("Flag") = random() % 2;
        // Binary fractions with at most six decimals survive "%.6f" exactly.
        v.at<float>("F") = static_cast<float>(static_cast<int32_t>(random() % 2000000) - 1000000) / 64.0f;
        v.at<Name>("N") = random() % 4 == 0 ? Name() : Name("Name" + std::to_string(random() % 1000));
        v.at<std::string>("S") = text(forStruct);
        v.at<std::string>("T") = text(forStruct);
        // Any object or class will do here, since O and C are built without a property class or
        // meta class.
        v.at<UObject*>("O") = objects[random() % objects.size()];
        v.at<UClass*>("C") = classes[random() % classes.size()];
        setPoint(v.address("P"));
        // A string inside a struct never holds a double quote.
        *reinterpret_cast<std::string*>(v.address("In") + innerS.offset) = text(true);
        setPoint(v.address("In") + innerP.offset);
        v.at<int32_t>("V", 0) = static_cast<int32_t>(random());
        v.at<int32_t>("V", 1) = static_cast<int32_t>(random());
    };
    // Steps through the elements of a member by its element size, using the offset from the
    // layout, so one loop can serve all kinds.
    auto element = [](const StructValue& v, const UProperty* member, int32_t i) {
        return v.data() + member->offset + i * member->elementSize();
    };

    for (int round = 0; round < 200; ++round) {
        // Member by member.
        StructValue a(t.holder);
        fill(a, false);
        StructValue b(t.holder);
        for (const UProperty* member : t.holder->properties) {
            // The text form check is part of the loop condition, so members without one run zero
            // times.
            for (int32_t i = 0; hasTextForm(member) && i < member->arrayDim; ++i) {
                std::string exportedText = member->exportText(element(a, member, i));
                EXPECT_TRUE(member->importText(element(b, member, i), exportedText)) << exportedText;
                // Compared with the property's own comparison and not byte by byte, since strings
                // hold pointers that differ between two equal values.
                EXPECT_TRUE(member->identicalValue(element(a, member, i), element(b, member, i)))
                    << member->name.str() << ": " << exportedText;
            }
        }

        // The whole struct in one text.
        StructValue c(t.holder);
        fill(c, true);
        StructValue d(t.holder);
        // The text also has empty entries for A, M, Ptr and Odd. The import must pass over them
        // and still succeed.
        std::string exportedText = holderProperty->exportText(c.data());
        EXPECT_TRUE(holderProperty->importText(d.data(), exportedText));
        for (const UProperty* member : t.holder->properties) {
            for (int32_t i = 0; hasTextForm(member) && i < member->arrayDim; ++i) {
                EXPECT_TRUE(member->identicalValue(element(c, member, i), element(d, member, i)))
                    << member->name.str() << " in " << exportedText;
            }
        }

        // Any finite float, to six decimals.
        uint32_t bits = static_cast<uint32_t>(random());
        // Random bits are copied into the float, which reaches very small and very large values
        // that plain arithmetic would rarely give.
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // NaN and infinities come up among random bit patterns and are skipped, as the tolerance
        // below has no meaning for them.
        if (!std::isfinite(f))
            continue;
        float g = 0.0f;
        const UProperty& fp = t.member("F");
        ASSERT_TRUE(fp.importText(&g, fp.exportText(&f)));
        // Two errors add up: rounding to six decimals is off by at most half of the last one,
        // 5e-7, and reading the text back into a float adds a relative error, for which 1.2e-7 is
        // about one step of the float's precision.
        EXPECT_LE(std::fabs(static_cast<double>(g) - f), 5e-7 + std::fabs(f) * 1.2e-7) << f;
    }
}

} // namespace
} // namespace hv
