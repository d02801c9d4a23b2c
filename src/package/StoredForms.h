#pragma once

namespace hv {

class Linker;
class PackageReader;
class UClass;
class UConst;
class UEnum;
class UField;
class UFunction;
class UObject;
class UProperty;
class UState;
class UStruct;
class UTextBuffer;

// Reads an export's native data: the stored form of a reflection class, else the object's own serialize.
void readNativeData(UObject& object, PackageReader& reader, Linker& linker);

// The stored forms of the reflection classes. Each reads its base class's form first.
void readStoredField(UField& field, PackageReader& reader, Linker& linker);
void readStoredTextBuffer(UTextBuffer& buffer, PackageReader& reader);
void readStoredConst(UConst& constant, PackageReader& reader, Linker& linker);
void readStoredEnum(UEnum& enumeration, PackageReader& reader, Linker& linker);
void readStoredProperty(UProperty& property, PackageReader& reader, Linker& linker);
void readStoredStruct(UStruct& node, PackageReader& reader, Linker& linker);
void readStoredFunction(UFunction& function, PackageReader& reader, Linker& linker);
void readStoredState(UState& state, PackageReader& reader, Linker& linker);
// A class reads its record, then is bound and reads its default values: the stored ones that follow the
// record, then the configured and localised ones.
void readStoredClass(UClass& cls, PackageReader& reader, Linker& linker);

} // namespace hv
