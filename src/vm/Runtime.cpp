#include "vm/Runtime.h"

#include "core/ConfigStore.h"
#include "core/Name.h"
#include "package/ExportObjects.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "vm/ClassOffsetResolver.h"
#include "vm/OffsetBinding.h"
#include "vm/system/SystemNatives.h"

namespace hv {

namespace {

// Set on entry and never cleared: a start-up that failed half way is not run again.
bool initialised = false;
bool started = false;

// Opened in this order; a package with no file is passed over without a word.
constexpr const char* corePackages[] = {"Engine", "Fire", "Extension", "RidAru", "HalvanText", "Halvan"};

} // namespace

void initRuntime(const std::filesystem::path& root) {
    if (initialised)
        return;
    initialised = true;
    ConfigStore::load(root / "System");
    // Every native factory must be in place before the first package is opened: an export of a native
    // class is made by its factory.
    registerEngineResources();
    registerMeshResources();
    registerSystemNatives();
    scanPackageDirectories(root);
}

void startRuntime(const std::filesystem::path& root) {
    if (started)
        return;
    started = true;
    initRuntime(root);
    for (const char* package : corePackages)
        loadPackage(Name(package));
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    bindFireOffsets(resolver);
    bindExtensionOffsets(resolver);
    bindRidAruOffsets(resolver);
    bindGameOffsets(resolver);
    flushLoadQueue();
}

} // namespace hv
