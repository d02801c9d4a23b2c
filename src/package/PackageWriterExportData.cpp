#include "package/PackageWriter.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/StateFrameRecord.h"

#include <cstdint>
#include <limits>

namespace hv {

namespace {

// The frame's code position as an offset into its node's bytecode; -1 when it lies outside it.
int32_t codeOffset(const StateFrame& frame) {
    if (!frame.node || !frame.code || frame.node->code.empty())
        return -1;
    auto start = reinterpret_cast<uintptr_t>(frame.node->code.data());
    auto position = reinterpret_cast<uintptr_t>(frame.code);
    if (position < start || position - start >= frame.node->code.size() ||
        position - start > static_cast<uintptr_t>(std::numeric_limits<int32_t>::max()))
        return -1;
    return static_cast<int32_t>(position - start);
}

} // namespace

void PackageWriter::writeExportData(Writer& writer, UObject* object, uint32_t& flags) {
    const StateFrame* frame = object->stateFrame.get();
    if (frame && (frame->state || frame->node)) {
        flags |= ObjectFlags::HasStateFrame;
        int32_t node = objectRef(frame->node);
        writer.writeCompactIndex(node);
        writeObjectRef(writer, frame->state ? static_cast<UObject*>(frame->state) : object->objectClass);
        writer.writeU64(enabledProbeMask(*object) & ~frame->disabledProbes);
        writer.writeI32(frame->latentAction);
        if (node != 0)
            writer.writeCompactIndex(codeOffset(*frame));
    }

    // A class's default properties are its serializer's to write.
    const UClass* cls = object->objectClass;
    if (!dynamic_cast<UClass*>(object)) {
        // A block smaller than its class's layout (or none) has no values to compare.
        const uint8_t* data =
            cls && object->propertyBlock && object->propertyBlockSize >= cls->size ? object->propertyBlock : nullptr;
        const UObject* defaultObject = cls ? cls->defaultObject.get() : nullptr;
        const uint8_t* defaults = nullptr;
        int64_t defaultsSize = 0;
        if (defaultObject && defaultObject != object && defaultObject->propertyBlock) {
            defaults = defaultObject->propertyBlock;
            defaultsSize = defaultObject->propertyBlockSize;
        }
        writeTaggedProperties(writer, cls, data, defaults, defaultsSize);
    }

    if (serializer_)
        serializer_(*this, object, writer);
}

} // namespace hv
