// hv_seed_core <output-root>: writes <output-root>/System/Core.q, a Core package holding the root class
// Object with the four built-in properties Name, Class, Outer and ObjectFlags. No Core is needed to run
// it: the class is made in memory and stands in as Core.Object while the package is written.
#include "assets/saving/PackageSaving.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using namespace hv;

// Mirror the object's own fields, so they are never stored as values.
constexpr uint32_t builtinPropertyFlags = 0x1000;

template <class T> T* make(std::string_view name, UObject* outer) {
    auto* object = new T();
    object->name = Name(name);
    object->outer = outer;
    registerObject(object);
    return object;
}

UProperty* addProperty(UClass* owner, UField*& last, PropertyKind kind, std::string_view name) {
    auto* property = new UProperty(kind);
    property->name = Name(name);
    property->outer = owner;
    property->propertyFlags = builtinPropertyFlags;
    registerObject(property);
    (last ? last->next : owner->children) = property;
    last = property;
    return property;
}

// An intrinsic class, placed in the package being written (without a Core file it has no outer).
void placeIn(UClass* cls, UObject* core) {
    if (!cls->outer)
        cls->outer = core;
}

void buildCore() {
    ObjectSystem& system = objectSystem();
    UObject* core = make<UObject>("Core", nullptr);
    core->objectFlags = 4;
    system.packages[core->name] = core;

    UClass* object = make<UClass>("Object", core);
    UField* last = nullptr;
    UProperty* name = addProperty(object, last, PropertyKind::Name, "Name");
    UProperty* cls = addProperty(object, last, PropertyKind::Class, "Class");
    UProperty* outer = addProperty(object, last, PropertyKind::Object, "Outer");
    UProperty* flags = addProperty(object, last, PropertyKind::Int, "ObjectFlags");
    object->ensureLinked();
    system.nameProperty = name;
    system.classProperty = cls;
    system.outerProperty = outer;
    system.objectFlagsProperty = flags;
    system.cachedObjectClass = object;

    UClass* meta = intrinsicClass(Name("Class"));
    system.metaclass = meta;
    object->objectClass = meta;
    for (UProperty* property : {name, cls, outer, flags}) {
        property->objectClass = intrinsicClass(Name(propertyKindClassName(property->kind)));
        placeIn(property->objectClass, core);
    }
    for (UObject* each : system.objects)
        if (auto* intrinsic = dynamic_cast<UClass*>(each); intrinsic && intrinsic->isRegistered())
            placeIn(intrinsic, core);
    object->bind();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-root>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path system = std::filesystem::path(argv[1]) / "System";
        std::filesystem::create_directories(system);
        buildCore();
        std::string error;
        if (!hv::compiler::savePackage(hv::objectSystem().packages.at(hv::Name("Core")), system / "Core.q",
                                       &error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
