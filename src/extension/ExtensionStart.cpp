// The extension package's step of runtime start-up: its native factories, in place before the first
// package is opened, and its natives.
#include "extension/ConversationNatives.h"
#include "extension/RidAruFactories.h"
#include "extension/TextParserNatives.h"
#include "vm/RuntimeStartHooks.h"

namespace hv::extension {

namespace {

void registerExtension() {
    registerRidAruFactories();
    registerRidAruNatives();
    registerTextParserNatives();
}

// The runtime links this layer whole, so the entry is installed in every program that starts a runtime.
const bool startHookInstalled = [] {
    runtimeStartHooks().registerExtension = &registerExtension;
    return true;
}();

} // namespace

} // namespace hv::extension
