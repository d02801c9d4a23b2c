/*
 * Decides which objects a reference property may take and converts colour structs to and from
 * floats. The search over candidates runs each one through the same acceptance test, so a class or
 * object property follows one rule however it is filled. The colour functions look the members up
 * by name and use their offsets, so the byte order in memory does not matter.
 */
#include "editor/panels/PropertyValues.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

// The position here is also the index into the float array: R is 0 and A is 3.
constexpr const char* colorMembers[] = {"R", "G", "B", "A"};

// The byte member of the colour struct, or null.
const UProperty* colorMember(const UProperty& property, const char* name) {
    const UProperty* member = property.structType ? property.structType->findProperty(Name(name)) : nullptr;
    return member && member->kind == PropertyKind::Byte ? member : nullptr;
}

} // namespace

bool acceptsCandidate(const UProperty& property, const UObject* object) {
    if (!object || object->pendingKill)
        return false;
    if (property.kind == PropertyKind::Class) {
        // A class property holds a class object itself, so an ordinary instance fails this cast
        // and is refused.
        const auto* cls = dynamic_cast<const UClass*>(object);
        return cls && (!property.metaClass || cls->isChildOf(property.metaClass));
    }
    if (property.kind == PropertyKind::Object)
        return !property.propertyClass || object->isA(property.propertyClass);
    return false;
}

// A refused object leaves the slot as it was.
bool takeCandidate(const UProperty& property, UObject*& slot, UObject* object) {
    if (!acceptsCandidate(property, object))
        return false;
    slot = object;
    return true;
}

UObject* findObjectOfClass(const UProperty& property, const std::vector<UObject*>& candidates) {
    UObject* found = nullptr;
    for (UObject* candidate : candidates)
        if (takeCandidate(property, found, candidate))
            return found;
    return nullptr;
}

bool isColorProperty(const UProperty& property) {
    if (property.kind != PropertyKind::Struct || !property.structType ||
        property.structType->name.str() != "Color")
        return false;
    return std::all_of(std::begin(colorMembers), std::end(colorMembers),
                       [&](const char* name) { return colorMember(property, name) != nullptr; });
}

std::array<float, 4> colorPropertyToFloats(const UProperty& property, const void* value) {
    std::array<float, 4> rgba{};
    // A member that is missing or not a byte leaves its float at 0.
    for (size_t i = 0; i < rgba.size(); ++i)
        if (const UProperty* member = colorMember(property, colorMembers[i]))
            rgba[i] = static_cast<float>(static_cast<const uint8_t*>(value)[member->offset]) / 255.0f;
    return rgba;
}

void floatsToColorProperty(const UProperty& property, void* value, const std::array<float, 4>& rgba) {
    for (size_t i = 0; i < rgba.size(); ++i)
        if (const UProperty* member = colorMember(property, colorMembers[i])) {
            // NaN would pass through clamp unchanged and has no defined rounding, so it becomes 0.
            // As an example, 0.5 gives 127.5 and is stored as 128.
            const float unit = std::isnan(rgba[i]) ? 0.0f : std::clamp(rgba[i], 0.0f, 1.0f);
            static_cast<uint8_t*>(value)[member->offset] = static_cast<uint8_t>(std::lround(unit * 255.0f));
        }
}

} // namespace hv::editor
