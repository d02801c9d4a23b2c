#pragma once

#include "core/UObject.h"

namespace hv {

// A declaration inside a struct or class, chained to its siblings through `next`.
class UField : public UObject {
public:
    // For a struct the struct it extends, for a function the function it overrides, for a state its parent
    // state, for a class its super class. Not owned.
    UField* superField = nullptr;
    // The next sibling in the owner's chain of children. Not owned.
    UField* next = nullptr;
};

} // namespace hv
