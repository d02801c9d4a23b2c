/*
 * Resolves indices and object references against one package's decoded name, import and export
 * tables. The private find functions test a value where it is used and report failure as nullptr
 * or false with a LookupFault; the throwing accessors start the fault at none, call the matching
 * find function and turn a failure into a std::runtime_error. An object's name takes two steps,
 * from reference to table entry and from the entry's name index to its text. Texts are returned as
 * pointers or references into the name table or to the two constants below, so they are valid only
 * while this package's tables are.
 */
#include "package/PackageFile.h"

#include "core/AsciiCase.h"

#include <stdexcept>
#include <utility>

namespace hv {

namespace {

// These two have static storage because lookups return their addresses, which must stay valid
// after the call.
const std::string kNoneText = "None";
const std::string kClassText = "Class";

} // namespace

const PackageFile::NameEntry* PackageFile::findName(int32_t index, LookupFault& fault) const {
    if (index < 0 || static_cast<uint64_t>(index) >= names_.size()) {
        fault = LookupFault::nameIndex;
        return nullptr;
    }
    return &names_[static_cast<size_t>(index)];
}

const PackageFile::ImportEntry* PackageFile::findImport(int32_t reference, LookupFault& fault) const {
    // Widened to 64 bits before negating, since the lowest int32_t has no positive counterpart.
    // Reference -1 gives slot 0 and -3 gives slot 2; for zero or above the slot is negative, and
    // the sign test below rejects it first.
    const int64_t slot = -static_cast<int64_t>(reference) - 1;
    if (reference >= 0 || static_cast<uint64_t>(slot) >= imports_.size()) {
        fault = LookupFault::importReference;
        return nullptr;
    }
    return &imports_[static_cast<size_t>(slot)];
}

const PackageFile::ExportEntry* PackageFile::findExportEntry(int32_t reference, LookupFault& fault) const {
    // References count from 1, so the table size itself is valid: with 3 exports, 3 leads to slot
    // 2 and 4 is a fault. Zero, meaning no object, is a fault here as well.
    if (reference <= 0 || static_cast<uint64_t>(reference) > exports_.size()) {
        fault = LookupFault::exportReference;
        return nullptr;
    }
    return &exports_[static_cast<size_t>(reference) - 1];
}

std::string PackageFile::faultMessage(LookupFault fault) const {
    switch (fault) {
    case LookupFault::nameIndex:
        return "name index out of range in " + name_;
    case LookupFault::importReference:
        return "import reference out of range in " + name_;
    case LookupFault::exportReference:
        return "export reference out of range in " + name_;
    case LookupFault::cyclicOuters:
        return "cyclic outer chain in " + name_;
    case LookupFault::none:
        break;
    }
    return "lookup failed in " + name_;
}

const PackageFile::NameEntry& PackageFile::nameAt(int32_t index) const {
    LookupFault fault = LookupFault::none;
    if (const NameEntry* entry = findName(index, fault))
        return *entry;
    throw std::runtime_error(faultMessage(fault));
}

const PackageFile::ImportEntry& PackageFile::importAt(int32_t reference) const {
    LookupFault fault = LookupFault::none;
    if (const ImportEntry* entry = findImport(reference, fault))
        return *entry;
    throw std::runtime_error(faultMessage(fault));
}

const PackageFile::ExportEntry& PackageFile::exportAt(int32_t reference) const {
    LookupFault fault = LookupFault::none;
    if (const ExportEntry* entry = findExportEntry(reference, fault))
        return *entry;
    throw std::runtime_error(faultMessage(fault));
}

// Zero takes the export branch and ends as an exportReference fault, so a caller that accepts 0
// must handle it first, as findObjectName does.
int32_t PackageFile::findObjectNameIndex(int32_t reference, LookupFault& fault) const {
    int32_t index = 0;
    if (reference < 0) {
        const ImportEntry* entry = findImport(reference, fault);
        if (!entry)
            return -1;
        index = entry->objectName;
    } else {
        const ExportEntry* entry = findExportEntry(reference, fault);
        if (!entry)
            return -1;
        index = entry->objectName;
    }
    // The stored index is tested before it is returned, so -1 can only mean failure and
    // findObjectName can index the table directly.
    return findName(index, fault) ? index : -1;
}

const std::string* PackageFile::findObjectName(int32_t reference, LookupFault& fault) const {
    if (reference == 0)
        return &kNoneText;
    const int32_t index = findObjectNameIndex(reference, fault);
    return index < 0 ? nullptr : &names()[static_cast<size_t>(index)].text;
}

const std::string& PackageFile::objectName(int32_t reference) const {
    LookupFault fault = LookupFault::none;
    if (const std::string* text = findObjectName(reference, fault))
        return *text;
    throw std::runtime_error(faultMessage(fault));
}

bool PackageFile::findOuter(int32_t reference, int32_t& outer, LookupFault& fault) const {
    if (reference < 0) {
        const ImportEntry* entry = findImport(reference, fault);
        outer = entry ? entry->package : 0;
        return entry != nullptr;
    }
    const ExportEntry* entry = findExportEntry(reference, fault);
    outer = entry ? entry->packageRef : 0;
    return entry != nullptr;
}

std::optional<std::string> PackageFile::findObjectPath(int32_t reference, LookupFault& fault) const {
    std::vector<const std::string*> outers; // innermost first
    // A chain longer than both tables together must revisit an entry.
    const size_t maxSteps = imports_.size() + exports_.size();
    int32_t outer = 0;
    if (!findOuter(reference, outer, fault))
        return std::nullopt;
    while (outer != 0) {
        // With 1 import and 2 exports, three names may be gathered; a fourth outer is reported as
        // a cycle instead of looping forever.
        if (outers.size() == maxSteps) {
            fault = LookupFault::cyclicOuters;
            return std::nullopt;
        }
        const std::string* name = findObjectName(outer, fault);
        if (!name)
            return std::nullopt;
        outers.push_back(name);
        // The first parameter is taken by value, so outer can be both the entry to look up and the
        // place for the result. Its sign picks the table anew at each step.
        if (!findOuter(outer, outer, fault))
            return std::nullopt;
    }
    // For import -3 inside -2 inside the top-level package -1, outers holds the names of -2 and
    // -1; dropping the last leaves just the name of -2. A top-level import has no outers, hence
    // the empty test.
    if (reference < 0 && !outers.empty())
        outers.pop_back(); // the import's own top-level package
    std::string path;
    for (auto it = outers.rbegin(); it != outers.rend(); ++it) {
        if (it != outers.rbegin())
            path += '.';
        path += **it;
    }
    return path;
}

std::string PackageFile::objectPath(int32_t reference) const {
    LookupFault fault = LookupFault::none;
    if (std::optional<std::string> path = findObjectPath(reference, fault))
        return std::move(*path);
    throw std::runtime_error(faultMessage(fault));
}

// An import stores its class as a name index, while an export stores an object reference, whose
// own object name is the class name.
const std::string* PackageFile::findClassName(int32_t reference, LookupFault& fault) const {
    if (reference < 0) {
        const ImportEntry* entry = findImport(reference, fault);
        const NameEntry* name = entry ? findName(entry->className, fault) : nullptr;
        return name ? &name->text : nullptr;
    }
    const ExportEntry* entry = findExportEntry(reference, fault);
    if (!entry)
        return nullptr;
    return entry->classRef == 0 ? &kClassText : findObjectName(entry->classRef, fault);
}

const std::string& PackageFile::className(int32_t reference) const {
    LookupFault fault = LookupFault::none;
    if (const std::string* text = findClassName(reference, fault))
        return *text;
    throw std::runtime_error(faultMessage(fault));
}

// The position is size + 1 and not size, because a reader standing at size still accepts a read or
// skip of zero bytes, while one beyond it rejects even that.
uint64_t PackageFile::serialStart(const ExportEntry& entry) const {
    // A negative offset lies beyond every file: the first read there fails.
    return entry.serialOffset < 0 ? bytes_.size() + 1 : static_cast<uint64_t>(entry.serialOffset);
}

int32_t PackageFile::findExport(std::string_view className, std::string_view objectName) const {
    for (size_t i = 0; i < exports_.size(); ++i) {
        const int32_t reference = static_cast<int32_t>(i + 1);
        // The class is resolved only once the object name matches. Both calls are the throwing
        // accessors, so a broken entry met before a match ends the search with an exception, not
        // with 0.
        if (equalsIgnoreCase(this->objectName(reference), objectName) &&
            equalsIgnoreCase(this->className(reference), className))
            return reference;
    }
    return 0;
}

} // namespace hv
