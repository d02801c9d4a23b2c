/*
 * Keeps one process-wide resolver and passes each lookup to it, giving null while none is
 * installed.
 */
#include "core/NativeFunction.h"

namespace hv {

namespace {

NativeResolver& installedResolver() {
    static NativeResolver resolver = nullptr;
    return resolver;
}

} // namespace

void setNativeResolver(NativeResolver resolver) {
    installedResolver() = resolver;
}

NativeFunction resolveLinkedNative(UFunction* function) {
    return installedResolver() ? installedResolver()(function) : nullptr;
}

} // namespace hv
