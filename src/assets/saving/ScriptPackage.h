#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace hv {
class PackageWriter;
class UObject;
class Writer;
} // namespace hv

namespace hv::compiler {

struct AssetHandler;

// Takes one line a save reports ("Warning: ..."). An empty one stands for standard error, the editor's
// log.
using SaveLog = std::function<void(const std::string&)>;

// The object flags stored for an export: the flags kept from memory, plus 0x10000, 0x20000 and 0x40000
// each unless its paired bit (0x100000, 0x200000, 0x400000) is set.
uint32_t storedExportFlags(uint32_t objectFlags);

// The serializer of script packages: a reflection object or script text writes its stored form; any
// other object is given to the asset handlers' native-data writers. An object whose native data belongs
// to a handler that has no writer yet fails the save with "cannot save <package>: <class> <name> has no
// writer yet" rather than being stored without it.
void writeObjectData(PackageWriter& writer, UObject* object, Writer& out);

// Writes the objects, in list order, as the exports of the package's file at `path`; an object directly
// in the package gets no outer. False with the reason in `error` (when given) on any failure, the
// bytecode's "bytecode overrun" and "unknown bytecode token <n>" included; the target is then untouched.
// What the file could not hold (the package writer's warnings) goes to `log` as "Warning: " lines.
[[nodiscard]] bool saveScriptPackage(UObject* package, const std::vector<UObject*>& objects,
                                     const std::filesystem::path& path, std::string* error,
                                     const SaveLog& log = {});

// The same over any list of handlers.
namespace detail {
void writeObjectData(std::span<const AssetHandler> handlers, PackageWriter& writer, UObject* object,
                     Writer& out);
[[nodiscard]] bool saveScriptPackage(std::span<const AssetHandler> handlers, UObject* package,
                                     const std::vector<UObject*>& objects, const std::filesystem::path& path,
                                     std::string* error, const SaveLog& log);
} // namespace detail

} // namespace hv::compiler
