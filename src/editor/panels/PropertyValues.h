#pragma once

#include <array>
#include <vector>

namespace hv {
class UObject;
class UProperty;
} // namespace hv

namespace hv::editor {

// Whether the object may go into the object or class property: not none, not pending kill; for a class
// property a class that is the meta class or below it (any class without one); for an object property an
// instance of its class (any object without one). Other kinds take nothing.
bool acceptsCandidate(const UProperty& property, const UObject* object);
// The same test; an accepted object is also stored in the slot.
bool takeCandidate(const UProperty& property, UObject*& slot, UObject* object);
// The first accepted candidate in list order, or none.
UObject* findObjectOfClass(const UProperty& property, const std::vector<UObject*>& candidates);

// A struct property of the struct "Color" with the byte members R, G, B and A.
bool isColorProperty(const UProperty& property);
// R, G, B, A as byte / 255.
std::array<float, 4> colorPropertyToFloats(const UProperty& property, const void* value);
// Each float clamped to 0..1, times 255, rounded half away from zero, into the member's byte.
void floatsToColorProperty(const UProperty& property, void* value, const std::array<float, 4>& rgba);

} // namespace hv::editor
