#pragma once

#include <string_view>

namespace hv {

class UClass;
class UObject;

// How the text form of references finds what a text names. The object system
// installs its class lookup and its load-by-path here; while a function is not
// set, nothing is found.
struct ReferenceLookup {
    // A class by name: "Class", "Package.Class" or "Package.Group.Class"; null when there is none.
    UClass* (*findClass)(std::string_view text) = nullptr;
    // An object by dotted path, of the class when one is given, after loading its package; null when none.
    UObject* (*loadObject)(std::string_view path, UClass* cls) = nullptr;
};

void setReferenceLookup(const ReferenceLookup& lookup);
const ReferenceLookup& referenceLookup();

} // namespace hv
