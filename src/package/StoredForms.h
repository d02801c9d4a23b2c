#pragma once

namespace hv {

class Linker;
class PackageReader;
class PackageWriter;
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
class Writer;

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

// The writing side: each writes exactly what its reader reads back.
// Writes the stored form of a reflection object or script text; false, writing nothing, for other objects.
[[nodiscard]] bool writeStoredForm(PackageWriter& writer, UObject* object, Writer& out);
void writeStoredField(PackageWriter& writer, Writer& out, const UField& field);
void writeStoredTextBuffer(Writer& out, const UTextBuffer& buffer);
void writeStoredConst(PackageWriter& writer, Writer& out, const UConst& constant);
void writeStoredEnum(PackageWriter& writer, Writer& out, const UEnum& enumeration);
void writeStoredProperty(PackageWriter& writer, Writer& out, const UProperty& property);
// The struct part, its in-memory code size and its bytecode in stored form (see saveBytecode).
void writeStoredStruct(PackageWriter& writer, Writer& out, const UStruct& node);
void writeStoredFunction(PackageWriter& writer, Writer& out, const UFunction& function);
void writeStoredState(PackageWriter& writer, Writer& out, const UState& state);
// The class record, then the default object's values that differ from the super class's defaults.
void writeStoredClass(PackageWriter& writer, Writer& out, const UClass& cls);

} // namespace hv
