/*
 * Moves settings between ini files and the raw property blocks of objects. Loading chooses a file
 * through effectiveConfigName and a section through configSectionName, then each property parses
 * its text into its own place in the block. Saving goes the other way for one object, then reloads
 * the default objects of the config classes related to it so that they follow the change.
 * loadConfigValue writes without checking the block's size, so its callers here test fitsBlock
 * first.
 */
#include "core/ObjectConfig.h"

#include "core/ChainBounds.h"
#include "core/ConfigStore.h"
#include "core/ObjectHooks.h"
#include "core/UClass.h"
#include "core/UProperty.h"

#include <cstdio>
#include <vector>

namespace hv {
namespace {

// Read only by loadDefaultConfig; the other loads and saves ignore it.
bool loadClassConfigEnabled = true;

// Whether all elements of the property lie inside the object's block. A class's own properties always
// do; a class passed in by a caller for an object of another class need not.
bool fitsBlock(const UObject& object, const UProperty& property) {
    if (!object.propertyBlock || property.offset < 0)
        return false;
    // A dimension of zero or less counts as one element. The sum is made in 64 bits so that a
    // large dimension cannot wrap: offset 8 with four elements of 4 bytes needs a block of at
    // least 24.
    const int64_t elements = property.arrayDim > 1 ? property.arrayDim : 1;
    return property.offset + elements * property.elementSize() <= object.propertyBlockSize;
}

std::string indexedKey(const UProperty& property, int32_t index) {
    return property.name.str() + "[" + std::to_string(index) + "]";
}

} // namespace

std::string configSectionName(const UObject* propertyOuter, uint32_t propertyFlags, const UClass* cls) {
    const UObject* configured = cls;
    // A global property uses the section of the class that declares it, so subclasses share one
    // value. For a property declared in P.A and a class Q.B, the section is "P.A" with the flag
    // and "Q.B" without it. An outer that is not a class falls back to cls.
    if (propertyFlags & PropertyFlags::GlobalConfig) {
        if (const auto* declaring = dynamic_cast<const UClass*>(propertyOuter))
            configured = declaring;
    }
    if (!configured)
        return std::string();
    return configured->outermost()->name.str() + "." + configured->name.str();
}

void setLoadClassConfig(bool enabled) {
    loadClassConfigEnabled = enabled;
}

Name UClass::effectiveConfigName() const {
    const UClass* level = this;
    // The nearest class that names a config file decides for the classes below it. The step limit
    // ends the walk even if the super chain loops.
    for (int step = 0; level && step < maxChainSteps; ++step, level = level->superClass()) {
        if (!level->configName.isNone())
            return level->configName;
    }
    return Name("System");
}

void UProperty::loadConfigValue(uint8_t* block, const IniFile& file, std::string_view section) const {
    if (arrayDim > 1) {
        const int64_t stride = elementSize();
        // Elements are read from Name[0] upwards, each under its own key. An element whose key is
        // missing keeps the value already in the block, and the plain name without an index is not
        // looked up.
        for (int32_t i = 0; i < arrayDim; ++i) {
            if (std::optional<std::string> value = file.get(section, indexedKey(*this, i)))
                importText(block + offset + i * stride, *value);
        }
        return;
    }
    if (std::optional<std::string> value = file.get(section, name.str()))
        importText(block + offset, *value);
}

void UObject::loadConfig() {
    if (!objectClass)
        return;
    const IniFile& file = *ConfigStore::configFile(objectClass->effectiveConfigName());
    for (const UProperty* property : objectClass->properties) {
        if (!(property->propertyFlags & (PropertyFlags::Config | PropertyFlags::GlobalConfig)) ||
            !fitsBlock(*this, *property))
            continue;
        // The section is worked out for each property, since a global one may belong to another
        // class than its neighbour.
        property->loadConfigValue(propertyBlock, file,
                                  configSectionName(property->outer, property->propertyFlags, objectClass));
    }
}

void UObject::loadClassConfig(const UClass* cls, const IniFile& file) {
    // The configured super classes first, so that a value in a subclass's section overrides the super
    // class's and a key it lacks keeps the super class's value.
    std::vector<const UClass*> chain;
    // The walk stops at the first class without the config flag, even if one above it has the
    // flag. With C under B under A, all flagged, the chain is C, B, A and the loop below loads A,
    // B, C.
    for (const UClass* level = cls;
         level && (level->classFlags & classFlagConfig) && chain.size() < maxChainSteps;
         level = level->superClass())
        chain.push_back(level);
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        for (const UProperty* property : (*level)->properties) {
            // Only the Config flag counts here: a property that has GlobalConfig alone is left as
            // it is.
            if (!(property->propertyFlags & PropertyFlags::Config) || !fitsBlock(*this, *property))
                continue;
            property->loadConfigValue(propertyBlock, file,
                                      configSectionName(property->outer, property->propertyFlags, *level));
        }
    }
}

void UObject::saveConfig(const UClass* cls) {
    // The failure is printed; callers that must know use saveObjectConfig.
    static_cast<void>(saveObjectConfig(*this, cls));
}

bool saveObjectConfig(UObject& object, const UClass* cls) {
    // Without a class there is nothing to write, which counts as success.
    if (!cls)
        return true;
    IniFile& file = *ConfigStore::configFile(cls->effectiveConfigName());
    for (const UProperty* property : cls->properties) {
        if (!(property->propertyFlags & (PropertyFlags::Config | PropertyFlags::GlobalConfig)) ||
            !fitsBlock(object, *property))
            continue;
        const std::string section = configSectionName(property->outer, property->propertyFlags, cls);
        const uint8_t* value = object.propertyBlock + property->offset;
        // The keys must have the form loadConfigValue reads, or a saved array would not load
        // again: three elements give Name[0] to Name[2].
        if (property->arrayDim > 1) {
            for (int32_t i = 0; i < property->arrayDim; ++i)
                file.set(section, indexedKey(*property, i),
                         property->exportText(value + i * property->elementSize()));
        } else {
            file.set(section, property->name.str(), property->exportText(value));
        }
    }
    // A data directory that cannot be written keeps the new values in memory only.
    const bool saved = file.save();
    if (!saved)
        std::fprintf(stderr, "warning: cannot save %s\n", file.savePath().string().c_str());

    // Climbs from the object's own class, not from cls, to the highest super class reached through
    // config classes alone. If B and its super class A are flagged and A's super class is not, an
    // object of B gives A, and the default objects of A and its subclasses are reloaded.
    const UClass* root = object.objectClass;
    for (int step = 0; root && step < maxChainSteps; ++step) {
        const UClass* super = root->superClass();
        if (!super || !(super->classFlags & classFlagConfig))
            break;
        root = super;
    }
    if (!root)
        return saved;
    // By index: reading a value may load objects, which grows the list.
    for (size_t i = 0; i < objectsThroughHooks().size(); ++i) {
        const auto* member = dynamic_cast<const UClass*>(objectsThroughHooks()[i]);
        if (!member || !member->defaultObject || !member->isChildOf(root))
            continue;
        // Runs even when the save failed. Each class reads the file its own effectiveConfigName
        // gives, which may differ from the one just written.
        member->defaultObject->loadClassConfig(member,
                                               *ConfigStore::configFile(member->effectiveConfigName()));
    }
    return saved;
}

void UClass::loadDefaultConfig() {
    if (!loadClassConfigEnabled || !defaultObject)
        return;
    UObject& object = *defaultObject;
    const std::string package = outermost()->name.str();
    const IniFile& configFile = *ConfigStore::configFile(effectiveConfigName());
    for (const UProperty* property : properties) {
        if (!fitsBlock(object, *property))
            continue;
        if (property->propertyFlags & PropertyFlags::Config)
            property->loadConfigValue(object.propertyBlock, configFile,
                                      configSectionName(property->outer, property->propertyFlags, this));
        // Tested apart from Config and after it, so for a property with both flags a localised
        // text replaces the config value. The section here is the class name alone, since the
        // package already chose the file.
        if (property->propertyFlags & PropertyFlags::Localized)
            property->loadConfigValue(object.propertyBlock, *ConfigStore::localisationFile(package),
                                      name.str());
    }
}

} // namespace hv
