// The import words: an asset line run into the package PACKAGE= names, then the browser shows the result.
#include "editor/program/ContentVerbs.h"

#include "editor/browsers/PackageLists.h"
#include "editor/commands/CommandText.h"
#include "editor/panels/ObjectNames.h"
#include "editor/program/Editor.h"

#include "assets/CommandParams.h"
#include "core/UObject.h"
#include "package/PackageRegistry.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace hv::editor {

namespace {

// Makes every texture of the browsed package named like NAME= (else like FILE='s stem), ignoring case,
// the current texture; the last one wins. A new texture is also shown in the Texture Properties window.
void selectImportedTexture(Editor& editor, const std::string& arguments, bool inspect) {
    std::string name;
    // An explicit name wins; otherwise "FILE=Art/Brick.pcx" looks for "brick", as both sides are
    // lowered before comparing.
    if (!compiler::parseStringParam(arguments, "NAME=", name)) {
        std::string file;
        compiler::parseStringParam(arguments, "FILE=", file);
        name = std::filesystem::path(file).stem().string();
    }
    const std::string wanted = toLower(name);
    for (UObject* texture : editor.browsers().textures) {
        if (toLower(texture->name.str()) != wanted)
            continue;
        editor.document().setCurrentTexture(texture);
        if (inspect)
            editor.properties().inspectTexture(texture);
    }
}

// The command text must end in a space, because the user's arguments are joined straight onto it.
bool textureVerb(Editor& editor, const CommandLine& line, const char* command, bool inspect) {
    std::string package;
    if (!importFromArguments(editor, line.rest, command + line.rest, package))
        return false;
    // Browsing comes before the selection step, which searches the browser's texture list for the
    // new texture.
    editor.browsers().browseTexturePackage(package);
    editor.ui().requestTab("textures");
    selectImportedTexture(editor, line.rest, inspect);
    return true;
}

// Runs a follow-up line of an import; what it reports is not the import's outcome.
void runQuietly(Editor& editor, UObject* package, const std::string& line) {
    // Messages are collected only to be dropped, and the result is discarded, so a failed
    // follow-up leaves the import's status alone.
    std::vector<std::string> ignored;
    static_cast<void>(editor.assetRunner()(package, {}, line, ignored));
}

} // namespace

// The part of a line before its second space, used for the status: "TEXTURE IMPORT NAME=Brick"
// gives "TEXTURE IMPORT". A line with fewer than two spaces comes back whole.
std::string assetLineHead(const std::string& line) {
    const size_t first = line.find(' ');
    if (first == std::string::npos || first + 1 == line.size())
        return line;
    const size_t second = line.find(' ', first + 1);
    return second == std::string::npos ? line : line.substr(0, second);
}

// The arguments are read only for the package name; the asset line is what runs. On success the
// package parameter holds the name, which callers use to open the right browser page.
bool importFromArguments(Editor& editor, const std::string& arguments, const std::string& assetLine,
                         std::string& package) {
    if (!compiler::parseStringParam(arguments, "PACKAGE=", package) || package.empty()) {
        editor.document().setStatus("missing PACKAGE=");
        return false;
    }
    UObject* packageObject = findOrCreatePackage(Name(package));
    std::vector<std::string> messages;
    const bool imported =
        editor.assetRunner()(packageObject, std::filesystem::current_path(), assetLine, messages);
    // Messages go to standard error on success as well; only a failure puts the first of them in
    // the status.
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    if (!imported) {
        editor.document().setStatus(messages.empty() ? "import failed" : messages.front());
        return false;
    }
    // Recorded only after a successful import, and once per package however many imports go into
    // it.
    addUnique(editor.content().modified, package);
    editor.document().setStatus(assetLineHead(assetLine) + " into " + package);
    return true;
}

bool textureImportVerb(Editor& editor, const CommandLine& line) {
    return textureVerb(editor, line, "TEXTURE IMPORT ", false);
}

// Unlike an import, a new texture is also opened for inspection.
bool textureNewVerb(Editor& editor, const CommandLine& line) {
    return textureVerb(editor, line, "TEXTURE NEW ", true);
}

bool audioImportVerb(Editor& editor, const CommandLine& line) {
    std::string package;
    if (!importFromArguments(editor, line.rest, "AUDIO IMPORT " + line.rest, package))
        return false;
    editor.browsers().browseSoundPackage(package);
    editor.ui().requestTab("sounds");
    return true;
}

// Imports a mesh, then completes it with up to two follow-up lines, a default sequence and a
// scale, before showing it in the mesh browser and viewer.
bool meshImportVerb(Editor& editor, const CommandLine& line) {
    std::string name;
    compiler::parseStringParam(line.rest, "MESH=", name);
    std::string package;
    if (!importFromArguments(editor, line.rest, "MESH IMPORT " + line.rest, package))
        return false;
    UMesh* mesh = nullptr;
    // The import does not return the object, so it is looked up by name, ignoring case, among both
    // mesh classes.
    for (UObject* object : packageObjects(package, {"Mesh", "LodMesh"})) {
        if (toLower(object->name.str()) == toLower(name))
            mesh = dynamic_cast<UMesh*>(object);
    }
    // The import itself succeeded, so the verb still reports success; only the follow-ups and the
    // viewer are left out.
    if (!mesh)
        return true;
    UObject* packageObject = findOrCreatePackage(Name(package));
    // A mesh that arrives without sequences gets one named All over its whole length: 12 frames
    // give NUMFRAMES=12, and a frame count of 0 is raised to 1.
    if (mesh->sequences.empty())
        runQuietly(editor, packageObject,
                   "MESH SEQUENCE MESH=" + name + " SEQ=All STARTFRAME=0 NUMFRAMES=" +
                       std::to_string(std::max(mesh->animFrames, 1)));
    // The scale is the tail from the first "X=", which the Import Mesh popup writes last; a scale given
    // only as "x=" has no such tail and is left out.
    std::string_view rest;
    const size_t tail = line.rest.find("X=");
    // With "MESH=Crate X=0.5 Y=0.5 Z=1" the line run is "MESHMAP SCALE MESHMAP=Crate X=0.5 Y=0.5
    // Z=1".
    if (compiler::findParam(line.rest, "X=", rest) && tail != std::string::npos)
        runQuietly(editor, packageObject, "MESHMAP SCALE MESHMAP=" + name + " " + line.rest.substr(tail));
    // Shown last, so the viewer opens on a mesh that already went through both follow-ups.
    editor.browsers().browseMeshPackage(package);
    editor.ui().requestTab("meshes");
    editor.browsers().openMeshViewer(mesh);
    return true;
}

// The first word is the package and the remainder is the asset line: "Walls TEXTURE NEW
// NAME=Brick" runs the texture line in Walls.
bool assetExecVerb(Editor& editor, const CommandLine& line) {
    const std::string& arguments = line.rest;
    // A search that finds nothing is clamped to the text's length, which keeps substr in range.
    // Blank arguments thus give an empty package name, refused as a missing PACKAGE=.
    const size_t start = std::min(arguments.find_first_not_of(" \t\r\n"), arguments.size());
    const size_t end = std::min(arguments.find_first_of(" \t\r\n", start), arguments.size());
    const std::string package = arguments.substr(start, end - start);
    std::string named;
    return importFromArguments(editor, "PACKAGE=" + package, arguments.substr(end), named);
}

} // namespace hv::editor
