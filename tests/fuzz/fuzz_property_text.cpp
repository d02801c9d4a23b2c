// Reads arbitrary text into a struct value whose members cover every property kind, then writes the
// value back as text. Every input starts from a fresh object system and name table.
#include "FreshRuntime.h"

#include "core/UEnum.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "package/ObjectSystem.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

using hv::PropertyKind;

hv::UProperty* member(hv::UStruct* owner, PropertyKind kind, const char* name, int32_t arrayDim = 1) {
    auto* property = new hv::UProperty(kind);
    hv::registerObject(property);
    property->name = hv::Name(name);
    property->arrayDim = arrayDim;
    property->next = owner->children;
    owner->children = property;
    return property;
}

hv::UStruct* makeStruct(const char* name) {
    auto* s = new hv::UStruct();
    hv::registerObject(s);
    s->name = hv::Name(name);
    return s;
}

// The struct of every kind, built again after every reset; the object system owns its parts.
struct Holder {
    hv::UStruct* type = make();

    static hv::UStruct* make() {
        hv::UStruct* inner = makeStruct("Inner");
        member(inner, PropertyKind::Int, "X", 3);
        member(inner, PropertyKind::Str, "S");
        inner->link();

        auto* colours = new hv::UEnum();
        hv::registerObject(colours);
        for (const char* n : {"Red", "Green", "Blue"})
            colours->names.push_back(hv::Name(n));

        hv::UStruct* outer = makeStruct("Holder");
        for (PropertyKind kind :
             {PropertyKind::Byte, PropertyKind::Int, PropertyKind::Bool, PropertyKind::Float,
              PropertyKind::Object, PropertyKind::Class, PropertyKind::Name, PropertyKind::Str,
              PropertyKind::String, PropertyKind::Array, PropertyKind::Map, PropertyKind::Pointer}) {
            member(outer, kind, hv::propertyKindClassName(kind).data(), 2);
        }
        member(outer, PropertyKind::Byte, "E")->enumType = colours;
        member(outer, PropertyKind::Struct, "In", 2)->structType = inner;
        outer->link();
        return outer;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reset every 100 inputs: building the struct and the reset cost more than reading one text, and what the
    // inputs leave between resets (names) is bounded by that.
    static hv::fuzz::FreshRuntime<Holder> runtime(100);
    hv::fuzz::FreshRuntime<Holder>::Input input(runtime);
    hv::UStruct* type = input.state().type;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> value(static_cast<size_t>(type->size));
    type->initStruct(value.data());

    hv::UProperty whole(PropertyKind::Struct);
    whole.structType = type;
    whole.importText(value.data(), text);
    for (const hv::UProperty* property : type->properties)
        property->importText(value.data() + property->offset, text);
    (void)whole.exportText(value.data());

    type->destroyStruct(value.data());
    return 0;
}
