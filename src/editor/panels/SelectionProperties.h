#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class UClass;
class UObject;
class UProperty;

// The address of element `index` of the property in the object's property block; null when the object
// has no block or the element does not lie wholly inside it.
uint8_t* propertyElement(UObject& object, const UProperty& property, int32_t index);

// Reads the text into one element through a scratch copy, so that the element changes only when the
// import succeeds: a reference that is not found would otherwise leave None behind.
bool importTextIntact(const UProperty& property, void* element, std::string_view text);

// The nearest class that every object is an instance of; none for an empty list.
UClass* commonClass(const std::vector<UObject*>& objects);

// True, with the text form in `text`, when the element is identical in every object (an empty list gives
// true and an empty text); false with an empty text at the first difference.
bool sharedPropertyText(const std::vector<UObject*>& objects, const UProperty& property, int32_t index,
                        std::string& text);

// Imports the text into the element of every object in list order, going on after a failure; an object
// whose import fails keeps its value. True only for a non-empty list in which every import succeeded.
bool setPropertyTextAll(const std::vector<UObject*>& objects, const UProperty& property, int32_t index,
                        std::string_view text);

} // namespace hv
