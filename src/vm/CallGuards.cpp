/*
 * Ties the shared call depth and an object's singular mark to a scope; the object is remembered
 * only for singular functions, so other guards leave the mark alone.
 */
#include "vm/CallGuards.h"

#include "core/UFunction.h"
#include "core/UObject.h"
#include "vm/VmGlobals.h"

namespace hv {

BodyGuard::BodyGuard(UObject* object, const UFunction* function) {
    if (function->functionFlags & FunctionFlags::Singular) {
        singularObject_ = object;
        object->inSingular = 1;
    }
    ++vmGlobals().callDepth;
}

BodyGuard::~BodyGuard() {
    --vmGlobals().callDepth;
    if (singularObject_)
        singularObject_->inSingular = 0;
}

} // namespace hv
