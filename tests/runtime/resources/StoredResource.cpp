/*
 * Lets a test pass raw bytes to an object's own serialize without a package on disk. One function
 * builds a linker with given names and ready-made objects, the other reads and returns the
 * position where the reader stopped.
 */
#include "StoredResource.h"

#include "core/UObject.h"
#include "package/PackageReader.h"
#include "support/PackageBytes.h"

namespace hv::test {

std::unique_ptr<Linker> storedFormLinker(const std::vector<std::string>& names,
                                         const std::vector<UObject*>& objects) {
    PackageLayout layout;
    for (const std::string& name : names)
        layout.name(name);
    // Adds one export entry per object, for setExport to fill below.
    for (size_t i = 0; i < objects.size(); ++i)
        layout.addExport(0, names.empty() ? "None" : names[0]);
    auto file = std::make_unique<PackageFile>(decodePackageFile("Pkg.q", layout.build()));
    auto linker = std::make_unique<Linker>(Name("Pkg"), std::move(file));
    // Export numbers start at 1, so objects[0] answers to reference 1.
    for (size_t i = 0; i < objects.size(); ++i)
        linker->setExport(static_cast<int32_t>(i + 1), objects[i]);
    return linker;
}

uint64_t readStored(UObject& object, const std::vector<uint8_t>& bytes, Linker& linker) {
    PackageReader reader(bytes.data(), bytes.size());
    object.serialize(reader, linker);
    return reader.tell();
}

} // namespace hv::test
