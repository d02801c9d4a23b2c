#pragma once

namespace hv {

class UObject;

// (Re)makes the object's property block from its class (bound first when it has no default object yet)
// and the class's default values. Nothing for an object without class.
void initPropertyBlock(UObject& object);

// Writes the object's name, class, outer and flags into the built-in properties of its block.
void syncBuiltinProperties(UObject& object);

} // namespace hv
