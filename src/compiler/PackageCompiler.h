#pragma once

// One compile run over the classes of one package: the class sources handed in (ClassSource.cpp), the two
// passes with the #exec lines between them (PackageCompile.cpp, ExecDirectives.cpp) and the per-class
// compile (ClassCompile.cpp).

#include "assets/AssetHandler.h"
#include "compiler/ClassRegistry.h"
#include "core/Name.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace hv {
class UClass;
class UObject;
class UStruct;
} // namespace hv

namespace hv::compiler {

class ClassCompiler;

// Takes one complete line of the compiler's output.
using CompileLog = std::function<void(const std::string&)>;

// A recorded #exec line, the class whose source holds it and the source line it stands on.
struct DirectiveLine {
    UClass* cls = nullptr;
    std::string line;
    int32_t sourceLine = 0;
};

// What the classes of one package compile share: the class registry, the sources handed in and the
// directive lines recorded in pass 0, which run between the passes.
class PackageCompiler {
public:
    // The pre-pass over one class source: creates or updates the class and records its script and its
    // defaultproperties text. Null after a bad class definition (reported and counted).
    UClass* addClassSource(const std::string& file, const std::string& source);
    // Both passes, the directives between them and the after-commands step. True when no class failed and
    // no error was counted.
    [[nodiscard]] bool compile();
    int32_t errorCount() const { return errorCount_; }
    void setNativeClassNames(std::vector<Name> names) { nativeClassNames = std::move(names); }

    // Brings the registry up to date with the objects made since its last scan and adds the struct.
    void registerStruct(UStruct* structType) { registry.scanAndAdd(structType); }

    // A line to the log; reportError counts it as an error too.
    void report(const std::string& line) const;
    void reportError(const std::string& line);
    // The file a class's result lines name: its source file, else its name and ".qc".
    std::string sourceFileOf(const UClass* cls) const;
    // A failed pass of the class: its result line at the line given, one error counted, and the class
    // reset (not parsed, not compiled, no bytecode, no dependencies).
    void failClass(UClass* cls, int32_t line, const std::string& message);

    UObject* package = nullptr;
    CompileLog log;
    ClassRegistry registry;
    std::vector<UClass*> addedClasses;
    std::unordered_map<const UClass*, std::string> defaultsText;
    std::unordered_map<const UClass*, std::string> sourceFiles;
    std::vector<Name> nativeClassNames;
    std::vector<DirectiveLine> directives;
    // The asset handlers the directives and the after-commands step go to.
    std::span<const AssetHandler> handlers = assetHandlers();

private:
    using ChildTable = std::unordered_map<const UClass*, std::vector<UClass*>>;
    bool parseWalk(ClassCompiler& compiler, const ChildTable& children, UClass* cls, int depth);
    bool compileWalk(ClassCompiler& compiler, const ChildTable& children, UClass* cls, int depth);
    // Resets the class's defaults to the inherited ones and reads its defaultproperties text.
    void rebuildDefaults(UClass* cls);
    // An exception met outside the class compiler: a result line of the class at line 0 (a bare "Error, "
    // line without a class), counted, the class reset as after a failed pass.
    void reportFailure(UClass* cls, const std::exception& error);
    UClass* addClassSourceUnguarded(const std::string& file, const std::string& source);
    // A class made in the package, registered here and in the registry.
    UClass* newClass(Name name);

    int32_t errorCount_ = 0;
};

// The class loses its default object (which stays in the object list, deleted) and its layout; binding it
// lays it out again.
void unlinkClass(UClass* cls);

// A package compiler for the package, its registry brought up to date over the global object list.
std::unique_ptr<PackageCompiler> makePackageCompiler(UObject* package, CompileLog log);

} // namespace hv::compiler
