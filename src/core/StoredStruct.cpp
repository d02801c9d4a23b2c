// Stored forms of structs, functions and states: declarations, bytecode and the fields that follow it.
#include "core/StoredReference.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "core/UStruct.h"
#include "core/UTextBuffer.h"
#include "package/PackageReader.h"
#include "vm/BytecodeLoad.h"

namespace hv {

namespace {

// Lets loadBytecode turn stored object and name references into 32-bit operands without knowing
// the linker. It holds plain references and owns nothing, so it must not outlive the struct or the
// linker; UStruct::serialize keeps it on the stack for a single load.
class StructCodeOperands final : public CodeOperandSource {
public:
    StructCodeOperands(const UStruct& owner, Linker& linker) : owner_(owner), linker_(linker) {}

    uint32_t readCodeObject(PackageReader& reader) override {
        return UStruct::readCodeObject(reader, linker_);
    }
    uint32_t readCodeName(PackageReader& reader) override { return UStruct::readCodeName(reader, linker_); }
    std::string codeOwnerPath() const override { return owner_.pathName(); }

private:
    const UStruct& owner_;
    Linker& linker_;
};

} // namespace

uint32_t UStruct::readCodeObject(PackageReader& reader, Linker& linker) {
    UObject* object = linker.readObject(reader);
    // A null reference becomes operand 0.
    return object ? object->objectIndex : 0;
}

uint32_t UStruct::readCodeName(PackageReader& reader, Linker& linker) {
    return linker.readName(reader).index();
}

void UStruct::serialize(PackageReader& reader, Linker& linker) {
    UField::serialize(reader, linker);
    scriptText = readObjectOf<UTextBuffer>(reader, linker);
    children = readObjectOf<UField>(reader, linker);
    declaredName = linker.readName(reader);
    line = reader.readI32();
    textPos = reader.readI32();
    // The size of the code in memory, where object and name operands take 4 bytes each.
    const uint32_t scriptSize = reader.readU32();
    // The owner is passed as well so that codeOwnerPath can give the path of the struct whose code
    // is being loaded.
    StructCodeOperands operands(*this, linker);
    loadBytecode(reader, operands, scriptSize, code);
}

// The function's own fields come after everything UStruct stores, bytecode included, so the base
// call must come first. The replication offset is last and is present only when the flags just
// read say so.
void UFunction::serialize(PackageReader& reader, Linker& linker) {
    UStruct::serialize(reader, linker);
    nativeIndex = reader.readU16();
    operatorPrecedence = reader.readU8();
    functionFlags = reader.readU32();
    if (functionFlags & FunctionFlags::Replicated)
        replicationOffset = reader.readU16();
}

// As for a function, the struct part with its code precedes these fields, whose widths (8, 8, 2
// and 4 bytes) fix where the next read starts.
void UState::serialize(PackageReader& reader, Linker& linker) {
    UStruct::serialize(reader, linker);
    probeMask = reader.readU64();
    ignoreMask = reader.readU64();
    labelTableOffset = reader.readU16();
    stateFlags = reader.readU32();
}

} // namespace hv
