#pragma once

// Reading and writing the script properties of conversation objects by name. The RidAru classes declare
// every property the import and export name; a class that lacks one (or declares it with another kind)
// reads as 0, false, empty or None there, and a write to it is dropped.

#include "core/Name.h"

#include <cstdint>
#include <string>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::compiler {

// The class "RidAru." + name, null when there is none.
UClass* ridAruClass(const char* className);

int32_t getIntProperty(const UObject* object, const char* property);
void setIntProperty(UObject* object, const char* property, int32_t value);
uint8_t getByteProperty(const UObject* object, const char* property);
void setByteProperty(UObject* object, const char* property, uint8_t value);
float getFloatProperty(const UObject* object, const char* property);
void setFloatProperty(UObject* object, const char* property, float value);
// True when the property's word is not 0; stores exactly 1 or 0. A bool or an int property.
bool getBoolProperty(const UObject* object, const char* property);
void setBoolProperty(UObject* object, const char* property, bool value);
std::string getTextProperty(const UObject* object, const char* property);
void setTextProperty(UObject* object, const char* property, std::string value);
// A name property as its text, empty for None; set from a text, None for the empty text.
std::string namePropertyText(const UObject* object, const char* property);
void setNameProperty(UObject* object, const char* property, const std::string& text);
// Object and class references.
UObject* getObjectProperty(const UObject* object, const char* property);
void setObjectProperty(UObject* object, const char* property, UObject* value);

// The address of one member of a struct property in the object's property block: the property's offset
// plus the member's, the member found among the struct's own properties. Null when either is missing or
// the member does not lie inside the property block.
uint8_t* structMemberAddress(UObject* object, const char* structProperty, const char* member);

} // namespace hv::compiler
