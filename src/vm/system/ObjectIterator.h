#pragma once

#include <cstddef>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::vm {

// The elements of the all-objects loop: every live, loaded object of a class (of every class when none is
// given) in the order of the global object list. It holds an index, not an iterator, and fetches the list
// anew for each element, so objects the loop body creates are visited too.
class AllObjectsIterator {
public:
    AllObjectsIterator(UClass* cls, UObject** variable) : class_(cls), variable_(variable) {}

    // Stores the next object into the loop variable and answers true; at the end stores None and answers
    // false.
    bool operator()();

private:
    UClass* class_;
    UObject** variable_;
    size_t index_ = 0;
};

} // namespace hv::vm
