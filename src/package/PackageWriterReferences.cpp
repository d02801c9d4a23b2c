/*
 * Turns names and objects into the numbers the package stores. nameIndex and importIndexAt append
 * to their tables on first sight and return the remembered index afterwards. objectRef tries the
 * exports, then the import filter, then the package's own classes by name, and only then asks for
 * an import. A reference that fails at this last step becomes 0 with a warning, while null,
 * pendingKill and filtered objects become 0 silently.
 */
#include "package/PackageWriter.h"

#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"

#include <algorithm>

namespace hv {

namespace {

bool isPackage(const UObject* object) {
    return object && !object->outer;
}

} // namespace

int32_t PackageWriter::nameIndex(Name name) {
    auto [it, added] = nameLookup_.try_emplace(name, static_cast<int32_t>(names_.size()));
    if (added)
        names_.push_back(name);
    return it->second;
}

void PackageWriter::writeName(Writer& writer, Name name) {
    writer.writeCompactIndex(nameIndex(name));
}

int32_t PackageWriter::objectRef(UObject* object) {
    if (!object || object->pendingKill)
        return 0;
    if (auto it = exportLookup_.find(object); it != exportLookup_.end())
        return it->second;
    if (importFilter_ && !importFilter_(object))
        return 0;
    // A class of an older copy of this very package, still loaded, stands for the new class of its name.
    if (dynamic_cast<UClass*>(object) && isPackage(object->outer) && object->outer->name == package_) {
        // Only classes directly in the package match, and the result is their export index, so no
        // import is made.
        for (size_t i = 0; i < exports_.size(); ++i) {
            const ExportRecord& record = exports_[i];
            if (!record.outer && record.object->name == object->name && dynamic_cast<UClass*>(record.object))
                return static_cast<int32_t>(i + 1);
        }
    }
    int32_t reference = importIndex(object);
    if (reference == 0)
        warn("reference to " + object->pathName() + " from " + currentExportPath() + " written as None");
    return reference;
}

void PackageWriter::writeObjectRef(Writer& writer, UObject* object) {
    writer.writeCompactIndex(objectRef(object));
}

int32_t PackageWriter::importIndex(UObject* object) {
    return importIndexAt(object, 0);
}

int32_t PackageWriter::importIndexAt(UObject* object, int depth) {
    // The limit also ends a chain of outers that loops.
    if (!object || depth >= maxChainSteps)
        return 0;
    if (auto it = importLookup_.find(object); it != importLookup_.end())
        return it->second;

    ImportRecord record;
    if (object->outer) {
        bool fromPackage = importUnsaved_ || object->linker || dynamic_cast<UClass*>(object) ||
                           findLinker(object->outermost()->name);
        if (!fromPackage || !object->objectClass)
            return 0;
        // Inside a group that is written but not written itself: nothing to refer to.
        if (isExport(object->outer))
            return 0;
        // Outers come first so that their references exist: a new package, group and object get
        // -1, -2 and -3 in an empty table.
        record.outer = importIndexAt(object->outer, depth + 1);
        if (record.outer == 0)
            return 0;
        const UClass* cls = object->objectClass;
        record.className = cls->name;
        record.classPackage = cls->outer ? cls->outermost()->name : Name("Core");
    } else {
        // loadPackage throws for a registered file that cannot be read: the write fails with its error.
        if (object->name != package_ && !findLinker(object->name) && !loadPackage(object->name)) {
            if (!importUnsaved_)
                return 0;
            if (std::find(unsavedPackages_.begin(), unsavedPackages_.end(), object->name) == unsavedPackages_.end())
                unsavedPackages_.push_back(object->name);
        }
        record.classPackage = Name("Core");
        record.className = Name("Package");
    }
    record.objectName = object->name;
    // buildFile writes the name table before the imports, so the names must be registered by now.
    nameIndex(record.classPackage);
    nameIndex(record.className);
    nameIndex(record.objectName);
    imports_.push_back(record);
    // Taken after the push, so the first import is -1 and 0 stays free for None.
    int32_t reference = -static_cast<int32_t>(imports_.size());
    importLookup_.emplace(object, reference);
    return reference;
}

void PackageWriter::warn(std::string line) {
    // The set drops repeated lines; the vector keeps the order.
    if (warned_.insert(line).second)
        warnings_.push_back(std::move(line));
}

std::string PackageWriter::currentExportPath() const {
    return currentExport_ ? currentExport_->pathName() : std::string("the package");
}

} // namespace hv
