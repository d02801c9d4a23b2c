/*
 * Builds a private game-data root by copying the seed Core into its System folder, throwing a
 * clear error when the seed is absent.
 */
#include "BuildPaths.h"
#include "SeededRoot.h"

#include <stdexcept>

namespace hv::test {

SeededRoot::SeededRoot() {
    const std::filesystem::path seed = std::filesystem::path(HV_SEED_ROOT) / "System" / "Core.q";
    if (!std::filesystem::exists(seed))
        throw std::runtime_error(seed.string() + " is missing: SeedCore.Write writes it");
    std::filesystem::create_directories(system());
    std::filesystem::copy_file(seed, system() / "Core.q");
}

} // namespace hv::test
