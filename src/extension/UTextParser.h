#pragma once

#include "core/UObject.h"

namespace hv::extension {

class UExtString;

// The native part of HalvanText.HalvanTextParser: the extension string whose text is being parsed, null
// while no text is open. The string is an object of the object system, not owned here. A parser has no
// native data in packages.
class UTextParser : public UObject {
public:
    UExtString* text = nullptr;
};

} // namespace hv::extension
