#pragma once

#include <string_view>

namespace hv {

class UClass;

// "Engine." followed by the short name, found with findClass; when there is none, the intrinsic class of
// the name, made in memory when it does not exist yet.
UClass* findEngineClass(std::string_view shortName);

} // namespace hv
