#pragma once

namespace hv {

class UObject;
class UProperty;

// True when the object may be stored in an element of the property. Native code reads object and class
// slots through bound offsets as the types the properties promise, so a slot never holds an object of an
// unrelated class: an ObjectProperty takes objects of its `propertyClass` (any object when that is null),
// a ClassProperty takes classes deriving from its `metaClass` (any class when that is null). Null (None)
// fits every object or class property; other kinds take no object.
bool acceptsReference(const UProperty& property, const UObject* object);

} // namespace hv
