// Writing the stored forms of structs, functions, states and classes.
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UTextBuffer.h"
#include "package/BytecodeSave.h"
#include "package/PackageWriter.h"
#include "package/StoredForms.h"

#include <algorithm>

namespace hv {

// Functions, states and classes all start with this form. The fields must go out in the order in
// which readStoredStruct takes them.
void writeStoredStruct(PackageWriter& writer, Writer& out, const UStruct& node) {
    writeStoredField(writer, out, node);
    writer.writeObjectRef(out, node.scriptText);
    writer.writeObjectRef(out, node.children);
    writer.writeName(out, node.declaredName);
    out.writeI32(node.line);
    out.writeI32(node.textPos);
    // The loader rebuilds the in-memory code up to this size.
    out.writeU32(static_cast<uint32_t>(node.code.size()));
    saveBytecode(writer, out, node.code);
}

void writeStoredFunction(PackageWriter& writer, Writer& out, const UFunction& function) {
    writeStoredStruct(writer, out, function);
    out.writeU16(function.nativeIndex);
    out.writeU8(function.operatorPrecedence);
    out.writeU32(function.functionFlags);
    // The same flag test as in readStoredFunction; if the two differed, the reader would be off by
    // two bytes from here on.
    if (function.functionFlags & FunctionFlags::Replicated)
        out.writeU16(function.replicationOffset);
}

void writeStoredState(PackageWriter& writer, Writer& out, const UState& state) {
    writeStoredStruct(writer, out, state);
    out.writeU64(state.probeMask);
    out.writeU64(state.ignoreMask);
    out.writeU16(state.labelTableOffset);
    out.writeU32(state.stateFlags);
}

void writeStoredClass(PackageWriter& writer, Writer& out, const UClass& cls) {
    writeStoredState(writer, out, cls);
    out.writeU32(cls.classFlags);
    // No count goes before these words: the reader fills the words its own guid array already has.
    for (uint32_t word : cls.guid)
        out.writeU32(word);
    out.writeCompactIndex(static_cast<int32_t>(cls.dependencies.size()));
    for (const UClass::Dependency& dependency : cls.dependencies) {
        writer.writeObjectRef(out, dependency.dependencyClass);
        out.writeU32(dependency.firstWord);
        out.writeU32(dependency.secondWord);
    }
    out.writeCompactIndex(static_cast<int32_t>(cls.packageImports.size()));
    for (Name package : cls.packageImports)
        writer.writeName(out, package);
    // These two end the record proper. readStoredClass binds the class right after them and only
    // then reads the defaults, which need the default object's block, so the defaults must stay
    // last.
    writer.writeObjectRef(out, cls.classWithin);
    writer.writeName(out, cls.configName);

    // The defaults, against the super class's over the super class's layout.
    const UObject* defaults = cls.defaultObject.get();
    // The defaults count only when their block covers the whole class. With a class size of 120
    // and a block of 96 bytes, the call below gets null instead of the block.
    const bool complete = defaults && defaults->propertyBlock && defaults->propertyBlockSize >= cls.size;
    const UClass* super = cls.superClass();
    const UObject* superDefaults = super ? super->defaultObject.get() : nullptr;
    const uint8_t* against = nullptr;
    int64_t againstSize = 0;
    if (superDefaults && superDefaults->propertyBlock) {
        against = superDefaults->propertyBlock;
        // The comparison may go no further than both the super class's layout and its actual
        // block: a size of 96 with a block of 64 bytes gives 64. super is not null here, because
        // superDefaults came from it.
        againstSize = std::min(super->size, superDefaults->propertyBlockSize);
    }
    // For a class without a super class, or one whose super class has no default block, against is
    // still null and its size 0, so there are no inherited values to compare with.
    writer.writeTaggedProperties(out, &cls, complete ? defaults->propertyBlock : nullptr, against,
                                 againstSize);
}

} // namespace hv
