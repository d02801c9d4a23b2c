#pragma once

// The editor's keeper of script classes: compiles edited class sources into the running object model
// (WorkspaceCompile.cpp), all packages or none, with the classes' snapshots, rollback and the migration of
// live objects (ClassSnapshot.*, ObjectMigration.*); reads the compiler's result lines
// (CompilerLine.cpp); keeps class source files and saves script packages (ClassFiles.cpp,
// ScriptPackages.cpp, ClassEdits.cpp).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::editor {

class ScriptWorkspace {
public:
    // One line of an operation's outcome.
    struct Message {
        std::string text;
        UClass* sourceClass = nullptr;
        int32_t line = 0;
        bool isError = false;
    };
    // Source file path text to the class it holds: ties the compiler's lines to classes.
    using FileMap = std::map<std::string, UClass*>;

    // Compiles the classes that need it (all script classes with `force`), `sources` giving edited texts.
    // True when they compiled or nothing needed compiling; false after a failure, every class and object
    // then as before the call. Throws only when Core.Object cannot be found.
    bool compile(const std::map<UClass*, std::string>& sources, bool force);
    void addMessage(std::string text, bool isError);
    const std::vector<Message>& results() const { return results_; }
    // Appends the result of one compiler output line; lines of the driver's progress are dropped.
    void parseCompilerLine(const std::string& line, const FileMap& files);
    void markChanged(UClass* cls) { changedClasses.insert(cls); }
    // Every class object and every class's script text loaded.
    void loadScriptClasses();

    // Class sources and script packages.
    static std::filesystem::path scriptPath(const UClass* cls);
    static std::vector<std::string> scriptPackageNames();
    UClass* newClass(const std::string& package, const std::string& name, UClass* parent);
    UClass* loadClass(const std::filesystem::path& path);
    int32_t exportScripts(bool changedOnly);
    bool exportClass(UClass* cls);
    bool savePackage(const std::string& package);
    bool deleteClass(UClass* cls);
    bool setDefault(UClass* cls, const std::string& propertyText, const std::string& valueText);
    static bool isIdentifier(std::string_view text);

    // Classes whose source or defaults changed since they were last written, by identity.
    std::set<UClass*> changedClasses;
    // Lines the compile text lost at its start, per class compiled from an edited text without defaults.
    std::map<UClass*, int32_t> lineOffsets;
    // Runs once per compile run just before the first class is reset: whatever keeps copies of property
    // blocks in the old layouts lets them go here.
    std::function<void()> beforeReset;

private:
    // Writes the class's source with its defaults; false (and its error line) when the name is unsafe
    // for a path or the file could not be replaced.
    bool writeClassFile(UClass* cls);

    std::vector<Message> results_;
};

// The parts of a compiler line "<file>(<line>) : Error, <message>" (or Warning): the last such pattern
// wins; a line holding CR or LF, or a number beyond 32 bits, does not match.
struct CompilerLineMatch {
    std::string file;
    int32_t line = 0;
    bool isError = false;
    std::string message;
};
std::optional<CompilerLineMatch> matchCompilerLine(std::string_view line);

// True when a package or class name is safe as one component of a file path: not empty, not "." or
// "..", without '/', '\\' or a control byte.
bool isSafePathName(std::string_view name);

} // namespace hv::editor
