/*
 * Turns package layouts into files in the temporary directory and registers them by name, each
 * file written before its path is registered.
 */
#include "PackageFixture.h"

#include "package/ClassLookup.h"
#include "package/PackageRegistry.h"

namespace hv::test {

PackageLayout coreLayout() {
    PackageLayout core;
    core.name("None");
    core.addExport(0, "Object");
    return core;
}

std::filesystem::path PackageFixture::write(const std::string& fileName, const PackageLayout& layout) const {
    return dir.write(fileName, layout.build());
}

std::filesystem::path PackageFixture::add(std::string_view name, const PackageLayout& layout) {
    std::filesystem::path path = write(std::string(name) + ".q", layout);
    setPackageFile(Name(name), path);
    return path;
}

void PackageFixture::bootstrapCore() {
    add("Core", coreLayout());
    // Comes after Core is registered, so that the package can be found by name.
    coreObjectClass();
}

} // namespace hv::test
