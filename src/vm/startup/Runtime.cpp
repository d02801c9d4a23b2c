#include "vm/startup/Runtime.h"

#include "core/ConfigStore.h"
#include "core/Name.h"
#include "package/ExportObjects.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/startup/LayerStartSteps.h"
#include "vm/startup/RuntimeResetParts.h"
#include "vm/system/SystemNatives.h"

#include <stdexcept>
#include <string>

namespace hv {

namespace {

// Each half of start-up runs once. One that failed is not run again: later calls report the first
// failure instead, so that nothing runs on a runtime that is only half started.
struct StartStep {
    bool entered = false;
    bool failed = false;
    std::string failure; // the first failure's message
};

StartStep initStep;
StartStep startStep;

// Opened in this order; a package with no file is passed over without a word.
constexpr const char* corePackages[] = {"Engine", "Fire", "Extension", "RidAru", "HalvanText", "Halvan"};

// Runs `body` the first time; a repeated call returns, or throws again when the first one failed.
template <typename Body> void runOnce(StartStep& step, Body body) {
    if (step.entered) {
        if (step.failed)
            throw std::runtime_error("runtime start-up failed earlier: " + step.failure);
        return;
    }
    step.entered = true;
    try {
        body();
    } catch (const std::exception& error) {
        step.failed = true;
        step.failure = error.what();
        throw;
    }
}

} // namespace

void initRuntime(const std::filesystem::path& root) {
    runOnce(initStep, [&] {
        ConfigStore::load(root / "System");
        // Every native factory must be in place before the first package is opened: an export of a native
        // class is made by its factory.
        registerEngineResources();
        registerMeshResources();
        // The natives of the layers above follow the system's; a layer that is not linked adds no step.
        registerSystemNatives();
        runStartSteps(StartStage::BeforeScan);
        runStartSteps(StartStage::LastBeforeScan);
        scanPackageDirectories(root);
    });
}

void forgetRuntimeStart() {
    initStep = StartStep();
    startStep = StartStep();
}

void startRuntime(const std::filesystem::path& root) {
    runOnce(startStep, [&] {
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
        runStartSteps(StartStage::PackagesBound);
        runStartSteps(StartStage::Last);
    });
}

} // namespace hv
