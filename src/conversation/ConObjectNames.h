#pragma once

// Finding and ordering the objects of compiled conversations, and the names of their packages.

#include "core/Name.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::compiler {

// The first live object in global list order with that outer, that name and exactly that class (an object
// of a subclass does not match); null when there is none.
UObject* findObjectInOuter(const UObject* outer, Name name, const UClass* cls);

// The order of generated names (class name and a per-class counter): by the number the name ends with, a
// name without trailing digits counting as 0. The number saturates, so a long run of digits cannot wrap.
bool naturalNameLess(const UObject* a, const UObject* b);
// The key that order compares.
uint64_t naturalNameKey(std::string_view name);

// The prefix of the packages one import fills: "HalvanCon" for the package HalvanConversations (any letter
// case), otherwise the package's own name.
std::string conPackagePrefix(const UObject* package);

// The conversations package an audio package belongs to: the audio package's name without its trailing
// "Audio" + audio name (any letter case), with the prefix HalvanCon standing for HalvanConversations.
std::string conAudioPackageName(std::string_view audioPackageName, std::string_view audioName);

} // namespace hv::compiler
