// Stored forms of structs, functions and states: declarations, bytecode and the fields that follow it.
#include "core/UFunction.h"
#include "core/UState.h"
#include "core/UStruct.h"
#include "core/UTextBuffer.h"
#include "package/BytecodeLoad.h"
#include "package/PackageReader.h"
#include "package/StoredForms.h"
#include "package/StoredReference.h"

namespace hv {

namespace {

// Lets loadBytecode turn stored object and name operands into the 32-bit numbers kept in the code,
// with the linker doing the lookup. It holds only references, so it must not outlive the struct or
// the linker; readStoredStruct keeps it on the stack for one call.
class StructCodeOperands final : public CodeOperandSource {
public:
    StructCodeOperands(const UStruct& owner, Linker& linker) : owner_(owner), linker_(linker) {}

    uint32_t readCodeObject(PackageReader& reader) override {
        UObject* object = linker_.readObject(reader);
        // In the code an object is its objectIndex, and 0 stands for a reference that gives no
        // object.
        return object ? object->objectIndex : 0;
    }
    uint32_t readCodeName(PackageReader& reader) override { return linker_.readName(reader).index(); }
    std::string codeOwnerPath() const override { return owner_.pathName(); }

private:
    const UStruct& owner_;
    Linker& linker_;
};

} // namespace

void readStoredStruct(UStruct& node, PackageReader& reader, Linker& linker) {
    readStoredField(node, reader, linker);
    node.scriptText = readObjectOf<UTextBuffer>(reader, linker);
    node.children = readObjectOf<UField>(reader, linker);
    node.declaredName = linker.readName(reader);
    node.line = reader.readI32();
    node.textPos = reader.readI32();
    // The size of the code in memory, where object and name operands take 4 bytes each.
    const uint32_t scriptSize = reader.readU32();
    StructCodeOperands operands(node, linker);
    // The code has to be decoded even if nobody needs it, because functions, states and classes
    // store more fields right after it. The size read above counts bytes in memory and so cannot
    // be used to skip the stored code.
    loadBytecode(reader, operands, scriptSize, node.code);
}

void readStoredFunction(UFunction& function, PackageReader& reader, Linker& linker) {
    readStoredStruct(function, reader, linker);
    function.nativeIndex = reader.readU16();
    function.operatorPrecedence = reader.readU8();
    function.functionFlags = reader.readU32();
    // The offset is stored only for replicated functions, so the flags have to be read before it.
    if (function.functionFlags & FunctionFlags::Replicated)
        function.replicationOffset = reader.readU16();
}

// A class record begins with this form too: readStoredClass calls it before its own fields, so a
// field added here also moves everything in a class.
void readStoredState(UState& state, PackageReader& reader, Linker& linker) {
    readStoredStruct(state, reader, linker);
    state.probeMask = reader.readU64();
    state.ignoreMask = reader.readU64();
    state.labelTableOffset = reader.readU16();
    state.stateFlags = reader.readU32();
}

} // namespace hv
