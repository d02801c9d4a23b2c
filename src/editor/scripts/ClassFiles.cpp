// Class source files: new classes from the template, classes loaded from files, sources written back.
#include "editor/scripts/ClassSnapshot.h"
#include "editor/scripts/ScriptWorkspace.h"

#include "compiler/ClassFlags.h"
#include "compiler/DefaultsExport.h"
#include "compiler/PackageCompiler.h"
#include "core/AsciiCase.h"
#include "core/FileReplace.h"
#include "core/UTextBuffer.h"
#include "core/UserData.h"
#include "package/ExportObjects.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace hv::editor {

namespace {

// Case is ignored and the package is not looked at, so a class name counts as taken whichever
// package holds it.
UClass* liveClassNamed(const std::string& name) {
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (cls && !cls->pendingKill && equalsIgnoreCase(cls->name.str(), name))
            return cls;
    }
    return nullptr;
}

std::string templateText(const std::string& name, const UClass& parent) {
    const std::string rule = "//" + std::string(77, '=') + "\r\n";
    return rule + "// " + name + ".\r\n" + rule + "class " + name + " expands " + parent.name.str() + ";\r\n";
}

// A new class of the package compiled from its text alone; on failure nothing it made stays alive.
UClass* compileNewClass(ScriptWorkspace& workspace, const std::string& package, const std::string& path,
                        const std::string& text, bool requireCompiled, UClass** added) {
    // The object count before the attempt: on failure, discardNewObjects looks only at entries
    // from this index on.
    const size_t watermark = allObjects().size();
    UObject* packageObject = findOrCreatePackage(Name(package));
    ScriptWorkspace::FileMap files;
    UClass* cls = nullptr;
    {
        // The inner scope destroys the compiler before a failed attempt's objects are discarded
        // below. Its output lines are turned into messages as they arrive, using the files map to
        // find the class of a path.
        std::unique_ptr<compiler::PackageCompiler> driver = compiler::makePackageCompiler(
            packageObject, [&workspace, &files](const std::string& line) { workspace.parseCompilerLine(line, files); });
        try {
            cls = driver->addClassSource(path, text);
            *added = cls;
            if (cls) {
                // Entered before compile() so that lines reported during it can be matched to the
                // class.
                files[path] = cls;
                // With requireCompiled, a successful run is not enough: the class itself must
                // carry the compiled flag. loadClass asks for this, newClass does not.
                if (!driver->compile() || (requireCompiled && !(cls->classFlags & compiler::classFlagCompiled)))
                    cls = nullptr;
            }
        } catch (const std::exception& error) {
            workspace.addMessage(std::string("Error, ") + error.what(), true);
            cls = nullptr;
        }
    }
    if (!cls)
        discardNewObjects(watermark, {}, {packageObject});
    return cls;
}

} // namespace

// Refuses names that would act as more than one plain path component: empty, "." or "..", or
// holding a slash, a backslash or a control character. Blanks and other punctuation pass, so this
// is looser than isIdentifier.
bool isSafePathName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The unsigned type matters: as a signed char, a byte above 0x7F would be negative and be
    // refused as a control character.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20)
            return false;
    }
    return true;
}

// Accepts ASCII letters, digits and underscores with no leading digit, whatever the locale:
// "Lamp_2" passes, "2Lamp" does not.
bool ScriptWorkspace::isIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

// Builds <user data>/<package>/Classes/<class>.qc, the layout from which loadClass derives package
// and class name again.
std::filesystem::path ScriptWorkspace::scriptPath(const UClass* cls) {
    const UObject* package = cls->outermost();
    return userDataHome() / package->name.str() / "Classes" / (cls->name.str() + ".qc");
}

UClass* ScriptWorkspace::newClass(const std::string& package, const std::string& name, UClass* parent) {
    results_.clear();
    if (!isIdentifier(package) || !isIdentifier(name)) {
        addMessage("Error, invalid package or class name", true);
        return nullptr;
    }
    if (parent) {
        // The parent and its text are requested and the queue flushed before scriptText is tested
        // and the template compiled against the parent.
        preloadObject(parent);
        preloadObject(parent->scriptText);
        flushLoadQueue();
    }
    if (!parent || !parent->scriptText) {
        addMessage("Error, parent class has no script", true);
        return nullptr;
    }
    if (UClass* existing = liveClassNamed(name)) {
        addMessage("Error, class " + existing->pathName() + " already exists", true);
        return nullptr;
    }
    // This function writes no file at the path; it only identifies the source to the compiler. The
    // class is entered in changedClasses so that an export of changed classes includes it.
    const std::string path = (userDataHome() / package / "Classes" / (name + ".qc")).string();
    UClass* added = nullptr;
    UClass* cls = compileNewClass(*this, package, path, templateText(name, *parent), false, &added);
    if (!cls) {
        addMessage("Failure: class " + name + " was not created", true);
        return nullptr;
    }
    changedClasses.insert(cls);
    addMessage("Created " + package + "." + name, false);
    return cls;
}

UClass* ScriptWorkspace::loadClass(const std::filesystem::path& path) {
    results_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        addMessage("Error, cannot open " + path.string(), true);
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = path.stem().string();
    const std::filesystem::path directory = path.parent_path();
    // "Foo/Classes/Bar.qc" gives package "Foo" and class "Bar"; a file in a folder not called
    // Classes, such as "tmp/Bar.qc", goes to "MyLevel".
    const std::string package = equalsIgnoreCase(directory.filename().string(), "Classes")
                                    ? directory.parent_path().filename().string()
                                    : "MyLevel";
    if (!isIdentifier(package) || !isIdentifier(name)) {
        addMessage("Error, invalid package or class name for " + path.string(), true);
        return nullptr;
    }
    // Must come before the name lookup, which sees only classes already in the object list.
    loadScriptClasses();
    if (UClass* existing = liveClassNamed(name)) {
        // A class of the same name is recompiled in place with the file's text, but only when it
        // has a script and sits directly in the same package; otherwise the name is a conflict.
        if (existing->scriptText && existing->outer && equalsIgnoreCase(existing->outer->name.str(), package)) {
            if (!compile({{existing, text}}, false))
                return nullptr;
            addMessage("Loaded " + existing->pathName() + " from " + path.string(), false);
            return existing;
        }
        addMessage("Error, class " + existing->pathName() + " already exists", true);
        return nullptr;
    }
    UClass* added = nullptr;
    UClass* cls = compileNewClass(*this, package, path.string(), text, true, &added);
    if (cls) {
        changedClasses.insert(cls);
        addMessage("Loaded " + cls->pathName() + " from " + path.string(), false);
        return cls;
    }
    // The failed class has been marked deleted by now but its superclass link is still read. A
    // superclass without script text is reported as not found.
    if (added && added->superClass() && !added->superClass()->scriptText)
        addMessage("Error, superclass " + added->superClass()->name.str() + " of class " + name + " not found", true);
    addMessage("Failure: " + path.string() + " was not loaded", true);
    return nullptr;
}

// Does not clear the results, so exportScripts can gather the errors of several classes in one
// list.
bool ScriptWorkspace::writeClassFile(UClass* cls) {
    const UObject* package = cls->outermost();
    if (!isSafePathName(package->name.str()) || !isSafePathName(cls->name.str())) {
        addMessage("Error, invalid package or class name for " + cls->pathName(), true);
        return false;
    }
    preloadObject(cls->scriptText);
    flushLoadQueue();
    const std::filesystem::path path = scriptPath(cls);
    // A directory that could not be made shows up as a failed write just below, so the error code
    // is not examined.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (!replaceFile(path, compiler::classSourceWithDefaults(*cls))) {
        addMessage("Error, cannot write " + path.string(), true);
        return false;
    }
    return true;
}

int32_t ScriptWorkspace::exportScripts(bool changedOnly) {
    results_.clear();
    loadScriptClasses();
    int32_t written = 0;
    int32_t failed = 0;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (!cls || cls->pendingKill || !cls->scriptText || (changedOnly && !changedClasses.contains(cls)))
            continue;
        if (writeClassFile(cls)) {
            ++written;
            // Only a written class leaves the set; one that failed stays in it and is tried again
            // by the next export of changed classes.
            changedClasses.erase(cls);
        } else {
            ++failed;
        }
    }
    addMessage("Exported " + std::to_string(written) + " class(es) to " + userDataHome().string(), false);
    if (failed > 0)
        addMessage("Failure: " + std::to_string(failed) + " class(es) not written", true);
    return written;
}

// Writes the class whether or not it is marked as changed, and clears the mark only after the
// write succeeded.
bool ScriptWorkspace::exportClass(UClass* cls) {
    results_.clear();
    if (!cls || !cls->scriptText) {
        addMessage("Error, class has no script to export", true);
        return false;
    }
    if (!writeClassFile(cls))
        return false;
    changedClasses.erase(cls);
    addMessage("Exported " + cls->name.str() + " to " + scriptPath(cls).string(), false);
    return true;
}

} // namespace hv::editor
