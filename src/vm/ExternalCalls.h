#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {

class UClass;
class UObject;

namespace vm {

// Operations of the object system that bytecode reaches and that live outside the interpreter. Each is
// installed by its subsystem at start-up; while one is not installed, `new` gives None.
struct ExternalCalls {
    // A new object of a class in an outer, with a name (None for a generated one) and object flags.
    UObject* (*newObject)(UClass* cls, UObject* outer, Name name, uint32_t flags) = nullptr;
    // The package object of a name, created on first use.
    UObject* (*findOrCreatePackage)(Name name) = nullptr;
};

ExternalCalls& externalCalls();

} // namespace vm

} // namespace hv
