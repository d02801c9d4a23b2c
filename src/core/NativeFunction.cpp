#include "core/NativeFunction.h"

namespace hv {

NativeFunction resolveNative(UFunction*) {
    return nullptr;
}

} // namespace hv
