// "savecontent": a content package written to its own file or a given path.
#include "editor/program/ContentVerbs.h"

#include "editor/program/Editor.h"

#include "assets/saving/PackageSaving.h"
#include "core/UObject.h"
#include "package/PackageRegistry.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>

namespace hv::editor {

namespace {

// The name becomes the file name of the package's own path, so it may not leave its folder.
bool validPackageName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

bool finish(Editor& editor, bool saved, const std::string& status) {
    editor.document().setStatus(status);
    std::fprintf(stderr, "%s\n", status.c_str());
    return saved;
}

} // namespace

bool saveContentVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    std::string name;
    std::string path;
    in >> name >> path;
    if (!validPackageName(name))
        return finish(editor, false, "save failed: invalid package name");
    // A package nothing has opened yet is empty in memory: its file is read first, so that the save keeps
    // what the file holds instead of writing an empty package over it.
    try {
        loadPackage(Name(name));
    } catch (const std::exception& error) {
        return finish(editor, false, "save failed: cannot load " + name + ": " + error.what());
    }
    UObject* package = findOrCreatePackage(Name(name));
    const std::filesystem::path target = path.empty() ? compiler::packageFilePath(package) : std::filesystem::path(path);
    std::string error;
    if (!compiler::saveContentPackage(package, target, &error))
        return finish(editor, false, "save failed: " + error);
    std::erase(editor.content().modified, name);
    return finish(editor, true, "saved " + target.string());
}

} // namespace hv::editor
