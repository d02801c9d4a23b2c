// Opens arbitrary bytes as a package and follows every object reference of
// its tables through a linker: export shells, imports across packages (none
// of which exist here), export lookups, then the load queue. Any exception is
// an accepted answer; a crash, hang or over-read is a fault. Every input starts
// from an empty object system.
#include "FreshRuntime.h"
#include "TryCall.h"

#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

using hv::fuzz::tryCall;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<> runtime;
    hv::fuzz::FreshRuntime<>::Input input(runtime);
    std::unique_ptr<hv::PackageFile> file;
    try {
        file = std::make_unique<hv::PackageFile>(
            hv::decodePackageFile("Fuzz.q", std::vector<uint8_t>(data, data + size)));
    } catch (const std::exception&) {
        return 0;
    }
    // Objects made from a linker point to it: it stays alive as a retired linker until the reset.
    auto& retired = hv::objectSystem().retiredLinkers;
    retired.push_back(std::make_unique<hv::Linker>(hv::Name("Fuzz"), std::move(file)));
    hv::Linker& linker = *retired.back();

    const auto imports = static_cast<int32_t>(linker.imports.size());
    const auto exports = static_cast<int32_t>(linker.exports.size());
    hv::setEditorMode(size % 2 == 0);
    for (int32_t reference = -imports - 1; reference <= exports + 1; ++reference)
        tryCall([&] { linker.objectAt(reference); });
    for (int32_t reference = 1; reference <= exports; ++reference) {
        tryCall([&] {
            const hv::PackageFile::ExportEntry& entry = linker.packageFile().exportAt(reference);
            linker.findExport(linker.nameAt(entry.objectName), hv::Name(), "*");
        });
    }
    tryCall([] { hv::flushLoadQueue(); });
    return 0;
}
