/*
 * Ties three script class names to factories that build the matching C++ type, so that objects of
 * these classes get their native part.
 */
#include "extension/RidAruFactories.h"

#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "extension/UTextParser.h"
#include "package/NativeFactories.h"

#include <memory>

namespace hv::extension {

namespace {

template <typename T>
void registerNativePart(const char* className) {
    // Each call makes a new T and hands its ownership to the caller.
    registerFactory(Name(className), [] { return std::unique_ptr<UObject>(std::make_unique<T>()); });
}

} // namespace

void registerRidAruFactories() {
    registerNativePart<UConAudioList>("ConAudioList");
    registerNativePart<UConEventRandomLabel>("ConEventRandomLabel");
    registerNativePart<UTextParser>("HalvanTextParser");
}

} // namespace hv::extension
