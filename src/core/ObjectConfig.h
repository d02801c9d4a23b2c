#pragma once

#include <cstdint>
#include <string>

// Object configuration: properties flagged Config are kept in the configuration file of their class,
// properties flagged Localized in the localisation file of their package. The operations themselves are
// members of the object model: UProperty::loadConfigValue, UObject::loadConfig, UObject::loadClassConfig,
// UObject::saveConfig, UClass::effectiveConfigName and UClass::loadDefaultConfig.

namespace hv {

class UClass;
class UObject;

// Class flag: the class has configuration (set on a class that declares a Config property).
inline constexpr uint32_t classFlagConfig = 4;

// The section holding a config property's value when `cls` is configured: "Package.Class" of `cls`, or of
// the declaring class (the property's outer) for a GlobalConfig property.
std::string configSectionName(const UObject* propertyOuter, uint32_t propertyFlags, const UClass* cls);

// What UObject::saveConfig does, with its answer: false, with "warning: cannot save <file>" printed, when
// the configuration file could not be written (the new values then live in memory only, and the family's
// defaults are reloaded from them all the same).
[[nodiscard]] bool saveObjectConfig(UObject& object, const UClass* cls);

// Turns UClass::loadDefaultConfig on or off; on at start.
void setLoadClassConfig(bool enabled);

} // namespace hv
