#pragma once

#include <cstdint>

namespace hv {

class Linker;
class UObject;

// Creates the unloaded shell of export `exportIndex` (1-based) of the linker:
// named, flagged, stored in the linker's export slot, registered, given its
// outer and class, and queued for loading. Called by Linker::objectAt only.
UObject* createExportObject(Linker& linker, int32_t exportIndex);

// Makes sure the object's data is there: loads it once when it was made from
// an export and is not loaded yet. Nothing for null or for loaded objects.
void preloadObject(UObject* object);

// Loads every queued object, those queued meanwhile included, until the queue is empty.
void flushLoadQueue();

} // namespace hv
