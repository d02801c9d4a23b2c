// Opens arbitrary bytes as a package file and looks up every entry, then reads
// a compact index and a string at each export's data and scans its tags with
// every typed lookup. Any exception is an accepted answer; a crash, hang, leak
// or over-read is a fault.
#include "NothingKept.h"
#include "TryCall.h"

#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/RawProperties.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace {

using hv::fuzz::tryCall;

void lookUp(const hv::PackageFile& file, int32_t reference) {
    tryCall([&] { file.objectName(reference); });
    tryCall([&] { file.objectPath(reference); });
    tryCall([&] { file.className(reference); });
}

void readExportData(const hv::PackageFile& file, const hv::PackageFile::ExportEntry& entry) {
    const std::span<const uint8_t> bytes = file.bytes();
    hv::PackageReader reader(bytes.data(), bytes.size(), static_cast<uint32_t>(entry.serialOffset));
    tryCall([&] { reader.readCompactIndex(); });
    tryCall([&] { reader.readString(); });
    tryCall([&] { reader.readFloat(); });
}

void scanTags(const hv::PackageFile& file, int32_t reference) {
    tryCall([&] {
        const hv::RawProperties raw = file.scanProperties(reference);
        for (const hv::RawTag& tag : raw.tags()) {
            const int32_t index = tag.arrayIndex;
            tryCall([&] { raw.byteValue(tag.name, index); });
            tryCall([&] { raw.intValue(tag.name, index); });
            tryCall([&] { raw.floatValue(tag.name, index); });
            tryCall([&] { raw.objectValue(tag.name, index); });
            tryCall([&] { raw.nameValue(tag.name, index); });
            tryCall([&] { raw.vectorValue(tag.name, index); });
        }
        tryCall([&] { raw.dataReader().readCompactIndex(); });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::fuzz::NothingKept kept;
    try {
        const hv::PackageFile file = hv::decodePackageFile("Fuzz.q", std::vector<uint8_t>(data, data + size));
        const int32_t imports = static_cast<int32_t>(file.imports().size());
        const int32_t exports = static_cast<int32_t>(file.exports().size());
        for (int32_t reference = -imports - 1; reference <= exports + 1; ++reference)
            lookUp(file, reference);
        for (int32_t reference = 1; reference <= exports; ++reference) {
            tryCall([&] { file.findExport(file.className(reference), file.objectName(reference)); });
            readExportData(file, file.exportAt(reference));
            scanTags(file, reference);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
