#pragma once

#include "core/Name.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
class UObject;
class UPalette;
class UProperty;
} // namespace hv

// The small lookups the texture, palette and font commands, the mip generation and the exports share.
namespace hv::compiler {

// The outer of a command's new objects: the package "PACKAGE=" names (made when missing) or the
// default, then, when allowed, its group "GROUP=" names (a Package found inside it or made there).
UObject* resolveOuter(UObject* defaultOuter, std::string_view text, bool allowGroup);
// "NAME=" when given, else the file's last component cut at its first '.'.
std::string objectNameParam(std::string_view text, std::string_view file);
// The first live object with that outer and name; null when none.
UObject* findChild(UObject* outer, Name name);
// Engine.Texture: a live class Texture inside a top-level Engine (loaded), else the class lookup's.
UClass* findTextureClass();
// The object's "Palette", loaded; null when absent, empty, or no palette.
UPalette* texturePalette(UObject* object);

// Store into element 0 of the named property when the object's class has one of the matching kind;
// true when stored.
bool setObjectProperty(UObject* object, Name property, UObject* value);
bool setIntProperty(UObject* object, Name property, int32_t value);
bool setByteProperty(UObject* object, Name property, uint8_t value);

// Sets the texture's property from the key's value: "None" clears it, a texture path or name found sets
// it; the property's name is appended to `set` only when it was set. False when the value names no
// texture.
bool textureRefParam(std::string_view text, std::string_view key, UObject* texture, Name property,
                     std::vector<Name>& set);

// x × 256 − 0.5 rounded half to even, clamped to 0..255.
uint8_t unitToByte(float x);

// The bool properties that make up the class's flag word: from the first "bInvisible" on, in linked
// order, other kinds skipped, at most 32. Bit i of the word belongs to entry i.
std::vector<UProperty*> textureFlagProperties(const UClass* textureClass);
// The object's flag word: bit i set when the i-th flag property of its class holds a non-zero value.
uint32_t textureFlagWord(const UObject& texture);

} // namespace hv::compiler
