/*
 * Saves a list of objects as a script package file. saveScriptPackage registers the exports, then
 * gives the writer two callbacks, one for an object's data and one for its stored flags, and last
 * starts the write.
 */
#include "assets/ScriptPackage.h"

#include "assets/AssetHandler.h"
#include "core/UObject.h"
#include "package/PackageWriter.h"
#include "package/StoredForms.h"

namespace hv::compiler {

namespace {

constexpr uint32_t keptExportFlags = 0x067F0025;

// Each added bit is left out when the object has its pair.
struct PairedFlag {
    uint32_t added;
    uint32_t pair;
};
constexpr PairedFlag pairedFlags[] = {{0x10000, 0x100000}, {0x20000, 0x200000}, {0x40000, 0x400000}};

} // namespace

uint32_t storedExportFlags(uint32_t objectFlags) {
    // The mask covers the added bits and their pairs alike. For 0x100004 both bits are kept,
    // 0x10000 is left out because of its pair, and 0x20000 and 0x40000 are added, giving 0x160004.
    uint32_t stored = objectFlags & keptExportFlags;
    for (PairedFlag flag : pairedFlags)
        if (!(objectFlags & flag.pair))
            stored |= flag.added;
    return stored;
}

void writeObjectData(PackageWriter& writer, UObject* object, Writer& out) {
    // The handlers are asked only when the object has no stored form, so its data comes from one
    // source.
    if (!writeStoredForm(writer, object, out))
        dispatchNativeData(writer, object, out);
}

bool saveScriptPackage(UObject* package, const std::vector<UObject*>& objects,
                       const std::filesystem::path& path, std::string* error) {
    PackageWriter writer(package->name);
    for (UObject* object : objects)
        writer.addExport(object, object->outer == package ? nullptr : object->outer);
    writer.setSerializer(writeObjectData);
    writer.setExportFlags([](UObject* object) { return storedExportFlags(object->objectFlags); });
    return writer.write(path, error);
}

} // namespace hv::compiler
