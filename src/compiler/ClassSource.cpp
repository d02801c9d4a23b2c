// The pre-pass over one class source: which class it declares under which parent, which lines are script
// and which form the defaultproperties block. Read line by line, without the lexer.

#include "compiler/ClassFlags.h"
#include "compiler/ClassSourceText.h"
#include "compiler/Declarations.h"
#include "compiler/PackageCompiler.h"
#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace hv::compiler {

namespace {

constexpr std::string_view defaultsWord = "defaultproperties";

// Returns the line's size when it holds only blanks, so callers must check the bound before
// reading at the result.
size_t firstNonBlank(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

bool opensDefaults(std::string_view line) {
    std::string_view rest = line.substr(firstNonBlank(line));
    if (rest.size() < defaultsWord.size() || !equalsIgnoreCase(rest.substr(0, defaultsWord.size()), defaultsWord))
        return false;
    // The word must end here: "defaultproperties{" opens a block, "defaultproperties2" does not.
    // The cast is needed because isalnum is undefined for negative char values.
    return rest.size() == defaultsWord.size() ||
           !std::isalnum(static_cast<unsigned char>(rest[defaultsWord.size()]));
}

bool closesDefaults(std::string_view line) {
    size_t at = firstNonBlank(line);
    return at < line.size() && line[at] == '}';
}

std::string withoutSemicolons(std::string word) {
    while (!word.empty() && word.back() == ';')
        word.pop_back();
    return word;
}

struct SourceParts {
    std::string script;
    std::string defaults;
    std::string className;
    std::string parentName;
};

// Sends each line to the script or to the defaults and picks up the class and parent names from
// the script lines on the way. Both texts come out with CR LF endings, whatever the source used.
SourceParts splitSource(std::string_view source) {
    SourceParts parts;
    std::vector<std::string_view> lines = splitSourceLines(source);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (opensDefaults(lines[i])) {
            // The inner loop shares the index and stops on the closing line, which the outer loop
            // then steps over, so neither the opening nor the closing line lands in either text. A
            // lone "{" line does go into the defaults, and without a closing line the rest of the
            // source does too.
            for (++i; i < lines.size() && !closesDefaults(lines[i]); ++i) {
                parts.defaults += lines[i];
                parts.defaults += "\r\n";
            }
            continue;
        }
        parts.script += lines[i];
        parts.script += "\r\n";
        // The comment is cut only for the name search; the script text has already received the
        // whole line.
        std::string_view line = lines[i].substr(0, lines[i].find("//"));
        // Names lose the semicolons that end the header: "class Object;" declares Object.
        if (parts.className.empty()) {
            // The offset 6 skips "class" and the character after it. In "class Foo expands Bar;"
            // the word starts at 6 and gives Foo; "expands" is found at 10, reading from 17 gives
            // "Bar;", and the semicolon is then stripped.
            if (int64_t at = findIgnoreCase(line, "class"); at >= 0)
                parts.className = withoutSemicolons(wordAfter(line, at + 6));
        }
        // The search goes on until a parent is found, so the parent may stand on a later line than
        // the class name.
        if (parts.parentName.empty()) {
            int64_t at = findIgnoreCase(line, "expands");
            if (at < 0)
                at = findIgnoreCase(line, "extends");
            if (at >= 0)
                parts.parentName = withoutSemicolons(wordAfter(line, at + 7));
        }
    }
    return parts;
}

// The first live class of that name whose outer is the package.
UClass* findPackageClass(UObject* package, std::string_view text) {
    Name name = Name::find(text);
    if (name.isNone())
        return nullptr;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (cls && !cls->pendingKill && cls->outer == package && cls->name == name)
            return cls;
    }
    return nullptr;
}

} // namespace

// Takes a class back to an unlinked layout so it can be built again. The object itself, its name
// and its superclass stay, so pointers held by other classes remain valid.
void unlinkClass(UClass* cls) {
    // release() gives up the class's ownership before the default object is marked as deleted.
    if (cls->defaultObject)
        markObjectDeleted(cls->defaultObject.release());
    cls->properties.clear();
    cls->destructibleProperties.clear();
    cls->size = 0;
    cls->alignment = 1;
    cls->linked = 0;
}

UClass* PackageCompiler::addClassSource(const std::string& file, const std::string& source) {
    try {
        return addClassSourceUnguarded(file, source);
    } catch (const std::exception& error) {
        reportError(file + "(0) : Error, " + error.what());
        return nullptr;
    }
}

// Creates an empty class in the package. Name and outer are set before it is registered, because
// the registry files it by name.
UClass* PackageCompiler::newClass(Name name) {
    auto* cls = new UClass();
    cls->name = name;
    cls->outer = package;
    cls->objectFlags = ObjectFlags::Asset;
    cls->objectClass = metaClass();
    cls->loaded = 1;
    registerObject(cls);
    registry.scanAndAdd(cls);
    return cls;
}

UClass* PackageCompiler::addClassSourceUnguarded(const std::string& file, const std::string& source) {
    SourceParts parts = splitSource(source);
    const std::string stem = std::filesystem::path(file).stem().string();
    const std::string badDefinition =
        "Bad class definition '" + parts.className + "'/'" + parts.parentName + "' in " + file;
    // Only a class spelled exactly "Object" may go without a parent; this comparison is
    // case-sensitive.
    if (parts.className.empty() || (parts.parentName.empty() && parts.className != "Object")) {
        reportError(badDefinition);
        return nullptr;
    }
    // A mismatch is only reported; work goes on under the declared name.
    if (!equalsIgnoreCase(parts.className, stem))
        report("Script vs. class name mismatch (" + stem + "/" + parts.className + ")");

    // Everything is looked up before anything changes: a class whose parent chain would run back into
    // itself is refused while the object model is still untouched.
    UClass* cls = findPackageClass(package, parts.className);
    // A native class already in the package keeps its superclass, so the parent named in the
    // source is not even looked up.
    const bool keepsParent = cls && (cls->objectFlags & ObjectFlags::Native);
    UClass* parent = nullptr;
    if (!keepsParent && !parts.parentName.empty()) {
        parent = findPackageClass(package, parts.parentName);
        // A new class naming itself as parent would otherwise pick up a class of the same name
        // from elsewhere, or get a placeholder with its own name.
        if (!parent && !cls && equalsIgnoreCase(parts.parentName, parts.className)) {
            reportError(badDefinition);
            return nullptr;
        }
        if (!parent)
            parent = registry.findClass(parts.parentName);
        // If B already extends A, a new source for A that says "expands B" stops here, because B
        // is a child of A.
        if (parent && cls && (parent == cls || parent->isChildOf(cls))) {
            reportError(badDefinition);
            return nullptr;
        }
    }

    // An existing object is reused, not replaced. A new one takes the file's spelling when only
    // the case differs: "class pawn" in a file with the stem Pawn creates Pawn.
    if (cls)
        unlinkClass(cls);
    else
        cls = newClass(equalsIgnoreCase(stem, parts.className) ? Name(stem) : Name(parts.className));
    if (std::find(nativeClassNames.begin(), nativeClassNames.end(), cls->name) != nativeClassNames.end())
        cls->objectFlags |= ObjectFlags::Native;
    // When the source of a missing parent is added later, findPackageClass returns the placeholder
    // and that call fills it in, so a child may come before its parent.
    if (!keepsParent) {
        // A placeholder gets no parent of its own, so every parent chain still ends.
        if (!parent && !parts.parentName.empty())
            parent = newClass(Name(parts.parentName));
        cls->superField = parent;
    }

    auto* text = new UTextBuffer();
    text->name = Name("ScriptText");
    text->outer = cls;
    text->objectFlags = ObjectFlags::EditorOnly;
    text->objectClass = intrinsicClass(Name("TextBuffer"));
    text->loaded = 1;
    text->text = std::move(parts.script);
    registerObject(text);
    cls->scriptText = text;

    // The text is new, so the marks of both passes must go, or the class would still count as
    // parsed and compiled.
    cls->classFlags &= ~(classFlagParsed | classFlagCompiled);
    defaultsText[cls] = std::move(parts.defaults);
    sourceFiles[cls] = file;
    addedClasses.push_back(cls);
    return cls;
}

} // namespace hv::compiler
