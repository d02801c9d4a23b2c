#pragma once

#include <vector>

namespace hv {

class UObject;

// Frees every object of a global object list and empties the list. Every value in every property block
// is destroyed first, while all classes and properties still exist; then the objects themselves go. A
// class's default object goes with its class; an object listed twice is freed once.
void freeRegisteredObjects(std::vector<UObject*>& objects);

} // namespace hv
