#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hv {

class UObject;
class UProperty;
struct StateFrame;

namespace test {

// The values of one property element, as bytes that two runs compare: plain values as they lie, the
// characters of a string, the members of a struct in turn. A reference to an object made after `newFrom`
// (an object index) is written as its place among the new objects, so that objects two runs each made
// compare equal when they were made in the same order.
void appendValueBytes(std::string& out, const UProperty& property, const void* element, uint32_t newFrom);

// The bytes as the property's value reads, for a report.
std::string describeValueBytes(const UProperty& property, const std::string& bytes);

// One property element of an object and its bytes.
struct ImageSlot {
    const UObject* object = nullptr;
    const UProperty* property = nullptr; // null: the object's state
    int32_t element = 0;
    std::string bytes;
};

// The compared values of a set of objects: every property element of each in turn, then its state.
std::vector<ImageSlot> imageOf(const std::vector<UObject*>& objects, uint32_t newFrom);
// A digest of the same values, without keeping them.
uint64_t imageDigest(const std::vector<UObject*>& objects, uint32_t newFrom);
// "Object.Property[i]" (or "Object.(state)").
std::string slotName(const ImageSlot& slot);
std::string describeSlot(const ImageSlot& slot);

// Every object a call on `context` can reach without going through code objects: the context, the objects
// its properties (and theirs, in turn) name, the given extra objects and the default objects of all their
// classes up to Object. At most `limit` objects.
std::vector<UObject*> reachableObjects(UObject* context, const std::vector<UObject*>& extra, size_t limit = 4096);

// The objects an element names (members of structs and arrays included).
std::vector<UObject*> referencedObjects(const UProperty& property, const void* element);

// A copy of the objects' property values and states that puts them back. Objects made after it are left.
class ObjectSnapshot {
public:
    explicit ObjectSnapshot(std::vector<UObject*> objects);
    ~ObjectSnapshot();
    ObjectSnapshot(const ObjectSnapshot&) = delete;
    ObjectSnapshot& operator=(const ObjectSnapshot&) = delete;

    void restore() const;
    const std::vector<UObject*>& objects() const { return objects_; }

private:
    struct Copy;
    std::vector<UObject*> objects_;
    std::vector<std::unique_ptr<Copy>> copies_;
};

} // namespace test
} // namespace hv
