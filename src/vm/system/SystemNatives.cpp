/*
 * Walks the tables of the native families and hands each entry to the registry, first those keyed
 * by number, then those keyed by class and function name.
 */
#include "vm/system/SystemNatives.h"

#include "vm/natives/NativeRegistry.h"
#include "vm/system/NativeTable.h"

namespace hv {

void registerSystemNatives() {
    using namespace vm;
    for (auto family :
         {operatorNatives(), floatNatives(), stringNatives(), vectorNatives(), objectNatives()}) {
        for (const NumberedNative& native : family)
            registerNative(native.number, native.function);
    }
    for (auto family : {vectorNamedNatives(), objectNamedNatives()}) {
        for (const NamedNative& native : family)
            registerNativeByName(native.className, native.functionName, native.function);
    }
}

} // namespace hv
