// Opens arbitrary bytes as a package file and looks up every entry (and one
// past each end of the tables), then reads a compact index and a string at each
// export's data and scans its tags with every typed lookup. Any exception or
// failed lookup is an accepted answer; a crash, hang, leak or over-read is a
// fault. The entries are looked up through the forms that report a broken entry
// by their result: most fuzzed tables hold broken entries, and under the
// sanitizers every throw costs a system call; the throwing accessors are those
// forms plus the throw.
#include "NothingKept.h"
#include "TryCall.h"

#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/RawProperties.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

namespace {

using hv::fuzz::tryCall;

void lookUp(const hv::PackageFile& file, int32_t reference) {
    hv::LookupFault fault = hv::LookupFault::none;
    file.findObjectName(reference, fault);
    file.findObjectPath(reference, fault);
    file.findClassName(reference, fault);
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
            hv::LookupFault fault = hv::LookupFault::none;
            const std::string* className = file.findClassName(reference, fault);
            const std::string* objectName = file.findObjectName(reference, fault);
            if (className && objectName)
                tryCall([&] { file.findExport(*className, *objectName); });
            readExportData(file, file.exportAt(reference));
            scanTags(file, reference);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
