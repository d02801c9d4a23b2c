#include "assets/saving/ScriptPackage.h"

#include "assets/AssetHandler.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/PackageWriter.h"
#include "package/StoredForms.h"

#include <cstdio>
#include <stdexcept>

namespace hv::compiler {

namespace {

constexpr uint32_t keptExportFlags = 0x067F0025;

// Each added bit is left out when the object has its pair.
struct PairedFlag {
    uint32_t added;
    uint32_t pair;
};
constexpr PairedFlag pairedFlags[] = {{ObjectFlags::LoadForClient, ObjectFlags::NotForClient},
                                      {ObjectFlags::LoadForServer, ObjectFlags::NotForServer},
                                      {ObjectFlags::LoadForEdit, ObjectFlags::NotForEdit}};

void report(const std::string& line, const SaveLog& log) {
    if (log)
        log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

uint32_t storedExportFlags(uint32_t objectFlags) {
    uint32_t stored = objectFlags & keptExportFlags;
    for (PairedFlag flag : pairedFlags)
        if (!(objectFlags & flag.pair))
            stored |= flag.added;
    return stored;
}

void writeObjectData(PackageWriter& writer, UObject* object, Writer& out) {
    detail::writeObjectData(assetHandlers(), writer, object, out);
}

bool saveScriptPackage(UObject* package, const std::vector<UObject*>& objects,
                       const std::filesystem::path& path, std::string* error, const SaveLog& log) {
    return detail::saveScriptPackage(assetHandlers(), package, objects, path, error, log);
}

namespace detail {

void writeObjectData(std::span<const AssetHandler> handlers, PackageWriter& writer, UObject* object,
                     Writer& out) {
    if (writeStoredForm(writer, object, out) || dispatchNative(handlers, writer, object, out))
        return;
    // Nothing wrote: right for an object without native data (a group), a loss for one whose handler
    // cannot write it yet. The writer turns the exception into the save's error.
    const AssetHandler* owner = nativeDataHandler(handlers, object);
    if (owner && !owner->writeNativeData) {
        const std::string className = object->objectClass ? object->objectClass->name.str() : "None";
        throw std::runtime_error("cannot save " + object->outermost()->name.str() + ": " + className + " " +
                                 object->name.str() + " has no writer yet");
    }
}

bool saveScriptPackage(std::span<const AssetHandler> handlers, UObject* package,
                       const std::vector<UObject*>& objects, const std::filesystem::path& path,
                       std::string* error, const SaveLog& log) {
    PackageWriter writer(package->name);
    for (UObject* object : objects)
        writer.addExport(object, object->outer == package ? nullptr : object->outer);
    writer.setSerializer([handlers](PackageWriter& w, UObject* object, Writer& out) {
        writeObjectData(handlers, w, object, out);
    });
    writer.setExportFlags([](UObject* object) { return storedExportFlags(object->objectFlags); });
    const bool saved = writer.write(path, error);
    // The lines tell what the written file lacks; a file not written lacks nothing.
    if (saved)
        for (const std::string& warning : writer.warnings())
            report("Warning: " + warning, log);
    return saved;
}

} // namespace detail

} // namespace hv::compiler
