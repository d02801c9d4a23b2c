#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hv {
class PackageWriter;
class UObject;
class Writer;
} // namespace hv

namespace hv::compiler {

// The object flags stored for an export: the flags kept from memory, plus 0x10000, 0x20000 and 0x40000
// each unless its paired bit (0x100000, 0x200000, 0x400000) is set.
uint32_t storedExportFlags(uint32_t objectFlags);

// The serializer of script packages: a reflection object or script text writes its stored form; any
// other object is given to the asset handlers' native-data writers.
void writeObjectData(PackageWriter& writer, UObject* object, Writer& out);

// Writes the objects, in list order, as the exports of the package's file at `path`; an object directly
// in the package gets no outer. False with the reason in `error` (when given) on any failure, the
// bytecode's "bytecode overrun" and "unknown bytecode token <n>" included; the target is then untouched.
bool saveScriptPackage(UObject* package, const std::vector<UObject*>& objects,
                       const std::filesystem::path& path, std::string* error);

} // namespace hv::compiler
