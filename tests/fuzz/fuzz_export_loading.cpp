// Opens arbitrary bytes as a package beside a minimal Core package, creates
// and loads every export through the load queue, then looks objects up by
// index and by path. Any exception is an accepted answer; a crash, hang or
// over-read is a fault. Every input starts from an object system that holds
// only Core.
#include "FreshRuntime.h"
#include "HandLaidPackage.h"
#include "TryCall.h"

#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using hv::fuzz::tryCall;

void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Shared memory where there is some: every input is written to a file and read back, and on a disk the
// opening and truncating cost more than the loading.
std::filesystem::path scratchRoot() {
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// The files, written once for the whole run.
struct Files {
    Files() {
        dir = scratchRoot() / ("hv-fuzz-export-loading-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::vector<uint8_t> core = hv::fuzz::handLaidPackage({"None", "Object"}, 1);
        writeFile(dir / "Core.q", core.data(), core.size());
    }
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    std::filesystem::path dir;
};

const Files& files() {
    static const Files made;
    return made;
}

// Core registered and its classes bootstrapped, again after every reset.
struct CoreLoaded {
    CoreLoaded() {
        hv::setPackageFile(hv::Name("Core"), files().dir / "Core.q");
        hv::coreObjectClass();
        hv::flushLoadQueue();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<CoreLoaded> runtime;
    hv::fuzz::FreshRuntime<CoreLoaded>::Input input(runtime);
    std::filesystem::path path = files().dir / "Fuzz.q";
    writeFile(path, data, size);
    hv::Linker* linker = nullptr;
    // The last byte chooses a save game, whose state frames restore more.
    tryCall([&] { linker = hv::loadPackageFile(hv::Name("Fuzz"), path, size > 0 && (data[size - 1] & 1)); });
    if (!linker)
        return 0;
    size_t first = hv::allObjects().size();
    const int32_t exports = static_cast<int32_t>(linker->exports.size());
    for (int32_t reference = 1; reference <= exports; ++reference)
        tryCall([&] { linker->objectAt(reference); });
    tryCall([] { hv::flushLoadQueue(); });
    for (size_t index = first; index < hv::allObjects().size(); ++index)
        tryCall([&] { hv::objectFromIndex(static_cast<uint32_t>(index)); });
    for (int32_t reference = 1; reference <= exports && reference <= 8; ++reference) {
        tryCall([&] {
            std::string name = linker->packageFile().objectName(reference);
            hv::findObject("Fuzz." + name, nullptr);
            hv::loadObject("Fuzz.Group." + name, nullptr);
        });
    }
    return 0;
}
