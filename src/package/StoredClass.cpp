// Stored form of a class, and what a class sets up once its record is read.
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/PackageReader.h"
#include "package/StoredForms.h"
#include "package/StoredReference.h"
#include "package/TaggedProperties.h"

namespace hv {

namespace {

void readDependencies(UClass& cls, PackageReader& reader, Linker& linker) {
    // Every entry takes at least nine bytes, so a count larger than the data ends in the reader's error.
    const int32_t count = reader.readCompactIndex();
    for (int32_t i = 0; i < count; ++i) {
        UClass::Dependency dependency;
        // Only the editor follows dependencies; elsewhere the reference is not resolved at all.
        if (isEditorMode())
            dependency.dependencyClass = readObjectOf<UClass>(reader, linker);
        else
            reader.readCompactIndex();
        dependency.firstWord = reader.readU32();
        dependency.secondWord = reader.readU32();
        cls.dependencies.push_back(dependency);
    }
}

void readPackageImports(UClass& cls, PackageReader& reader, Linker& linker) {
    const int32_t count = reader.readCompactIndex();
    for (int32_t i = 0; i < count; ++i)
        cls.packageImports.push_back(linker.readName(reader));
}

} // namespace

void readStoredClass(UClass& cls, PackageReader& reader, Linker& linker) {
    readStoredState(cls, reader, linker);
    cls.classFlags = reader.readU32();
    for (uint32_t& word : cls.guid)
        word = reader.readU32();
    readDependencies(cls, reader, linker);
    readPackageImports(cls, reader, linker);
    cls.classWithin = readObjectOf<UClass>(reader, linker);
    cls.configName = linker.readName(reader);

    cls.bind();
    // The stored defaults hold only what differs from the super class's defaults.
    readTaggedProperties(&cls, cls.defaultObject ? cls.defaultObject->propertyBlock : nullptr, reader, linker,
                         cls.defaultObject.get());
    cls.loadDefaultConfig();
}

} // namespace hv
