// The mesh handler's two export slots: a MESH IMPORT line written back, and one mesh object to a file.
#include "assets/CommandParams.h"
#include "assets/meshes/MeshCommands.h"
#include "assets/meshes/MeshExport.h"
#include "assets/meshes/MeshFiles.h"

#include "core/AsciiCase.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ExportObjects.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"

namespace hv::compiler {

namespace {

// The MESH IMPORT lines of the package's class texts that parse, in object-list and line order.
std::vector<std::pair<MeshImportParams, std::string>> scriptImportLines(UObject* package) {
    std::vector<std::pair<MeshImportParams, std::string>> found;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (!cls || cls->pendingKill || cls->outermost() != package || !cls->scriptText)
            continue;
        // Has to come before the text is read, since the views cut from it below point into the
        // buffer's own string.
        preloadObject(cls->scriptText);
        std::string_view text = cls->scriptText->text;
        while (!text.empty()) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // A last line without a newline leaves end at npos: the line is then all that remains,
            // and the emptied text ends the loop.
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            if (!takeCommandWord(line, "#exec"))
                continue;
            // Kept before MESH and IMPORT are taken off, so the stored command still begins with
            // them but has lost #exec and, below, its trailing blanks and carriage return.
            std::string_view command = line;
            while (!command.empty() &&
                   (command.back() == '\r' || command.back() == ' ' || command.back() == '\t'))
                command.remove_suffix(1);
            MeshImportParams params;
            if (takeCommandWord(line, "MESH") && takeCommandWord(line, "IMPORT") &&
                parseMeshImport(line, params))
                found.emplace_back(std::move(params), std::string(command));
        }
    }
    return found;
}

// The frames are packed copies of the mesh's vertices; vertexMap starts out empty.
MeshExportRecord exportRecord(MeshImportParams params, ULodMesh* mesh, std::string line) {
    return {std::move(params), mesh, packMeshVertices(*mesh), {}, std::move(line)};
}

// The LOD meshes of the package imported from the line's data file; the line's own mesh first.
std::vector<MeshExportRecord> lodGroup(UObject* package, const MeshImportParams& params) {
    std::vector<MeshExportRecord> group;
    for (auto& [found, line] : scriptImportLines(package)) {
        if (!equalsIgnoreCase(found.dataFile, params.dataFile))
            continue;
        // Null both when the package has no such mesh and when it is a plain one, so lines of
        // either kind add nothing to the group.
        auto* mesh = dynamic_cast<ULodMesh*>(findMeshInPackage(package, found));
        if (!mesh)
            continue;
        // Worked out before found is moved into the record, after which its name can no longer be
        // relied on.
        const bool own = equalsIgnoreCase(found.meshName, params.meshName);
        MeshExportRecord record = exportRecord(std::move(found), mesh, std::move(line));
        if (own)
            group.insert(group.begin(), std::move(record));
        else
            group.push_back(std::move(record));
    }
    return group;
}

} // namespace

bool exportMeshCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    if (takeCommandWord(cursor, "MESHMAP"))
        return true;
    cursor = line;
    if (!takeCommandWord(cursor, "MESH"))
        return false;
    if (!takeCommandWord(cursor, "IMPORT"))
        return true;
    MeshImportParams params;
    // From here on a line that cannot be written gives false, unlike the lines above, which are
    // taken with nothing to do.
    if (!parseMeshImport(cursor, params))
        return false;
    UMesh* mesh = findMeshInPackage(context.package, params);
    if (!mesh) {
        context.message("Warning: mesh " + params.meshName + " not found");
        return false;
    }
    if (!dynamic_cast<ULodMesh*>(mesh))
        return writeMeshFilePair(context, params, *mesh);
    // The group is built from the class texts alone, not from the line passed in. When no import
    // line there leads to a LOD mesh with this data file, the group is empty and the export fails
    // without a message.
    std::vector<MeshExportRecord> group = lodGroup(context.package, params);
    if (group.empty())
        return false;
    return writeMeshFiles(context, std::move(group));
}

// Runs the same writers as the command export, but from an import line made up for the object. A
// LOD mesh is written as a group of one, without looking for others that share its data file.
bool exportMeshObject(UObject* object, const std::string& format, const std::filesystem::path& file) {
    auto* mesh = dynamic_cast<UMesh*>(object);
    if (!mesh || format != "3d")
        return false;
    const AssetCommandContext context{mesh->outermost(), file.parent_path(), [](const std::string&) {}};
    const std::string stem = file.stem().string();
    // Made as text and parsed back, so the parameters get the same defaults as a script line and
    // the record has a line to show. For a file Bot.3d the names are Bot_a.3d and Bot_d.3d.
    std::string line =
        "MESH IMPORT MESH=" + mesh->name.str() + " ANIVFILE=" + stem + "_a.3d DATAFILE=" + stem + "_d.3d";
    auto* lod = dynamic_cast<ULodMesh*>(mesh);
    // Only a plain mesh states its kind; for a LOD mesh the parameter's default stands.
    if (!lod)
        line += " MLOD=0";
    std::string_view cursor = line;
    MeshImportParams params;
    if (!takeCommandWord(cursor, "MESH") || !takeCommandWord(cursor, "IMPORT") ||
        !parseMeshImport(cursor, params))
        return false;
    if (!lod)
        return writeMeshFilePair(context, params, *mesh);
    std::vector<MeshExportRecord> group;
    group.push_back(exportRecord(std::move(params), lod, line));
    return writeMeshFiles(context, std::move(group));
}

} // namespace hv::compiler
