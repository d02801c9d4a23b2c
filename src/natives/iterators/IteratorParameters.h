#pragma once

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/system/NativeParameters.h"

// What the actor iterators share: the class filter and the distance tests.
namespace hv::natives {

// The class parameter: a value that is not a class means no filter.
inline UClass* readClassFilter(Frame& frame) {
    return dynamic_cast<UClass*>(vm::readParameter<UObject*>(frame));
}

inline bool passesClass(const UObject* actor, const UClass* cls) {
    return cls == nullptr || actor->isA(cls);
}

inline float squaredDistance(const Vector& a, const Vector& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Strictly inside: a point at exactly the radius is outside, and a NaN radius keeps nothing.
inline bool withinRadius(float radius, const Vector& point, const Vector& centre) {
    return radius * radius > squaredDistance(point, centre);
}

} // namespace hv::natives
