/*
 * Runs the two-pass compile over a tree of classes. A table of child classes is built first; the
 * tree is then parsed from the core object class downwards, the recorded directives run, and a
 * second walk compiles the classes and rebuilds their defaults. Both walks handle a class before
 * its children, so a child can build on its parent's layout and default values. The first failing
 * class ends its walk, and a failure in parsing or in the directives skips the steps after it.
 */
#include "compiler/PackageCompiler.h"

#include "assets/AssetHandler.h"
#include "compiler/ClassCompiler.h"
#include "compiler/ClassFlags.h"
#include "compiler/DefaultsImport.h"
#include "compiler/ExecDirectives.h"
#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"

namespace hv::compiler {

std::unique_ptr<PackageCompiler> makePackageCompiler(UObject* package, CompileLog log) {
    auto compiler = std::make_unique<PackageCompiler>();
    compiler->package = package;
    compiler->log = std::move(log);
    compiler->registry.scan();
    return compiler;
}

void PackageCompiler::report(const std::string& line) const {
    if (log)
        log(line);
}

// The error is counted even when no log is set.
void PackageCompiler::reportError(const std::string& line) {
    report(line);
    ++errorCount_;
}

std::string PackageCompiler::sourceFileOf(const UClass* cls) const {
    auto found = sourceFiles.find(cls);
    return found != sourceFiles.end() ? found->second : cls->name.str() + ".qc";
}

void PackageCompiler::failClass(UClass* cls, int32_t line, const std::string& message) {
    reportError(sourceFileOf(cls) + "(" + std::to_string(line) + ") : Error, " + message);
    // With both flags cleared, the next run parses and compiles the class again instead of
    // skipping it.
    cls->classFlags &= ~(classFlagParsed | classFlagCompiled);
    cls->code.clear();
    cls->dependencies.clear();
}

void PackageCompiler::reportFailure(UClass* cls, const std::exception& error) {
    if (cls)
        failClass(cls, 0, error.what());
    else
        reportError(std::string("Error, ") + error.what());
}

bool PackageCompiler::compile() {
    // Brothers in the order their class objects entered the global object list.
    ChildTable children;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (cls && !cls->pendingKill)
            children[cls->superClass()].push_back(cls);
    }
    UClass* root = coreObjectClass();
    ClassCompiler compiler(*this, root, 0);

    if (!parseWalk(compiler, children, root, 0))
        return false;
    const bool directivesRan = runDirectives(*this);
    // Cleared whether or not they succeeded, so a later run does not repeat them.
    directives.clear();
    if (!directivesRan)
        return false;

    const bool compiled = compileWalk(compiler, children, root, 0);
    // Reached even when the second walk failed. An exception here belongs to no class, so it is
    // counted without resetting one.
    try {
        detail::dispatchAfter(handlers, {package, {}, [this](const std::string& line) { report(line); }});
    } catch (const std::exception& error) {
        reportFailure(nullptr, error);
        return false;
    }
    return compiled && errorCount_ == 0;
}

bool PackageCompiler::parseWalk(ClassCompiler& compiler, const ChildTable& children, UClass* cls, int depth) {
    // A class without script ends its branch here, children included, whereas compileWalk goes on
    // below such a class.
    if (!cls->scriptText)
        return true;
    // Bounds the recursion, so an extremely deep tree becomes an error instead of exhausting the
    // stack.
    if (depth >= maxChainSteps) {
        failClass(cls, 0, "Class tree is too deep");
        return false;
    }
    // A class parsed earlier is skipped, but its children are still visited, since they may be new
    // or have failed before.
    if (!(cls->classFlags & classFlagParsed)) {
        if (!compiler.compileClass(cls, 0))
            return false;
        try {
            // A class parsed again after a failed second pass still has the layout of its old declarations.
            if (cls->defaultObject)
                unlinkClass(cls);
            // Binding right after the parse gives the class its layout before its children are
            // parsed.
            cls->bind();
        } catch (const std::exception& error) {
            reportFailure(cls, error);
            return false;
        }
    }
    if (auto found = children.find(cls); found != children.end()) {
        for (UClass* child : found->second) {
            if (!parseWalk(compiler, children, child, depth + 1))
                return false;
        }
    }
    return true;
}

bool PackageCompiler::compileWalk(ClassCompiler& compiler, const ChildTable& children, UClass* cls, int depth) {
    if (depth >= maxChainSteps) {
        failClass(cls, 0, "Class tree is too deep");
        return false;
    }
    if (cls->scriptText && !(cls->classFlags & classFlagCompiled)) {
        if (!compiler.compileClass(cls, 1))
            return false;
        try {
            rebuildDefaults(cls);
        } catch (const std::exception& error) {
            reportFailure(cls, error);
            return false;
        }
    }
    if (auto found = children.find(cls); found != children.end()) {
        for (UClass* child : found->second) {
            if (!compileWalk(compiler, children, child, depth + 1))
                return false;
        }
    }
    return true;
}

// Later steps override earlier ones: initial values, then the parent's defaults, then the class's
// own text. The parent must therefore be finished first, which the order of compileWalk provides.
void PackageCompiler::rebuildDefaults(UClass* cls) {
    if (!cls->defaultObject)
        cls->bind();
    UObject* defaults = cls->defaultObject.get();
    if (!defaults)
        return;
    // A block that is large enough is reused, and its old values are destroyed before initStruct
    // starts it afresh.
    if (defaults->propertyBlockSize < cls->size || !defaults->propertyBlock)
        defaults->allocatePropertyBlock(cls->size);
    else
        cls->destroyStruct(defaults->propertyBlock);
    cls->initStruct(defaults->propertyBlock);
    // The parent's layout covers exactly the inherited start of the block.
    const UClass* parent = cls->superClass();
    // With a parent size of 120 and a class size of 200, a parent block of 120 is copied into the
    // start of this one. A parent block of 96 would be read past its end, so the copy is left out
    // and the initial values stay.
    const UObject* parentDefaults = parent ? parent->defaultObject.get() : nullptr;
    if (parentDefaults && parent != cls && parent->size <= cls->size &&
        parent->size <= parentDefaults->propertyBlockSize)
        parent->copyStruct(defaults->propertyBlock, parentDefaults->propertyBlock);
    syncBuiltinProperties(*defaults);

    auto text = defaultsText.find(cls);
    importDefaultProperties(*this, cls, text != defaultsText.end() ? text->second : std::string());
}

} // namespace hv::compiler
