#pragma once

#include "core/ScriptValues.h"
#include "core/UObject.h"

#include <cstdint>

namespace hv::extension {

// A reference to one script property of an object at its bound offset. Reads and writes go through the
// bounded property access, so a property block too short for the value reads as zero and keeps no write.
template <class T> class ScriptProperty {
public:
    ScriptProperty(UObject& object, std::uint64_t offset) : object_(&object), offset_(offset) {}
    ScriptProperty(const ScriptProperty&) = default;

    T get() const { return scriptValueAt<T>(*object_, offset_); }
    void set(const T& value) const { setScriptValueAt(*object_, offset_, value); }

    operator T() const { return get(); }
    const ScriptProperty& operator=(const T& value) const {
        set(value);
        return *this;
    }
    // Assigning one reference to another copies the value, as for a plain reference.
    const ScriptProperty& operator=(const ScriptProperty& other) const {
        set(other.get());
        return *this;
    }

private:
    UObject* object_;
    std::uint64_t offset_;
};

} // namespace hv::extension
