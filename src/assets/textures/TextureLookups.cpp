// Lookups and small helpers shared by the texture, palette and font commands.
#include "assets/CommandParams.h"
#include "assets/textures/TextureLookups.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectNameIndex.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ScriptPropertyRead.h"
#include "package/resources/UPalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv::compiler {

namespace {

// The flags are packed into one 32-bit word, where a shift by 32 or more would be undefined.
constexpr size_t flagWordBits = 32;

// Element 0 of the object's property of that name when it is of one of the kinds; null otherwise.
uint8_t* propertyOfKind(UObject* object, Name property, std::initializer_list<PropertyKind> kinds) {
    // The setters below write as many bytes as their value type has, without asking the property
    // for its size. The kind check is what keeps a pointer from being written into, say, a byte
    // property.
    if (!object || !object->objectClass)
        return nullptr;
    const UProperty* found = object->objectClass->findProperty(property);
    if (!found || std::find(kinds.begin(), kinds.end(), found->kind) == kinds.end())
        return nullptr;
    return object->propertyValue(property);
}

bool isLive(const UObject* object) {
    return object && !object->pendingKill;
}

} // namespace

UObject* resolveOuter(UObject* defaultOuter, std::string_view text, bool allowGroup) {
    UObject* outer = defaultOuter;
    std::string packageName;
    if (parseStringParam(text, "PACKAGE=", packageName))
        outer = findOrCreatePackage(Name(packageName));
    std::string group;
    // A group of "None" in any case counts as no group, so the objects go straight into the
    // package.
    if (!allowGroup || !parseStringParam(text, "GROUP=", group) || equalsIgnoreCase(group, "None"))
        return outer;
    UClass* packageClass = intrinsicClass(Name("Package"));
    const Name groupName(group);
    // The index gives positions in the object list, and each candidate is checked again for name,
    // outer and exact class. An object of the same name but another class is passed over, and a
    // new group is made beside it.
    for (uint32_t position : objectsNamed(groupName)) {
        UObject* object = allObjects().at(position);
        if (isLive(object) && object->name == groupName && object->outer == outer &&
            object->objectClass == packageClass)
            return object;
    }
    return newObject(packageClass, outer, groupName, ObjectFlags::Default);
}

// Both slash directions separate folders: Textures\Wall.01.bmp gives "Wall.01.bmp" and then
// "Wall". A file such as .bmp gives an empty name, which callers have to handle.
std::string objectNameParam(std::string_view text, std::string_view file) {
    std::string name;
    if (parseStringParam(text, "NAME=", name))
        return name;
    name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    name.erase(0, name.rfind('/') + 1); // npos + 1 keeps it whole
    return name.substr(0, name.find('.'));
}

// Any class matches here, unlike the group search in resolveOuter, so the caller has to check the
// type of what it gets.
UObject* findChild(UObject* outer, Name name) {
    for (uint32_t position : objectsNamed(name)) {
        UObject* object = allObjects().at(position);
        if (isLive(object) && object->outer == outer && object->name == name)
            return object;
    }
    return nullptr;
}

UClass* findTextureClass() {
    const Name texture("Texture");
    const Name engine("Engine");
    for (uint32_t position : objectsNamed(texture)) {
        // An object named Texture that is not a class casts to null, which isLive turns down. The
        // outer test below accepts only an Engine that has no outer itself, so a Texture class in
        // a group called Engine does not match.
        auto* found = dynamic_cast<UClass*>(allObjects().at(position));
        if (isLive(found) && found->name == texture && found->outer && found->outer->name == engine &&
            !found->outer->outer) {
            preloadObject(found);
            return found;
        }
    }
    return findClass("Engine.Texture");
}

UPalette* texturePalette(UObject* object) {
    // The property is read without loading the object first, so a caller that may hold an unloaded
    // texture has to load it before, as imageFromTexture does. Only the palette itself is loaded
    // here.
    UObject* referenced = object ? scriptPropertyObject(*object, Name("Palette")) : nullptr;
    if (!referenced)
        return nullptr;
    preloadObject(referenced);
    return dynamic_cast<UPalette*>(referenced);
}

// A null value is stored like any other and clears the reference.
bool setObjectProperty(UObject* object, Name property, UObject* value) {
    uint8_t* element = propertyOfKind(object, property, {PropertyKind::Object});
    if (element)
        std::memcpy(element, &value, sizeof value);
    return element != nullptr;
}

bool setIntProperty(UObject* object, Name property, int32_t value) {
    uint8_t* element = propertyOfKind(object, property, {PropertyKind::Int});
    if (element)
        std::memcpy(element, &value, sizeof value);
    return element != nullptr;
}

bool setByteProperty(UObject* object, Name property, uint8_t value) {
    uint8_t* element = propertyOfKind(object, property, {PropertyKind::Byte});
    if (element)
        *element = value;
    return element != nullptr;
}

bool textureRefParam(std::string_view text, std::string_view key, UObject* texture, Name property,
                     std::vector<Name>& set) {
    std::string value;
    // A missing key is no error: the property stays as it was and its name is not added.
    if (!parseStringParam(text, key, value))
        return true;
    UObject* found = nullptr;
    if (!equalsIgnoreCase(value, "None")) {
        found = findObject(value, findTextureClass());
        if (!found)
            return false;
    }
    // When the texture's class has no such object property the value is dropped without a failure,
    // and the name stays out of the set.
    if (setObjectProperty(texture, property, found))
        set.push_back(property);
    return true;
}

// An input of 0.5 gives 127.5, which rounds to the even 128. An input of 1.0 gives 255.5, which
// rounds to 256 and is cut to 255.
uint8_t unitToByte(float x) {
    // The default rounding mode rounds ties to even; std::round would take them away from zero.
    const float rounded = std::nearbyint(x * 256.0f - 0.5f);
    if (!(rounded > 0.0f)) // NaN included
        return 0;
    // The limits are applied before the cast because converting a float outside the byte range is
    // undefined.
    return rounded >= 255.0f ? 255 : uint8_t(rounded);
}

// The order of the class's property list decides the bits, so inserting a bool shifts those after
// it. A class without bInvisible gives an empty list.
std::vector<UProperty*> textureFlagProperties(const UClass* textureClass) {
    std::vector<UProperty*> flags;
    if (!textureClass)
        return flags;
    const Name first("bInvisible");
    bool started = false;
    for (UProperty* property : textureClass->properties) {
        // Once the first name is met this stays true, and bInvisible itself becomes entry 0. If an
        // int and then another bool follow, the int is skipped and that bool is entry 1.
        started = started || property->name == first;
        if (started && property->kind == PropertyKind::Bool && flags.size() < flagWordBits)
            flags.push_back(property);
    }
    return flags;
}

uint32_t textureFlagWord(const UObject& texture) {
    uint32_t word = 0;
    // The list is built anew from the class on each call. A texture without a class gets an empty
    // list and the word 0.
    const std::vector<UProperty*> flags = textureFlagProperties(texture.objectClass);
    for (size_t i = 0; i < flags.size(); ++i)
        if (scriptPropertyWord(texture, flags[i]->name) != 0)
            word |= uint32_t{1} << i;
    return word;
}

} // namespace hv::compiler
