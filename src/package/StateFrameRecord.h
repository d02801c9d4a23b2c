#pragma once

#include <cstdint>

namespace hv {

class Linker;
class PackageReader;
class UObject;

// The state frame as an export stores it.
struct StateFrameRecord {
    int32_t node = 0;           // object reference of the code node; 0 when none
    int32_t state = 0;          // object reference of the state; the object's class when in no state
    uint64_t enabledProbes = 0; // enabled probes with the frame's disabled probes cleared
    int32_t latentAction = 0;   // as numbered when stored
    int32_t codeOffset = -1;    // into the node's bytecode; -1 for no code position
};

// Reads a record; the code offset is there only when a node is. Throws the reader's errors.
StateFrameRecord readStateFrameRecord(PackageReader& reader);

// The probes an object's state frame lets through: with a state, the probes of the class or the state
// that the state does not ignore; with none, those of the class that the class does not ignore.
uint64_t enabledProbeMask(const UObject& object);

// Restores the object's state frame from a record read from the linker's package. A save game also
// gets back the pending latent action (renumbered) and the disabled probes; other packages keep
// neither. Throws the linker's range errors.
void restoreStateFrame(UObject& object, const StateFrameRecord& record, Linker& linker);

} // namespace hv
