#pragma once

#include <string_view>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::compiler {

// True when `candidate` is preferred over `current` among live objects that share a name: an object from
// a package opened earlier, then the lower export index; an object made in memory loses to one loaded from
// a package, and between two such the lower index in the global object list wins.
bool isPreferredObject(const UObject* candidate, const UObject* current);

// The object of the class that the dotted path names, loaded; null when a part is no known Name or
// nothing fits. A single part is any object with an outer; several parts are followed from a package
// down, falling back to the first object of the last part's name that has an outer.
UObject* findObjectByPath(const UClass* cls, std::string_view text);

// The first live object without outer named by the text; null when the text is no known Name.
UObject* findPackageObject(std::string_view text);

} // namespace hv::compiler
