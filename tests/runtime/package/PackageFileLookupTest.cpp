// Looking entries up in an opened package: range tests, names, outer paths,
// class names and export search.
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace hv {
namespace {

using test::errorText;
using test::PackageLayout;

// MyPkg imports OtherPkg.Group.Tex and exports Group, Group.Tex, Group.Sub.Deep
// and the class MyClass.
class PackageLookup : public ::testing::Test {
protected:
    // The order of these calls fixes the references and the name table: None must stay first and
    // MyClass must stay the last new name, because the range test reads both ends. addImport
    // returns -1, -2 and so on, addExport 1, 2 and so on.
    PackageLookup() {
        layout.name("None");
        core = layout.addImport("Core", "Package", 0, "Core");
        packageClass = layout.addImport("Core", "Class", core, "Package");
        textureClass = layout.addImport("Core", "Class", core, "Texture");
        otherPkg = layout.addImport("Core", "Package", 0, "OtherPkg");
        otherGroup = layout.addImport("Core", "Package", otherPkg, "Group");
        otherTex = layout.addImport("Engine", "Texture", otherGroup, "Tex");
        group = layout.addExport(packageClass, "Group");
        tex = layout.addExport(textureClass, "Tex", group, {1, 2, 3});
        sub = layout.addExport(packageClass, "Sub", group);
        deep = layout.addExport(textureClass, "Deep", sub);
        // Class reference 0 marks a class; className answers Class for it.
        myClass = layout.addExport(0, "MyClass", 0, {}, 0, 0);
    }

    // Messages name the package MyPkg, which is the file name without folder and extension. The
    // bytes are built anew on each call, so a test must change layout before it calls open.
    PackageFile open() const { return decodePackageFile("/games/Maps/MyPkg.hv", layout.build()); }

    PackageLayout layout;
    int32_t core, packageClass, textureClass, otherPkg, otherGroup, otherTex;
    int32_t group, tex, sub, deep, myClass;
};

TEST_F(PackageLookup, RangeTestsNameThePackage) {
    const PackageFile file = open();
    const int32_t names = static_cast<int32_t>(file.names().size());
    const int32_t imports = static_cast<int32_t>(file.imports().size());
    const int32_t exports = static_cast<int32_t>(file.exports().size());

    EXPECT_EQ(file.nameAt(0).text, "None");
    EXPECT_EQ(file.nameAt(names - 1).text, "MyClass");
    // Valid name indices run from 0 to names - 1, so names itself is the first one past the end.
    for (int32_t index : {-1, names, INT32_MIN, INT32_MAX})
        EXPECT_EQ(errorText([&] { file.nameAt(index); }), "name index out of range in MyPkg") << index;

    EXPECT_EQ(file.nameAt(file.importAt(-1).objectName).text, "Core");
    EXPECT_EQ(file.nameAt(file.importAt(-imports).objectName).text, "Tex");
    // Import references are valid from -1 down to -imports. With six imports -7 is the first
    // outside, and 0 and the positive numbers are refused although other calls accept them.
    for (int32_t reference : {0, 1, -imports - 1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(errorText([&] { file.importAt(reference); }), "import reference out of range in MyPkg")
            << reference;

    EXPECT_EQ(file.nameAt(file.exportAt(1).objectName).text, "Group");
    EXPECT_EQ(file.nameAt(file.exportAt(exports).objectName).text, "MyClass");
    // Exports are valid from 1 to exports. Zero is refused here too, since it names no entry in
    // the table.
    for (int32_t reference : {0, -1, exports + 1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(errorText([&] { file.exportAt(reference); }), "export reference out of range in MyPkg")
            << reference;
}

TEST_F(PackageLookup, ObjectNamesAndClassNames) {
    const PackageFile file = open();
    // Zero is a valid question for the name and answers None. className and objectPath treat it as
    // an export reference out of range.
    EXPECT_EQ(file.objectName(0), "None");
    EXPECT_EQ(file.objectName(otherTex), "Tex");
    EXPECT_EQ(file.objectName(deep), "Deep");

    EXPECT_EQ(file.className(otherTex), "Texture"); // the import's own class name
    EXPECT_EQ(file.className(core), "Package");
    // An export stores a reference to its class, not the class's name, so this takes one more
    // step: from Tex to the import Texture, and then to that import's object name.
    EXPECT_EQ(file.className(tex), "Texture"); // the object name of the class import
    EXPECT_EQ(file.className(group), "Package");
    EXPECT_EQ(file.className(myClass), "Class");
    for (int32_t reference : {0, myClass + 1})
        EXPECT_EQ(errorText([&] { file.className(reference); }), "export reference out of range in MyPkg");
    EXPECT_EQ(errorText([&] { file.objectName(myClass + 1); }), "export reference out of range in MyPkg");
    // otherTex is the last import, so one below it is the first reference outside the table.
    EXPECT_EQ(errorText([&] { file.objectName(otherTex - 1); }), "import reference out of range in MyPkg");
}

TEST_F(PackageLookup, ObjectPaths) {
    const PackageFile file = open();
    // A path holds the outers from the outside inward, joined by dots, and leaves out the object's
    // own name. An object at the top level therefore has an empty path.
    EXPECT_EQ(file.objectPath(group), "");
    EXPECT_EQ(file.objectPath(tex), "Group");
    EXPECT_EQ(file.objectPath(deep), "Group.Sub");
    EXPECT_EQ(file.objectPath(myClass), "");
    // An import's path leaves out the package it comes from.
    EXPECT_EQ(file.objectPath(core), "");
    EXPECT_EQ(file.objectPath(otherGroup), "");
    EXPECT_EQ(file.objectPath(otherTex), "Group");
    EXPECT_EQ(errorText([&] { file.objectPath(0); }), "export reference out of range in MyPkg");
}

TEST_F(PackageLookup, BrokenReferencesFailWhereTheyAreUsed) {
    // The tables are indexed from 0: export r is at r - 1 and import -r at r - 1. Each of these
    // four lines breaks a different kind of link, so that each accessor below meets one fault.
    layout.exports[tex - 1].packageRef = 99;
    layout.exports[sub - 1].objectName = 1000;
    layout.exports[group - 1].classRef = -99;
    layout.imports[-otherTex - 1].className = -1;
    const PackageFile file = open(); // nothing is tested while reading
    EXPECT_EQ(errorText([&] { file.objectPath(tex); }), "export reference out of range in MyPkg");
    // Deep itself is intact. The walk outward needs the name of Sub, whose index 1000 is outside
    // the name table.
    EXPECT_EQ(errorText([&] { file.objectPath(deep); }), "name index out of range in MyPkg");
    EXPECT_EQ(errorText([&] { file.className(group); }), "import reference out of range in MyPkg");
    // An import's className is an index into the name table, so -1 gives a name fault and not an
    // import fault.
    EXPECT_EQ(errorText([&] { file.className(otherTex); }), "name index out of range in MyPkg");
}

// The result of a find form as text: the name or path, or the message of its fault.
std::string found(const PackageFile& file, const std::string* text, LookupFault fault) {
    // The fault is looked at only when there is no text, so a successful call need not set it.
    return text ? *text : "fault: " + file.faultMessage(fault);
}

// Same rule for the form that returns its text by value: a path has to be put together, while
// names are pointed to where they are stored.
std::string found(const PackageFile& file, const std::optional<std::string>& text, LookupFault fault) {
    return text ? *text : "fault: " + file.faultMessage(fault);
}

TEST_F(PackageLookup, FindFormsAnswerWhatTheAccessorsAnswerOrThrow) {
    layout.exports[tex - 1].packageRef = 99;
    layout.exports[sub - 1].objectName = 1000;
    layout.exports[group - 1].classRef = -99;
    layout.imports[-otherTex - 1].className = -1;
    // The linker takes over the package file, and file below refers into it, so the linker must
    // live as long as the references are used. It is built directly, without opening a package
    // from disk.
    const Linker linker(Name("MyPkg"), std::make_unique<PackageFile>(open()));
    const PackageFile& file = linker.packageFile();
    struct Case {
        int32_t reference;
        std::string name, path, className;
    };
    const std::string badName = "fault: name index out of range in MyPkg";
    const std::string badImport = "fault: import reference out of range in MyPkg";
    const std::string badExport = "fault: export reference out of range in MyPkg";
    // The same broken entry can fail one question and answer another. Sub has no readable name,
    // yet its path is Group, because a path leaves out the object's own name. Tex has a bad outer
    // but a good class, and Group a bad class but a good name and path.
    const Case cases[] = {
        {0, "None", badExport, badExport},
        {otherTex, "Tex", "Group", badName},
        {otherTex - 1, badImport, badImport, badImport},
        {core, "Core", "", "Package"},
        {group, "Group", "", badImport},
        {tex, "Tex", badExport, "Texture"},
        {sub, badName, "Group", "Package"},
        {deep, "Deep", badName, "Texture"},
        {myClass, "MyClass", "", "Class"},
        {myClass + 1, badExport, badExport, badExport},
    };
    for (const Case& c : cases) {
        // Reset before each call, so that a fault left by the question before cannot pass for the
        // result of this one.
        LookupFault fault = LookupFault::none;
        const std::string* name = file.findObjectName(c.reference, fault);
        EXPECT_EQ(found(file, name, fault), c.name) << c.reference;
        fault = LookupFault::none;
        const std::optional<std::string> path = file.findObjectPath(c.reference, fault);
        EXPECT_EQ(found(file, path, fault), c.path) << c.reference;
        fault = LookupFault::none;
        const std::string* className = file.findClassName(c.reference, fault);
        EXPECT_EQ(found(file, className, fault), c.className) << c.reference;
        // The accessors give the same answers and throw the faults' messages.
        const auto answer = [](auto get) -> std::string {
            try {
                return get();
            } catch (const std::exception& e) {
                return std::string("fault: ") + e.what();
            }
        };
        EXPECT_EQ(answer([&] { return file.objectName(c.reference); }), c.name) << c.reference;
        EXPECT_EQ(answer([&] { return file.objectPath(c.reference); }), c.path) << c.reference;
        EXPECT_EQ(answer([&] { return file.className(c.reference); }), c.className) << c.reference;
        // A linker names the reference with the name it interned for that entry of the name table.
        EXPECT_EQ(answer([&] { return linker.objectNameAt(c.reference).str(); }), c.name) << c.reference;
    }
}

TEST_F(PackageLookup, FindExportIgnoresCaseAndTakesTheFirst) {
    // Differs from Tex in class only, so a search by name alone would never reach it.
    const int32_t secondTex = layout.addExport(packageClass, "TEX");
    // Matches Tex in both class and name once letter case is ignored, but comes later. The
    // searches below must therefore still return tex.
    const int32_t thirdTex = layout.addExport(textureClass, "tex");
    const PackageFile file = open();
    EXPECT_EQ(file.findExport("Texture", "Tex"), tex);
    EXPECT_EQ(file.findExport("texture", "TEX"), tex);
    EXPECT_EQ(file.findExport("PACKAGE", "tex"), secondTex);
    EXPECT_EQ(file.findExport("class", "myclass"), myClass);
    EXPECT_EQ(file.findExport("Texture", "Group"), 0);
    EXPECT_EQ(file.findExport("Package", "OtherPkg"), 0); // imports are not searched
    EXPECT_EQ(file.findExport("", ""), 0);
    EXPECT_NE(thirdTex, tex);
}

TEST(PackageCycles, OuterCyclesAreReported) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> outers; // reference, its outer
        int32_t start;
    };
    // The starting object need not be part of the loop: from 3 the walk goes 2, 1, 2 and never
    // comes back to 3, so comparing with the start alone would miss it. The last case crosses both
    // tables: 2, -1, 1, -2 and back to 2.
    const Case cases[] = {
        {"export inside itself", {{1, 1}}, 1},
        {"two exports", {{1, 2}, {2, 1}}, 1},
        {"a chain ending in a loop", {{3, 2}, {2, 1}, {1, 2}}, 3},
        {"import inside itself", {{-1, -1}}, -1},
        {"through imports and exports", {{2, -1}, {-1, 1}, {1, -2}, {-2, 1}}, 2},
    };
    for (const Case& c : cases) {
        PackageLayout layout;
        // Makes imports -1 to -3 and exports 1 to 3, all at the top level. The outers are set
        // afterwards because addExport could not name an entry that lies ahead.
        for (int i = 0; i < 3; ++i) {
            layout.addImport("Core", "Package", 0, "I" + std::to_string(i));
            layout.addExport(0, "E" + std::to_string(i));
        }
        for (const auto& [reference, outer] : c.outers) {
            // The sign picks the table, and each table counts from 0: reference -2 is imports[1],
            // reference 2 is exports[1].
            if (reference < 0)
                layout.imports[-reference - 1].package = outer;
            else
                layout.exports[reference - 1].packageRef = outer;
        }
        const PackageFile file = decodePackageFile("Loop.q", layout.build());
        EXPECT_EQ(errorText([&] { file.objectPath(c.start); }), "cyclic outer chain in Loop") << c.what;
        LookupFault fault = LookupFault::none;
        // The find form reports the loop through its fault and returns no path at all, not the
        // part walked so far.
        EXPECT_EQ(file.findObjectPath(c.start, fault), std::nullopt) << c.what;
        EXPECT_EQ(fault, LookupFault::cyclicOuters) << c.what;
    }
}

TEST(PackageCycles, LongestChainWithoutACycleIsWalked) {
    // Every export inside the one before it, the first inside an import: the
    // longest chain a file of this size can hold.
    PackageLayout layout;
    // Lies at the top level and is the outer of the first export. Seen from an export, this
    // outermost import does count as part of the path.
    int32_t outer = layout.addImport("Core", "Package", 0, "Outside");
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "E" + std::to_string(i);
        // Each new export becomes the outer of the next, so after the loop outer is the innermost
        // one, E39.
        outer = layout.addExport(0, name, outer);
        // E39 is the object asked about, so its name stays out and the path ends with E38.
        if (i < 39)
            expected += (i == 0 ? "" : ".") + name;
    }
    const PackageFile file = decodePackageFile("Chain.q", layout.build());
    // The file has 41 entries and the walk visits each once. A cycle check that gave up even one
    // step early would report this chain as cyclic.
    EXPECT_EQ(file.objectPath(outer), "Outside." + expected);
}

} // namespace
} // namespace hv
