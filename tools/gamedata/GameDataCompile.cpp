// hv_gamedata_compile <root> <sources> <package> [<earlier package>...]: compiles the class sources
// <sources>/<package>/Classes/*.qc into <root>/System/<package>.q. It starts as the editor does (editor
// mode, the first half of the runtime start-up over <root>, which loads Core), loads the earlier packages
// whole so that the compiler sees their classes, compiles and saves. Compiler and save errors and warnings
// go to standard error; the exit status is 1 when the compile or the save fails.
#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "compiler/ClassSourceText.h"
#include "compiler/PackageCompiler.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/startup/Runtime.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace hv;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        throw std::runtime_error("cannot read " + path.string());
    return text.str();
}

struct ClassSource {
    fs::path file;
    std::string text;
    std::string parent; // from the first line naming one after "expands" or "extends"
};

std::string parentName(std::string_view text) {
    for (std::string_view line : compiler::splitSourceLines(text)) {
        line = line.substr(0, line.find("//"));
        for (std::string_view word : {"expands", "extends"})
            if (int64_t at = compiler::findIgnoreCase(line, word); at >= 0) {
                std::string parent = compiler::wordAfter(line, at + static_cast<int64_t>(word.size()));
                return parent.substr(0, parent.find(';'));
            }
    }
    return {};
}

// The class sources of the package, each after the source of its parent class when the package holds
// it, else in file name order, so that every build makes the same package. A class added before its
// parent's source would have its parent looked up by name, and for an intrinsic name (LodMesh below
// Mesh) that makes the intrinsic class, which the parent's source then takes over and the save leaves out.
std::vector<ClassSource> classSources(const fs::path& sources, const std::string& package) {
    std::map<std::string, ClassSource> byName;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources / package / "Classes")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".qc")
            continue;
        std::string text = readFile(entry.path());
        std::string parent = parentName(text);
        byName[entry.path().stem().string()] = {entry.path(), std::move(text), std::move(parent)};
    }
    std::vector<ClassSource> ordered;
    std::map<std::string, bool> placed;
    // Parent chains inside one package are shorter than the package; the bound stops a cycle.
    auto place = [&](auto& self, const std::string& name, size_t depth) -> void {
        auto found = byName.find(name);
        if (found == byName.end() || placed[name] || depth > byName.size())
            return;
        self(self, found->second.parent, depth + 1);
        if (!placed[name]) {
            placed[name] = true;
            ordered.push_back(found->second);
        }
    };
    for (const auto& [name, source] : byName)
        place(place, name, 0);
    return ordered;
}

bool compilePackage(const fs::path& root, const fs::path& sources, const std::string& packageName,
                    const std::vector<std::string>& earlier) {
    setEditorMode(true);
    initRuntime(root);
    for (const std::string& name : earlier) {
        Linker* linker = loadPackage(Name(name));
        if (!linker) {
            std::fprintf(stderr, "error: package %s not found under %s\n", name.c_str(), root.c_str());
            return false;
        }
        compiler::loadPackageObjects(linker->packageObject);
    }

    UObject* package = findOrCreatePackage(Name(packageName));
    // The progress lines ("Parsing X", "Compiling X") are left out; errors and warnings are shown.
    auto compiler = compiler::makePackageCompiler(package, [](const std::string& line) {
        if (!line.starts_with("Parsing ") && !line.starts_with("Compiling "))
            std::fprintf(stderr, "%s\n", line.c_str());
    });
    for (const ClassSource& source : classSources(sources, packageName))
        if (!compiler->addClassSource(source.file.string(), source.text))
            return false;
    if (!compiler->compile())
        return false;

    std::string error;
    // What the file could not hold is shown with the compiler's own warnings.
    if (!compiler::savePackage(package, root / "System" / (packageName + ".q"), &error, compiler->log)) {
        std::fprintf(stderr, "error: saving %s: %s\n", packageName.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <root> <sources> <package> [<earlier package>...]\n", argv[0]);
        return 2;
    }
    try {
        return compilePackage(argv[1], argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc)) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
