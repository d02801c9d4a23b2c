/*
 * Fills the object system's factory table by class name and searches it along a class's super
 * chain.
 */
#include "package/NativeFactories.h"

#include "core/ChainBounds.h"
#include "core/UClass.h"

namespace hv {

void registerFactory(Name className, NativeFactory factory) {
    objectSystem().factories[className] = std::move(factory);
}

std::unique_ptr<UObject> constructNativeObject(const UClass* cls) {
    const auto& factories = objectSystem().factories;
    const UClass* c = cls;
    // The step bound ends the walk on a super chain that loops without a factory.
    for (int step = 0; c && step < maxChainSteps; ++step, c = c->superClass()) {
        auto it = factories.find(c->name);
        if (it != factories.end())
            return it->second();
    }
    return std::make_unique<UObject>();
}

} // namespace hv
