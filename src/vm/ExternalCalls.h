#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {

class UClass;
class UObject;

namespace vm {

// Operations of the object system and the state machinery that bytecode reaches and that live outside
// the interpreter. Each is installed by its subsystem at start-up; while one is not installed, `new`
// gives None and a label jump does nothing.
struct ExternalCalls {
    // A new object of a class in an outer, with a name (None for a generated one) and object flags.
    UObject* (*newObject)(UClass* cls, UObject* outer, Name name, uint32_t flags) = nullptr;
    // The package object of a name, created on first use.
    UObject* (*findOrCreatePackage)(Name name) = nullptr;
    // Positions an object's state code at a label; false when the label is not found.
    bool (*gotoLabel)(UObject* object, Name label) = nullptr;
};

ExternalCalls& externalCalls();

} // namespace vm

} // namespace hv
