#pragma once

#include "support/TempDir.h"

#include <filesystem>

namespace hv::test {

// A game-data root of its own holding the seed Core (written by the seed program before the tests run,
// SeedCore.Write) as System/Core.q, with a fake home around it.
class SeededRoot {
public:
    SeededRoot();
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path system() const { return dir_.path() / "System"; }

private:
    FakeHome home_;
    TempDir dir_;
};

} // namespace hv::test
