// Loading script packages end to end: a Core package and a package with a class of every property kind,
// laid out byte by byte, found by name, bootstrapped, loaded, bound and configured.
#include "PackageFixture.h"

#include "core/ConfigStore.h"
#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PropertyBlock.h"
#include "support/ClassBuilder.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::PackageBytes;
using test::PackageLayout;
using test::valueOf;

// Stored records of the core classes, with the names they use added to the layout.
class Records {
public:
    // Only a reference is kept, so the layout must outlive this object. Writing a record can add
    // names to that layout.
    explicit Records(PackageLayout& layout) : layout_(layout) {}

    int32_t n(std::string_view text) { return layout_.name(text); }

    // Both arguments are object references, and 0 stands for no super field or for the end of the
    // chain of siblings.
    PackageBytes field(int32_t super, int32_t next) {
        PackageBytes b;
        b.compact(super).compact(next);
        return b;
    }
    // The property record up to its kind data.
    PackageBytes property(int32_t next, uint32_t flags = 0) {
        // Kinds with extra data have it appended by the caller, such as the enum of a byte
        // property or the inner property of an array.
        PackageBytes b = field(0, next);
        b.i32(1).u32(flags).compact(n("None"));
        return b;
    }
    // scriptSize is the size of the code in memory, which can exceed the number of stored bytes in
    // code, because references and names are stored in compact form.
    PackageBytes structure(int32_t next, int32_t children, uint32_t scriptSize, const PackageBytes& code,
                           int32_t super = 0, int32_t text = 0) {
        PackageBytes b = field(super, next);
        b.compact(text).compact(children).compact(n("None")).i32(1).i32(0).u32(scriptSize);
        b.raw(std::span<const uint8_t>(code.bytes()));
        return b;
    }
    // The state fields follow the struct record directly. The record is taken by value, so
    // extending it leaves the caller's copy as it was. The classes here have no code and pass
    // 0xFFFF as the label table offset.
    PackageBytes state(PackageBytes b, uint16_t labelTableOffset) {
        b.u64(0).u64(~0ull).u16(labelTableOffset).u32(0);
        return b;
    }

private:
    PackageLayout& layout_;
};

// The data of an export that is not a class: its tagged properties (none here), then its record.
std::vector<uint8_t> exportData(const PackageBytes& record) {
    // The 0 is the index of None, which ends an empty tag list. It holds only in a layout where
    // None was the first name entered.
    PackageBytes data;
    data.compact(0).raw(std::span<const uint8_t>(record.bytes()));
    return data.bytes();
}

// Core: the class Object with the built-in properties Name, Class, Outer and ObjectFlags.
PackageLayout corePackage() {
    PackageLayout core;
    Records r(core);
    // None goes in before any other name, so that it gets index 0, the value exportData writes as
    // its terminator.
    r.n("None");
    int32_t package = core.addImport("Core", "Package", 0, "Core");
    int32_t nameProperty = core.addImport("Core", "Class", package, "NameProperty");
    int32_t objectProperty = core.addImport("Core", "Class", package, "ObjectProperty");
    int32_t intProperty = core.addImport("Core", "Class", package, "IntProperty");
    int32_t classClass = core.addImport("Core", "Class", package, "Class");
    // Class reference 0 makes this export a class. The exports are entered without data first,
    // because their records refer to each other and need the references.
    int32_t object = core.addExport(0, "Object");
    int32_t name = core.addExport(nameProperty, "Name", object);
    int32_t cls = core.addExport(objectProperty, "Class", object);
    int32_t outer = core.addExport(objectProperty, "Outer", object);
    int32_t flags = core.addExport(intProperty, "ObjectFlags", object);

    // Object's children begin at Name, and each property's record names the next: Name, Class,
    // Outer, ObjectFlags, then 0.
    PackageBytes record = r.state(r.structure(0, name, 0, {}), 0xFFFF);
    // After the state come the class flags and a four-word identifier, then no dependencies, no
    // package imports, no within class and None as config name.
    record.u32(0).u32(0).u32(0).u32(0).u32(0).compact(0).compact(0).compact(0).compact(r.n("None"));
    record.compact(r.n("None")); // no stored defaults
    // References count from 1 and the vector from 0. A class record is stored without the leading
    // tag list that exportData adds, as its tags come last.
    core.exports[object - 1].data = record.bytes();
    core.exports[name - 1].data = exportData(r.property(cls));
    // An object property's kind data is the class its values must have: Class for this one, Object
    // for Outer.
    core.exports[cls - 1].data = exportData(r.property(outer).compact(classClass));
    core.exports[outer - 1].data = exportData(r.property(flags).compact(object));
    core.exports[flags - 1].data = exportData(r.property(0));
    return core;
}

// Gear: the class Widget with a property of every kind, an enum, a struct, a function, a state, a
// constant and its script text; Health is configured and Title localised.
struct GearPackage {
    PackageLayout layout;
    // References by plain name, for imports and exports alike. A name has to be entered before it
    // is used, because operator[] answers 0 for an unknown one, and an export named like an import
    // would replace its entry.
    std::map<std::string, int32_t> ref;

    GearPackage() {
        Records r(layout);
        r.n("None");
        int32_t package = layout.addImport("Core", "Package", 0, "Core");
        ref["Core.Object"] = layout.addImport("Core", "Class", package, "Object");
        for (const char* cls : {"Class",         "ByteProperty",       "IntProperty",     "BoolProperty",
                                "FloatProperty", "ObjectProperty",     "ClassProperty",   "NameProperty",
                                "StrProperty",   "StringProperty",     "StructProperty",  "ArrayProperty",
                                "MapProperty",   "FixedArrayProperty", "PointerProperty", "Enum",
                                "Struct",        "Function",           "State",           "Const",
                                "TextBuffer"})
            ref[cls] = layout.addImport("Core", "Class", package, cls);

        // The last argument is the super class, given here and again in the class record below.
        const int32_t widget = layout.addExport(0, "Widget", 0, {}, 0, ref["Core.Object"]);
        ref["Widget"] = widget;
        const std::pair<const char*, const char*> members[] = {
            {"EMood", "Enum"},
            {"Spot", "Struct"},
            {"X", "FloatProperty"},
            {"Y", "FloatProperty"},
            {"Mood", "ByteProperty"},
            {"Health", "IntProperty"},
            {"bActive", "BoolProperty"},
            {"Speed", "FloatProperty"},
            {"Buddy", "ObjectProperty"},
            {"Kind", "ClassProperty"},
            {"Label", "NameProperty"},
            {"Title", "StrProperty"},
            {"Note", "StringProperty"},
            {"Where", "StructProperty"},
            {"Scores", "ArrayProperty"},
            {"Score", "IntProperty"},
            {"Lookup", "MapProperty"},
            {"Key", "NameProperty"},
            {"Value", "IntProperty"},
            {"Slots", "FixedArrayProperty"},
            {"Slot", "FloatProperty"},
            {"Handle", "PointerProperty"},
            {"Tick", "Function"},
            {"Idle", "State"},
            {"Pi", "Const"},
            {"ScriptText", "TextBuffer"},
        };
        // Every member starts out directly under Widget. The records are written later, once all
        // references exist, since they point forwards as well as back.
        for (auto [name, cls] : members)
            ref[name] = layout.addExport(ref[cls], name, widget);
        // Members of members.
        const std::pair<const char*, const char*> nested[] = {{"X", "Spot"},       {"Y", "Spot"},
                                                              {"Score", "Scores"}, {"Key", "Lookup"},
                                                              {"Value", "Lookup"}, {"Slot", "Slots"}};
        // X, Y, Score, Key, Value and Slot are moved from Widget to the struct or container they
        // belong to.
        for (auto [name, outer] : nested)
            layout.exports[ref[name] - 1].packageRef = ref[outer];

        // Children start at EMood. The script text is not part of that chain and is reached only
        // through its own reference.
        PackageBytes cls =
            r.state(r.structure(0, ref["EMood"], 0, {}, ref["Core.Object"], ref["ScriptText"]), 0xFFFF);
        cls.u32(4).u32(1).u32(2).u32(3).u32(4);                   // config flag, identifier
        cls.compact(1).compact(ref["Core.Object"]).u32(7).u32(8); // one dependency
        cls.compact(1).compact(r.n("Core"));                      // one package import
        cls.compact(ref["Core.Object"]).compact(r.n("None"));     // within, config name
        // The default values are a tagged stream at the end of the class record. Explicit sizes
        // include the whole stored string: "Stored" takes a length byte, 6 characters and a zero,
        // so 8, and "abc" takes 5. Kind is a class property but is stored with an object tag, type
        // 5.
        cls.compact(r.n("Mood")).u8(0x01).u8(2);                  // default values
        cls.compact(r.n("Health")).u8(0x22).i32(40);
        cls.compact(r.n("bActive")).u8(0x83);
        cls.compact(r.n("Speed")).u8(0x24).f32(2.5f);
        cls.compact(r.n("Buddy")).u8(0x05).compact(widget);
        cls.compact(r.n("Kind")).u8(0x05).compact(widget);
        cls.compact(r.n("Label")).u8(0x06).compact(r.n("Hello"));
        cls.compact(r.n("Title")).u8(0x5D).u8(8).string("Stored");
        cls.compact(r.n("Note")).u8(0x5D).u8(5).string("abc");
        cls.compact(r.n("Where")).u8(0x5A).compact(r.n("Spot")).u8(8).f32(1.5f).f32(-2.0f);
        cls.compact(r.n("None"));
        layout.exports[widget - 1].data = cls.bytes();

        // A count, then the names in order of value, so Mood's stored default of 2 is Glad. In the
        // records below the next references run from EMood through Spot and the 14 properties to
        // Tick, Idle and Pi. A record left out of this chain would not be among Widget's children.
        PackageBytes names;
        names.compact(3).compact(r.n("Calm")).compact(r.n("Cross")).compact(r.n("Glad"));
        set("EMood", r.field(0, ref["Spot"]).raw(std::span<const uint8_t>(names.bytes())));
        set("Spot", r.structure(ref["Mood"], ref["X"], 0, {}));
        set("X", r.property(ref["Y"]));
        set("Y", r.property(0));
        set("Mood", r.property(ref["Health"]).compact(ref["EMood"]));
        set("Health", r.property(ref["bActive"], PropertyFlags::Config));
        set("bActive", r.property(ref["Speed"]));
        set("Speed", r.property(ref["Buddy"], PropertyFlags::Replicated).u16(0x10));
        set("Buddy", r.property(ref["Kind"]).compact(ref["Core.Object"]));
        set("Kind", r.property(ref["Label"]).compact(ref["Class"]).compact(ref["Core.Object"]));
        set("Label", r.property(ref["Title"]));
        set("Title", r.property(ref["Note"], PropertyFlags::Localized));
        set("Note", r.property(ref["Where"]));
        set("Where", r.property(ref["Scores"]).compact(ref["Spot"]));
        set("Scores", r.property(ref["Lookup"]).compact(ref["Score"]));
        set("Score", r.property(0));
        set("Lookup", r.property(ref["Slots"]).compact(ref["Key"]).compact(ref["Value"]));
        set("Key", r.property(0));
        set("Value", r.property(0));
        set("Slots", r.property(ref["Handle"]).compact(ref["Slot"]).i32(3));
        set("Slot", r.property(0));
        set("Handle", r.property(ref["Tick"]));
        // Health = 5; return. The property reference is one byte here and four in memory.
        PackageBytes tick;
        // In memory this is 2 bytes, the 4-byte property reference, 1 byte, the 4-byte integer and
        // 2 bytes, 13 in all, which is the script size given below. The stored form is 3 bytes
        // shorter.
        tick.u8(0x0F).u8(0x01).compact(ref["Health"]).u8(0x1D).i32(5).u8(0x04).u8(0x0B);
        set("Tick", r.structure(ref["Idle"], 0, 13, tick).u16(0).u8(0).u32(0));
        // Padding to offset 4, then the label table: Begin at 0, None.
        PackageBytes idle;
        // In memory the four code bytes are followed by two label entries of a 4-byte name and a
        // 4-byte offset, so 4 + 8 + 8 = 20. The table starts at offset 4, the value passed to
        // state().
        idle.raw({0x0B, 0x0B, 0x0B, 0x0C}).compact(r.n("Begin")).u32(0).compact(r.n("None")).u32(0xFFFFFFFF);
        set("Idle", r.state(r.structure(ref["Pi"], 0, 20, idle), 4));
        set("Pi", r.field(0, 0).string("3.14"));
        set("ScriptText", PackageBytes().u32(0).u32(0).string("class Widget;"));
    }

    // This suits every export but Widget, whose record must not begin with a tag list.
    void set(const std::string& name, const PackageBytes& data) {
        layout.exports[ref[name] - 1].data = exportData(data);
    }
};

TEST(ScriptPackageLoad, CoreAndAClassOfEveryKindLoadBindAndTakeTheirDefaults) {
    test::FakeHome home;
    // Both files override a default stored in the package: Health is 40 there and Title is
    // "Stored". The ini section names package and class, while the .int file is named after the
    // package and its section after the class.
    home.dir().write("game/System/Default.ini", "[Gear.Widget]\r\nHealth=250\r\n");
    home.dir().write("game/System/Gear.int", "[Widget]\r\nTitle=\"Localised\"\r\n");
    // The settings have to be loaded before the class is, since they are applied while its default
    // object is made.
    ConfigStore::load(home.home() / "game" / "System");
    test::PackageFixture packages;
    packages.add("Core", corePackage());
    GearPackage gear;
    packages.add("Gear", gear.layout);
    // Capturing starts before the first load, so a message printed by any of the three calls below
    // fails the test.
    test::StderrCapture stderrCapture;

    UClass* object = coreObjectClass();
    UClass* widget = findClass("Gear.Widget");
    // The queue is emptied before anything is checked, so the fields below are seen after loading
    // has finished.
    flushLoadQueue();

    EXPECT_EQ(stderrCapture.text(), "");
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(loadSizeWarnings().empty()) << loadSizeWarnings().front();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(widget, nullptr);

    // Core.Object: laid out with its built-in properties, which every object's block now carries.
    ASSERT_NE(object->defaultObject, nullptr);
    EXPECT_EQ(object->properties.size(), 4u);
    EXPECT_EQ(object->size, 32);
    // The object system keeps a pointer to the Name property, and it must be the very property
    // found in the loaded class.
    EXPECT_EQ(objectSystem().nameProperty, object->findProperty(Name("Name")));

    // Widget: bound, with the record's fields.
    EXPECT_EQ(widget->superClass(), object);
    EXPECT_EQ(widget->classFlags, 4u);
    EXPECT_EQ(widget->classWithin, object);
    EXPECT_EQ(widget->packageImports, std::vector<Name>{Name("Core")});
    ASSERT_EQ(widget->dependencies.size(), 1u);
    EXPECT_EQ(widget->dependencies[0].dependencyClass, nullptr); // not followed outside the editor
    // The stored words are 7 and 8. The class reference stays null, but the words are still read,
    // which keeps the rest of the record in step.
    EXPECT_EQ(widget->dependencies[0].secondWord, 8u);
    ASSERT_NE(widget->scriptText, nullptr);
    EXPECT_EQ(widget->scriptText->text, "class Widget;");
    // Four are inherited from Object and 14 are Widget's own. The six nested properties belong to
    // Spot or to a container and are not counted.
    EXPECT_EQ(widget->properties.size(), 4u + 14u);

    auto property = [&](const char* name) { return widget->findProperty(Name(name)); };
    auto* mood = dynamic_cast<UEnum*>(property("Mood")->enumType);
    ASSERT_NE(mood, nullptr);
    EXPECT_EQ(mood->names, (std::vector<Name>{Name("Calm"), Name("Cross"), Name("Glad")}));
    EXPECT_EQ(property("Speed")->replicationOffset, 0x10);
    EXPECT_EQ(property("Buddy")->propertyClass, object);
    EXPECT_EQ(property("Kind")->metaClass, object);
    // The record holds two references in this order: the property class, which is Class, then the
    // meta class, Object.
    EXPECT_EQ(property("Kind")->propertyClass, widget->objectClass);
    ASSERT_NE(property("Where")->structType, nullptr);
    EXPECT_EQ(property("Where")->structType->size, 8);
    EXPECT_EQ(property("Scores")->inner->kind, PropertyKind::Int);
    EXPECT_EQ(property("Lookup")->inner->kind, PropertyKind::Name);
    EXPECT_EQ(property("Lookup")->valueProperty->kind, PropertyKind::Int);
    EXPECT_EQ(property("Slots")->count, 3);
    // The element size covers the whole fixed array: 3 floats of 4 bytes.
    EXPECT_EQ(property("Slots")->elementSize(), 12);
    EXPECT_EQ(property("Handle")->kind, PropertyKind::Pointer);

    // Its function and state, with their code in memory form.
    UFunction* tick = widget->findFunction(Name("Tick"));
    ASSERT_NE(tick, nullptr);
    // The loaded code refers to a property by its object index, known only at run time, and not by
    // the export reference in the file. The expected bytes are therefore built here, low byte
    // first.
    const uint32_t health = property("Health")->objectIndex;
    std::vector<uint8_t> code = {0x0F, 0x01};
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(health >> (8 * i)));
    code.insert(code.end(), {0x1D, 5, 0, 0, 0, 0x04, 0x0B});
    EXPECT_EQ(tick->code, code);
    UState* idle = widget->findState(Name("Idle"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->code.size(), 20u);
    EXPECT_EQ(idle->labelTableOffset, 4);
    // Pi has no lookup of its own here; it is reached as the sibling after Idle, which also shows
    // that the chain was linked past the state.
    auto* pi = dynamic_cast<UConst*>(idle->next);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->value, "3.14");

    // Default values: stored, then configured and localised over them.
    UObject* defaults = widget->defaultObject.get();
    ASSERT_NE(defaults, nullptr);
    // Name and Class are not in the stored tags; they are set for the default object itself.
    EXPECT_EQ(valueOf<Name>(defaults, "Name"), Name("Default__Widget"));
    EXPECT_EQ(valueOf<UObject*>(defaults, "Class"), widget);
    EXPECT_EQ(valueOf<uint8_t>(defaults, "Mood"), 2);
    EXPECT_EQ(valueOf<int32_t>(defaults, "Health"), 250);
    EXPECT_EQ(valueOf<uint32_t>(defaults, "bActive"), 1u);
    EXPECT_EQ(valueOf<float>(defaults, "Speed"), 2.5f);
    // Buddy refers to Widget, the class whose defaults are being read, so a reference back to the
    // class being loaded must resolve.
    EXPECT_EQ(valueOf<UObject*>(defaults, "Buddy"), widget);
    EXPECT_EQ(valueOf<UObject*>(defaults, "Kind"), widget);
    EXPECT_EQ(valueOf<Name>(defaults, "Label"), Name("Hello"));
    EXPECT_EQ(valueOf<std::string>(defaults, "Title"), "Localised");
    EXPECT_EQ(valueOf<std::string>(defaults, "Note"), "abc");
    const uint8_t* where = defaults->propertyValue(Name("Where"));
    EXPECT_EQ(*reinterpret_cast<const float*>(where), 1.5f);
    // Y lies 4 bytes into the struct, right after the float X.
    EXPECT_EQ(*reinterpret_cast<const float*>(where + 4), -2.0f);

    // A Widget made now starts from these defaults.
    UObject* made = test::makeObject("Made", defaults->outer, widget);
    // The block is filled from the class defaults, so the configured 250 must appear and not the
    // stored 40.
    initPropertyBlock(*made);
    EXPECT_EQ(valueOf<int32_t>(made, "Health"), 250);
}

} // namespace
} // namespace hv
