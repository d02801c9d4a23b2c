#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hv {

class UObject;
class UProperty;

namespace test {

// The values of one property element, as bytes that two runs compare: plain values as they lie, the
// characters of a string, the members of a struct in turn. A reference to an object made after `newFrom`
// (an object index) is written as its place among the new objects, so that objects two runs each made
// compare equal when they were made in the same order.
void appendValueBytes(std::string& out, const UProperty& property, const void* element, uint32_t newFrom);

// The bytes as the property's value reads, for a report.
std::string describeValueBytes(const UProperty& property, const std::string& bytes);

// The compared values of a set of objects: the bytes of every property element of each in turn, then of
// its state, in one buffer; each mark ends one element's bytes.
struct ImageMark {
    const UObject* object = nullptr;     // null: a value of the call (its result or an out parameter)
    const UProperty* property = nullptr; // null: the object's state
    int32_t element = 0;
    size_t end = 0;
    const char* label = nullptr; // a value noted by its label alone
};
struct Image {
    std::string bytes;
    std::vector<ImageMark> marks;

    // Appends one element's bytes under its mark.
    void add(const UObject* object, const UProperty& property, int32_t element, const void* at,
             uint32_t newFrom);
    // Appends a value a run gives as bytes of its own (a fault's text, an end position), under a label.
    void note(const char* label, const std::string& value);
    // The bytes of mark i.
    std::string slotBytes(size_t i) const;
};

Image imageOf(const std::vector<UObject*>& objects, uint32_t newFrom);
// A digest of the same values, without keeping them.
uint64_t imageDigest(const std::vector<UObject*>& objects, uint32_t newFrom);
// The first mark whose bytes (or whose slot) differ between the images; the shorter image's mark count
// when one is a beginning of the other; nothing when they are the same.
std::optional<size_t> firstDifference(const Image& a, const Image& b);
// "Object.Property[i]" (or "Object.(state)") of mark i, and its value as read.
std::string slotName(const Image& image, size_t i);
std::string describeSlot(const Image& image, size_t i);

// Every object a call on `context` can reach without going through code objects: the context, the objects
// its properties (and theirs, in turn) name, the given extra objects and the default objects of all their
// classes up to Object. At most `limit` objects.
std::vector<UObject*> reachableObjects(UObject* context, const std::vector<UObject*>& extra,
                                       size_t limit = 4096);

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
