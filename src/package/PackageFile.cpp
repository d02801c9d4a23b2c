#include "package/PackageFile.h"

#include "core/AsciiCase.h"

#include <stdexcept>

namespace hv {

namespace {

const std::string kNoneText = "None";
const std::string kClassText = "Class";

} // namespace

const PackageFile::NameEntry& PackageFile::nameAt(int32_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= names_.size())
        throw std::runtime_error("name index out of range in " + name_);
    return names_[static_cast<size_t>(index)];
}

const PackageFile::ImportEntry& PackageFile::importAt(int32_t reference) const {
    const int64_t slot = -static_cast<int64_t>(reference) - 1;
    if (reference >= 0 || static_cast<uint64_t>(slot) >= imports_.size())
        throw std::runtime_error("import reference out of range in " + name_);
    return imports_[static_cast<size_t>(slot)];
}

const PackageFile::ExportEntry& PackageFile::exportAt(int32_t reference) const {
    if (reference <= 0 || static_cast<uint64_t>(reference) > exports_.size())
        throw std::runtime_error("export reference out of range in " + name_);
    return exports_[static_cast<size_t>(reference) - 1];
}

const std::string& PackageFile::objectName(int32_t reference) const {
    if (reference == 0)
        return kNoneText;
    const int32_t index = reference < 0 ? importAt(reference).objectName : exportAt(reference).objectName;
    return nameAt(index).text;
}

int32_t PackageFile::outerOf(int32_t reference) const {
    return reference < 0 ? importAt(reference).package : exportAt(reference).packageRef;
}

std::string PackageFile::objectPath(int32_t reference) const {
    std::vector<const std::string*> outers; // innermost first
    // A chain longer than both tables together must revisit an entry.
    const size_t maxSteps = imports_.size() + exports_.size();
    for (int32_t outer = outerOf(reference); outer != 0; outer = outerOf(outer)) {
        if (outers.size() == maxSteps)
            throw std::runtime_error("cyclic outer chain in " + name_);
        outers.push_back(&objectName(outer));
    }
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

const std::string& PackageFile::className(int32_t reference) const {
    if (reference < 0)
        return nameAt(importAt(reference).className).text;
    const int32_t classRef = exportAt(reference).classRef;
    return classRef == 0 ? kClassText : objectName(classRef);
}

uint64_t PackageFile::serialStart(const ExportEntry& entry) const {
    // A negative offset lies beyond every file: the first read there fails.
    return entry.serialOffset < 0 ? bytes_.size() + 1 : static_cast<uint64_t>(entry.serialOffset);
}

int32_t PackageFile::findExport(std::string_view className, std::string_view objectName) const {
    for (size_t i = 0; i < exports_.size(); ++i) {
        const int32_t reference = static_cast<int32_t>(i + 1);
        if (equalsIgnoreCase(this->objectName(reference), objectName) &&
            equalsIgnoreCase(this->className(reference), className))
            return reference;
    }
    return 0;
}

} // namespace hv
