/*
 * Keeps the natives that script functions call, by index and by "class.function" key, and picks
 * one for each function as it is linked. resolveNative tries the index slot first and then the
 * name, and falls back to unimplementedNative. Each write it or registerNative makes to the index
 * tables is followed by nativeTableChanged.
 */
#include "vm/natives/NativeRegistry.h"

#include "core/AsciiCase.h"
#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "vm/VmGlobals.h"

#include <stdexcept>
#include <string>

namespace hv {

namespace {

// Registration and lookup both build their key here, so letter case never separates them: "Actor"
// and "Spawn" give "actor.spawn".
std::string nativeKey(std::string_view className, std::string_view functionName) {
    std::string key = foldedCopy(className);
    key += '.';
    key += foldedCopy(functionName);
    return key;
}

// Index 0 means the function has no slot, so it is resolved by name.
bool hasIndexSlot(uint32_t index) {
    return index > 0 && index < static_cast<uint32_t>(nativeSlotCount);
}

// The class a function is declared in: the first class up its outer chain.
const UClass* declaringClass(const UFunction* function) {
    // The step limit ends the walk even if the outer chain loops back on itself.
    const UObject* outer = function->outer;
    for (int step = 0; outer && step < maxChainSteps; ++step, outer = outer->outer) {
        if (auto* cls = dynamic_cast<const UClass*>(outer))
            return cls;
    }
    return nullptr;
}

} // namespace

void registerNative(int32_t index, NativeFunction native) {
    if (index < 0 || index >= nativeSlotCount)
        throw std::out_of_range("native index " + std::to_string(index) + " outside the native table");
    vmGlobals().natives[static_cast<size_t>(index)] = native;
    nativeTableChanged();
}

void registerNativeByName(std::string_view className, std::string_view functionName, NativeFunction native) {
    vmNameRecords().nativesByName[nativeKey(className, functionName)] = native;
}

NativeFunction resolveNative(UFunction* function) {
    VmGlobals& vm = vmGlobals();
    const uint32_t index = function->nativeIndex;
    if (hasIndexSlot(index)) {
        // Written only on a change, so resolving the same function again raises no needless
        // notice.
        if (vm.nativeFunctions[index] != function) {
            vm.nativeFunctions[index] = function;
            nativeTableChanged();
        }
        if (vm.natives[index])
            return vm.natives[index];
    }
    const UClass* cls = declaringClass(function);
    if (!cls)
        return unimplementedNative;
    const auto& byName = vmNameRecords().nativesByName;
    auto found = byName.find(nativeKey(cls->name.str(), function->name.str()));
    if (found == byName.end() || !found->second)
        return unimplementedNative;
    if (hasIndexSlot(index)) {
        vm.natives[index] = found->second;
        nativeTableChanged();
    }
    return found->second;
}

namespace {

// Functions are resolved as they are linked, so that the table by native index is filled before code
// calls through it.
const bool resolverInstalled = [] {
    // Runs during static initialization, through the initializer of resolverInstalled.
    setNativeResolver(&resolveNative);
    return true;
}();

} // namespace

} // namespace hv
