// The compile run: which classes to compile and with what text, one package compiler per package, and
// either every class compiled with its objects migrated or every class and object as before.
#include "editor/scripts/ClassSnapshot.h"
#include "editor/scripts/ObjectMigration.h"
#include "editor/scripts/ScriptWorkspace.h"

#include "compiler/ClassFlags.h"
#include "compiler/DefaultsExport.h"
#include "compiler/PackageCompiler.h"
#include "core/AsciiCase.h"
#include "core/ChainBounds.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/ObjectSystem.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace hv::editor {

namespace {

using ChildTable = std::unordered_map<const UClass*, std::vector<UClass*>>;

// Returns a list of its own, so callers can load objects while walking it even if that changes the
// object list.
std::vector<UClass*> liveClasses() {
    std::vector<UClass*> classes;
    for (UObject* object : allObjects()) {
        if (auto* cls = dynamic_cast<UClass*>(object); cls && !cls->pendingKill)
            classes.push_back(cls);
    }
    return classes;
}

ChildTable childTable() {
    ChildTable children;
    for (UClass* cls : liveClasses()) {
        if (UClass* parent = cls->superClass())
            children[parent].push_back(cls);
    }
    for (auto& [parent, list] : children) {
        // Sorting siblings by name makes the compile order independent of the order in which
        // objects were created. Equal names keep their order from the object list.
        std::stable_sort(list.begin(), list.end(),
                         [](const UClass* a, const UClass* b) { return a->name.str() < b->name.str(); });
    }
    return children;
}

// Marks a class and its descendants, since they build on it. A class without script text ends the
// descent. The insert result stops a second visit, and the depth limit bounds the recursion.
void mark(UClass* cls, const ChildTable& children, std::set<UClass*>& marked, int depth) {
    if (!cls->scriptText || depth > maxChainSteps || !marked.insert(cls).second)
        return;
    if (const auto found = children.find(cls); found != children.end()) {
        for (UClass* child : found->second)
            mark(child, children, marked, depth + 1);
    }
}

// Lists each marked class before its children, so parents compile first. Unlike marking, it also
// walks through unmarked classes: with A above B and only B marked, the walk passes A and lists B.
void treeOrder(UClass* cls, const ChildTable& children, const std::set<UClass*>& marked,
               std::vector<UClass*>& order, int depth) {
    if (depth > maxChainSteps)
        return;
    if (marked.contains(cls))
        order.push_back(cls);
    if (const auto found = children.find(cls); found != children.end()) {
        for (UClass* child : found->second)
            treeOrder(child, children, marked, order, depth + 1);
    }
}

bool hasDefaultPropertiesLine(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t at = start;
        while (at < end && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        // 17 is the length of the word. Only the start of the line is compared, so a brace after
        // it on the same line still matches, as does any letter case.
        if (end - at >= 17 && equalsIgnoreCase(std::string_view(text).substr(at, 17), "defaultproperties"))
            return true;
        // Stepping past the end of the last line makes start larger than the size, which ends the
        // loop even for an empty text.
        start = end + 1;
    }
    return false;
}

// Line feeds before the first character that is not CR, LF or space.
int32_t leadingLineFeeds(const std::string& text) {
    // "\r\n\r\n class" gives 2. A tab is not skipped and ends the count.
    int32_t count = 0;
    for (char c : text) {
        if (c == '\n')
            ++count;
        else if (c != '\r' && c != ' ')
            break;
    }
    return count;
}

} // namespace

void ScriptWorkspace::loadScriptClasses() {
    for (UClass* cls : liveClasses()) {
        if (!cls->loaded)
            preloadObject(cls);
    }
    // The classes are flushed before their script texts are asked for, because a class must be
    // loaded before its scriptText can be relied on. The second loop takes a fresh list, so
    // classes that appeared meanwhile are included.
    flushLoadQueue();
    for (UClass* cls : liveClasses())
        preloadObject(cls->scriptText);
    flushLoadQueue();
}

bool ScriptWorkspace::compile(const std::map<UClass*, std::string>& sources, bool force) {
    results_.clear();
    lineOffsets.clear();
    loadScriptClasses();

    const ChildTable children = childTable();
    std::set<UClass*> marked;
    for (UClass* cls : liveClasses()) {
        if (!cls->scriptText)
            continue;
        // Both flags are needed; a class that was parsed but not compiled is marked again.
        const bool upToDate = (cls->classFlags & compiler::classFlagParsed) && (cls->classFlags & compiler::classFlagCompiled);
        if (!upToDate || force || sources.contains(cls))
            mark(cls, children, marked, 0);
    }
    // Leaves before any snapshot or reset, so an up-to-date workspace is not disturbed.
    if (marked.empty()) {
        addMessage("Success: Everything is up to date", false);
        return true;
    }
    std::vector<UClass*> compileList;
    treeOrder(coreObjectClass(), children, marked, compileList, 0);

    std::vector<UObject*> packages;
    std::unordered_map<UClass*, std::string> compileSources;
    FileMap files;
    ClassSnapshots snapshots;
    for (UClass* cls : compileList) {
        // Packages are compiled in the order in which their first class appears in the
        // parent-first list.
        if (std::find(packages.begin(), packages.end(), cls->outer) == packages.end())
            packages.push_back(cls->outer);
        const std::string kept = cls->scriptText->text;
        if (const auto given = sources.find(cls); given != sources.end()) {
            // A text with its own defaults block is compiled as written. Any other text gets the
            // class's current defaults appended, so editing the code alone does not lose them.
            if (hasDefaultPropertiesLine(given->second)) {
                compileSources[cls] = given->second;
            } else {
                // The edited text stands in as the script only while its current defaults are appended.
                cls->scriptText->text = given->second;
                lineOffsets[cls] = leadingLineFeeds(given->second);
                compileSources[cls] = compiler::classSourceWithDefaults(*cls);
                cls->scriptText->text = kept;
            }
        } else {
            compileSources[cls] = compiler::classSourceWithDefaults(*cls);
        }
        // Taken after the kept text is back in place, so a rollback restores the old script and
        // not the edited one.
        snapshots.emplace(cls, takeSnapshot(*cls));
        files[scriptPath(cls).string()] = cls;
    }
    collectSubObjects(snapshots, marked);

    // The object count before the run, from which the rollback tells the objects the run added.
    const size_t watermark = allObjects().size();
    // New objects are discarded first, then the classes get their old contents back. The summary
    // is added last, after the errors that explain it, and the false result lets callers return
    // this directly.
    auto fail = [&] {
        discardNewObjects(watermark, marked, packages);
        for (auto& [cls, snapshot] : snapshots)
            restoreSnapshot(*cls, snapshot);
        addMessage("Failure: compile errors, all classes restored", true);
        return false;
    };
    if (beforeReset)
        beforeReset();
    try {
        for (UObject* package : packages) {
            std::vector<UClass*> classes;
            for (UClass* cls : compileList) {
                if (cls->outer == package)
                    classes.push_back(cls);
            }
            // All classes of the package are reset before its compiler is created. Packages later
            // in the list keep their old state until their turn.
            for (UClass* cls : classes)
                resetForCompiling(*cls, snapshots.at(cls));
            std::unique_ptr<compiler::PackageCompiler> driver = compiler::makePackageCompiler(
                package, [this, &files](const std::string& line) { parseCompilerLine(line, files); });
            for (UClass* cls : classes) {
                // The compiler must fill the existing class object. Snapshots, the file map and
                // the tabs all refer to classes by pointer, so a different object means the source
                // declares something else.
                if (driver->addClassSource(scriptPath(cls).string(), compileSources[cls]) != cls) {
                    addMessage("Error, class " + cls->name.str() + " cannot be renamed or redefined here", true);
                    // The compiler is destroyed before the rollback discards the objects it was
                    // working with.
                    driver.reset();
                    return fail();
                }
            }
            if (!driver->compile()) {
                driver.reset();
                return fail();
            }
        }
    } catch (const std::exception& error) {
        // Unwinding has already destroyed the compiler here, so the rollback starts from the same
        // position as after an ordinary failure.
        addMessage(std::string("Error, ") + error.what(), true);
        return fail();
    }

    // Nothing is migrated when something forbids it: after a migration the old layouts are gone.
    const std::vector<std::string> blockers = migrationBlockers(compileList, snapshots);
    // All blockers are reported before the rollback, not only the first.
    for (const std::string& line : blockers)
        addMessage(line, true);
    if (!blockers.empty())
        return fail();
    for (const std::string& line : migrateObjects(compileList, marked, snapshots))
        addMessage(line, false);
    // Only classes that were given an edited text count as changed; descendants recompiled along
    // with them do not.
    for (const auto& [cls, text] : sources)
        changedClasses.insert(cls);
    addMessage("Success: Compiled " + std::to_string(compileList.size()) + " class(es)", false);
    return true;
}

} // namespace hv::editor
