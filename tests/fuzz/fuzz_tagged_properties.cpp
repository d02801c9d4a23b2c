// Reads arbitrary bytes as a tagged property stream into an object of a fixed
// class with a property of every kind, then the same bytes as a positional
// struct value. The names and object references resolve through a fixed
// package whose export slots are filled, so no input creates or loads
// anything. Any exception is an accepted answer; a crash, hang, leak or
// over-read is a fault.
#include "HandLaidPackage.h"
#include "NothingKept.h"
#include "TryCall.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/TaggedProperties.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using hv::Name;
using hv::PropertyKind;
using hv::UProperty;
using hv::UStruct;
using hv::fuzz::tryCall;

template <class T> T* registered(const char* name) {
    auto* object = new T();
    object->name = Name(name);
    hv::registerObject(object);
    return object;
}

UProperty* addProperty(UStruct* owner, UProperty*& last, PropertyKind kind, const char* name,
                       int32_t dim = 1) {
    auto* property = new UProperty(kind);
    property->name = Name(name);
    property->arrayDim = dim;
    property->outer = owner;
    hv::registerObject(property);
    if (last)
        last->next = property;
    else
        owner->children = property;
    last = property;
    return property;
}

struct Fixture {
    Fixture() {
        cls = registered<hv::UClass>("Thing");
        auto* inner = registered<UStruct>("Inner");
        UProperty* last = nullptr;
        addProperty(inner, last, PropertyKind::Byte, "B");
        addProperty(inner, last, PropertyKind::Str, "S");
        auto* vector = registered<UStruct>("Vector");
        last = nullptr;
        addProperty(vector, last, PropertyKind::Float, "F", 3);
        addProperty(vector, last, PropertyKind::Struct, "Inner")->structType = inner;
        addProperty(vector, last, PropertyKind::Name, "N");
        last = nullptr;
        addProperty(cls, last, PropertyKind::Byte, "B");
        addProperty(cls, last, PropertyKind::Int, "I");
        addProperty(cls, last, PropertyKind::Bool, "Flag");
        addProperty(cls, last, PropertyKind::Float, "F");
        addProperty(cls, last, PropertyKind::Name, "N");
        addProperty(cls, last, PropertyKind::Str, "S");
        addProperty(cls, last, PropertyKind::Int, "Arr", 300);
        addProperty(cls, last, PropertyKind::Object, "O")->propertyClass = cls;
        addProperty(cls, last, PropertyKind::Class, "C")->metaClass = cls;
        addProperty(cls, last, PropertyKind::Struct, "V")->structType = vector;
        auto* array = addProperty(cls, last, PropertyKind::Array, "A");
        array->inner = new UProperty(PropertyKind::Int);
        hv::registerObject(array->inner); // the object system owns it, as every registered object
        cls->bind();

        // Each property's name has the same index in every stream: B is 1, I is 2 and so on.
        auto file = std::make_unique<hv::PackageFile>(hv::decodePackageFile(
            "Fuzz.q",
            hv::fuzz::handLaidPackage(
                {"None", "B", "I", "Flag", "F", "N", "S", "Arr", "O", "C", "V", "Vector", "A", "Inner"}, 3)));
        linker = std::make_unique<hv::Linker>(Name("Fuzz"), std::move(file));
        auto* thing = registered<hv::UObject>("AThing");
        thing->objectClass = cls;
        linker->setExport(1, cls);
        linker->setExport(2, thing);
        linker->setExport(3, registered<hv::UObject>("Unrelated"));
    }

    hv::UClass* cls;
    std::unique_ptr<hv::Linker> linker;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture();
    hv::fuzz::NothingKept kept;
    hv::UClass* cls = fixture->cls;
    auto block = std::make_unique<uint8_t[]>(static_cast<size_t>(cls->size));
    cls->initStruct(block.get());
    hv::PackageReader tags(data, size);
    tryCall([&] { hv::readTaggedProperties(cls, block.get(), tags, *fixture->linker); });
    hv::PackageReader positional(data, size);
    tryCall([&] { hv::readBinaryStruct(cls, block.get(), positional, *fixture->linker); });
    hv::PackageReader skipped(data, size);
    tryCall([&] { hv::readTaggedProperties(nullptr, nullptr, skipped, *fixture->linker); });
    cls->destroyStruct(block.get());
    return 0;
}
