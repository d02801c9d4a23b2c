// The name index behind Linker::findExport, so that resolving an import costs the same however many
// exports the other package has.

#include "package/Linker.h"

namespace hv {

const Linker::ExportIndex& Linker::exportIndex() const {
    if (exportIndex_)
        return *exportIndex_;
    auto index = std::make_unique<ExportIndex>();
    const std::vector<PackageFile::ExportEntry>& table = file->exports();
    for (size_t i = 0; i < table.size(); ++i) {
        const int32_t nameIndex = table[i].objectName;
        auto reference = static_cast<int32_t>(i + 1);
        if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= names.size()) {
            if (index->firstBadName == 0)
                index->firstBadName = reference;
            continue;
        }
        index->byName[names[static_cast<size_t>(nameIndex)]].push_back(reference);
    }
    exportIndex_ = std::move(index);
    return *exportIndex_;
}

} // namespace hv
