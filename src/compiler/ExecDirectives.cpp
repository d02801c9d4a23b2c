#include "compiler/ExecDirectives.h"

#include "assets/AssetHandler.h"
#include "assets/CasePath.h"
#include "assets/CommandParams.h"
#include "compiler/PackageCompiler.h"
#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace hv::compiler {

namespace {

namespace fs = std::filesystem;

// The keys whose files an #exec line reads.
constexpr std::array<std::string_view, 3> fileKeys{"FILE=", "ANIVFILE=", "DATAFILE="};

void loadObjPackage(PackageCompiler& compiler, std::string_view rest) {
    std::string file;
    if (!parseStringParam(rest, "FILE=", file)) {
        compiler.report("Warning: OBJ LOAD: missing FILE=");
        return;
    }
    std::replace(file.begin(), file.end(), '\\', '/');
    const Name package(fs::path(file).stem().string());
    Linker* linker = package.isNone() ? nullptr : loadPackage(package);
    if (!linker) {
        compiler.report("Warning: OBJ LOAD could not load " + file);
        return;
    }
    loadPackageObjects(linker->packageObject);
}

// The package directory: the parent of the Classes directory the class's source lies in.
fs::path packageDirectory(const PackageCompiler& compiler, const UClass* cls) {
    auto found = compiler.sourceFiles.find(cls);
    if (found == compiler.sourceFiles.end())
        return {};
    return fs::path(found->second).parent_path().parent_path();
}

// A script source may only read files of its own package: every file the line names must resolve to a
// place inside the package directory (none can without one).
bool staysInPackage(const fs::path& base, const std::string& line) {
    for (std::string_view key : fileKeys) {
        std::string file;
        if (!parseStringParam(line, key, file))
            continue;
        if (base.empty())
            return false;
        std::replace(file.begin(), file.end(), '\\', '/');
        if (!isInsideDirectory(base, resolvePathIgnoringCase(base, file)))
            return false;
    }
    return true;
}

// The start of a result line of the directive's class: its file and the line given.
std::string resultLineStart(const PackageCompiler& compiler, const DirectiveLine& directive, int32_t line) {
    return directive.cls ? compiler.sourceFileOf(directive.cls) + "(" + std::to_string(line) + ") : " : "";
}

// False when the line was an error (reported and counted).
bool runDirective(PackageCompiler& compiler, const DirectiveLine& directive) {
    std::string_view cursor = directive.line;
    if (takeCommandWord(cursor, "OBJ") && takeCommandWord(cursor, "LOAD")) {
        loadObjPackage(compiler, cursor);
        return true;
    }
    const fs::path base = packageDirectory(compiler, directive.cls);
    if (!staysInPackage(base, directive.line)) {
        compiler.report("Warning: #exec path outside the package folder: " + directive.line);
        return true;
    }
    bool failed = false;
    AssetCommandContext context{
        .package = compiler.package,
        .baseDirectory = base,
        .message = [&compiler](const std::string& line) { compiler.report(line); },
        .error =
            [&](const std::string& line) {
                compiler.reportError(resultLineStart(compiler, directive, directive.sourceLine) + "Error, " + line);
                failed = true;
            },
    };
    if (detail::dispatchCommand(compiler.handlers, context, directive.line))
        return !failed;
    // A known command that cannot run yet would leave the package without what the line makes.
    const std::string_view command = commandWithoutHandler(compiler.handlers, directive.line);
    if (command.empty()) {
        compiler.report("Warning: unsupported #exec " + directive.line);
        return true;
    }
    compiler.reportError(resultLineStart(compiler, directive, directive.sourceLine) + "Error, #exec " +
                         directive.line + ": " + std::string(command) + " has no handler yet");
    return false;
}

} // namespace

bool runDirectives(PackageCompiler& compiler) {
    for (size_t i = 0; i < compiler.directives.size(); ++i) {
        const DirectiveLine directive = compiler.directives[i];
        try {
            if (!runDirective(compiler, directive))
                return false;
        } catch (const std::exception& error) {
            compiler.reportError(resultLineStart(compiler, directive, 0) + "Error, " + error.what());
            return false;
        }
    }
    return true;
}

} // namespace hv::compiler
