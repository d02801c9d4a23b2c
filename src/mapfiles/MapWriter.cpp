/*
 * Saves a level as a map package in two stages. MapExports first settles which objects are
 * exported; the package writer then receives callbacks for imports, flags and native data, and
 * writes the file. A failure in either stage returns false before the notes are touched.
 */
#include "mapfiles/MapWriter.h"

#include "assets/AssetHandler.h"
#include "mapfiles/MapWriterSteps.h"
#include "package/PackageWriter.h"
#include "package/resources/ULevel.h"

#include <exception>

namespace hv::mapwriter {

bool saveMap(ULevel* level, const std::filesystem::path& path, std::string* error, SaveNotes* notes) {
    return detail::saveMap(compiler::assetHandlers(), level, path, error, notes);
}

namespace detail {

bool saveMap(std::span<const compiler::AssetHandler> handlers, ULevel* level, const std::filesystem::path& path,
             std::string* error, SaveNotes* notes) {
    if (!level) {
        if (error)
            *error = "no level";
        return false;
    }
    // The package is named after the file, not after the level's current package: "Maps/Arena.hv"
    // gives "Arena".
    const std::string stem = path.stem().string();
    UObject* package = level->outermost();
    PackageWriter writer{Name(stem)};
    // Loading the previous file's objects may throw on a malformed file; nothing is written then.
    try {
        MapExports exports(writer, *level);
        exports.seed();
        exports.walk();
    } catch (const std::exception& failure) {
        if (error)
            *error = failure.what();
        return false;
    }
    writer.setImportFilter([package](UObject* object) { return mayImport(package, object); });
    writer.setImportUnsaved(true);
    writer.setExportFlags([level](UObject* object) { return mapExportFlags(*level, *object); });
    // The callback holds `stem` by reference, which works because write runs before this function
    // returns.
    writer.setSerializer([handlers, &stem](PackageWriter& w, UObject* object, Writer& out) {
        writeMapObjectData(handlers, stem, w, object, out);
    });
    if (!writer.write(path, error))
        return false;
    // Both lists are replaced, so a SaveNotes reused from an earlier save keeps none of its old
    // entries.
    if (notes) {
        notes->warnings = writer.warnings();
        notes->unsavedPackages.clear();
        for (Name unsaved : writer.unsavedPackages())
            notes->unsavedPackages.push_back(unsaved.str());
    }
    return true;
}

} // namespace detail

} // namespace hv::mapwriter
