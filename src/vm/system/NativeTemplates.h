#pragma once

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"

// Natives made from an operation: the parameters read in order, the parameter list closed, the result
// stored. `op` is a function or a captureless lambda.
namespace hv::vm {

template <class R, auto op> void nullaryNative(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    storeResult(result, static_cast<R>(op()));
}

template <class A, auto op> void unaryNative(UObject*, Frame& frame, void* result) {
    const A a = readParameter<A>(frame);
    frame.endParameters();
    storeResult(result, op(a));
}

template <class A, class B, auto op> void binaryNative(UObject*, Frame& frame, void* result) {
    const A a = readParameter<A>(frame);
    const B b = readParameter<B>(frame);
    frame.endParameters();
    storeResult(result, op(a, b));
}

template <class A, class B, class C, auto op> void ternaryNative(UObject*, Frame& frame, void* result) {
    const A a = readParameter<A>(frame);
    const B b = readParameter<B>(frame);
    const C c = readParameter<C>(frame);
    frame.endParameters();
    storeResult(result, op(a, b, c));
}

// variable = op(variable, b): the variable is read after b has been evaluated and written back at once.
template <class T, class B, auto op> void assignNative(UObject*, Frame& frame, void* result) {
    T* target = readInPlace<T>(frame);
    const B b = readParameter<B>(frame);
    frame.endParameters();
    *target = op(*target, b);
    storeResult(result, *target);
}

// variable = op(variable); the result is the new value, or the old one for a post-operation.
template <class T, auto op, bool post> void stepNative(UObject*, Frame& frame, void* result) {
    T* target = readInPlace<T>(frame);
    frame.endParameters();
    const T old = *target;
    *target = op(old);
    storeResult(result, post ? old : *target);
}

} // namespace hv::vm
