/*
 * Reads a stored state frame and puts it back on an object in two steps: readStateFrameRecord
 * takes raw references and numbers from the stream, and restoreStateFrame resolves them through
 * the linker. The record holds enabled probes while the frame holds disabled ones.
 * restoreStateFrame converts between them with enabledProbeMask, which depends on the frame the
 * object has at that moment.
 */
#include "package/StateFrameRecord.h"

#include "core/UClass.h"
#include "package/LatentActionRemap.h"
#include "package/Linker.h"
#include "package/PackageReader.h"

namespace hv {

StateFrameRecord readStateFrameRecord(PackageReader& reader) {
    StateFrameRecord record;
    record.node = reader.readCompactIndex();
    record.state = reader.readCompactIndex();
    record.enabledProbes = reader.readU64();
    record.latentAction = reader.readI32();
    if (record.node != 0)
        record.codeOffset = reader.readCompactIndex();
    return record;
}

uint64_t enabledProbeMask(const UObject& object) {
    const UClass* cls = object.objectClass;
    const UState* state = object.stateFrame ? object.stateFrame->state : nullptr;
    uint64_t classProbes = cls ? cls->probeMask : 0;
    // A cleared bit in ignoreMask is an ignored probe: combined probes 0b0111 with ignore mask
    // 0b0101 leave 0b0101.
    if (state)
        return (classProbes | state->probeMask) & state->ignoreMask;
    return cls ? classProbes & cls->ignoreMask : 0;
}

void restoreStateFrame(UObject& object, const StateFrameRecord& record, Linker& linker) {
    if (record.state == 0)
        return;
    auto* state = dynamic_cast<UState*>(linker.objectAt(record.state));
    auto* node = dynamic_cast<UStruct*>(linker.objectAt(record.node));
    object.restoreStateFrame(state, node, record.codeOffset);
    if (linker.saveGame && object.stateFrame) {
        object.stateFrame->latentAction = remapLatentAction(record.latentAction);
        // The mask must be taken after the frame is restored above, since it looks at the frame's
        // state. A mask of 0b1110 with stored probes 0b1010 gives disabled probes 0b0100.
        object.stateFrame->disabledProbes = enabledProbeMask(object) & ~record.enabledProbes;
    }
}

} // namespace hv
