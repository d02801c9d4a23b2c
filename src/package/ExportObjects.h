#pragma once

#include <cstdint>

namespace hv {

class Linker;
class UObject;

// Creates the unloaded shell of export `exportIndex` (1-based) of the linker: an object of the native type
// its class chain calls for, named, flagged, stored in the linker's export slot, registered, given its
// outer and class, and queued for loading; no data is read. Called by Linker::objectAt only. Throws the
// package file's and the linker's range errors (the export's own name index among them) and the errors
// of opening the package its class comes from.
UObject* createExportObject(Linker& linker, int32_t exportIndex);

// Makes sure the object's data is there: loads it once when it was made from an export and is not loaded
// yet; nothing for null or for loaded objects. On return the class is loaded and bound, the block exists
// and the data has been read, or "warning: failed loading" has been printed. A broken state-frame record
// and references out of range met while restoring the state frame throw.
void preloadObject(UObject* object);

// Loads every queued object, those queued meanwhile included, first in first out, until the queue is
// empty. An object whose load throws is reported with "warning: failed loading" and the others go on.
void flushLoadQueue();

// The object at that index of the global object list, loaded first; null for 0, an index past the end or
// an empty entry.
UObject* objectFromIndex(uint32_t index);

} // namespace hv
