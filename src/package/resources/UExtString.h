#pragma once

#include "core/UObject.h"

#include <string>

namespace hv::extension {

// An extension string: a script object holding one text of any length in its string property "Text".
class UExtString : public UObject {
public:
    // The one package string of its native data goes into "Text"; a class without that property reads
    // it all the same and drops it.
    void serialize(PackageReader& reader, Linker& linker) override;
};

// The object's "Text" value when its class has "Text" as a string property; null otherwise.
std::string* extStringText(UObject* object);

} // namespace hv::extension
