#pragma once

#include <cstdint>
#include <vector>

namespace hv {

class UClass;
class UObject;
class UProperty;

// A copy of one flagged property element that differs from its class default. The copy is made with
// the property's own initialise and copy operations (strings own memory in it) and released with its
// destroy operation when the value goes, so a value is moved, never copied.
struct TravelValue {
    UProperty* property = nullptr;
    int32_t index = 0;          // the element within the property's arrayDim
    std::vector<uint8_t> bytes; // the element, in a zero-filled buffer 16 bytes longer than it

    // Copies the element at `element`.
    TravelValue(UProperty* property, int32_t index, const uint8_t* element);
    ~TravelValue();
    TravelValue(TravelValue&& other) noexcept;
    TravelValue& operator=(TravelValue&& other) noexcept;
    TravelValue(const TravelValue&) = delete;
    TravelValue& operator=(const TravelValue&) = delete;

private:
    void release();
};

// One travelling actor: its class, itself, whether it is the player pawn the walk started from, and its
// changed flagged values in property-list and element order. Objects, classes and properties are not
// owned.
struct TravelObject {
    UClass* objectClass = nullptr;
    UObject* object = nullptr;
    bool isRoot = false;
    std::vector<TravelValue> values;
};

// One actor carried over from the previous level: its class, its reference there (object values of other
// records that equal it are redirected to the new actor), whether it stands for the player pawn itself
// (its values go to the newly logged-in pawn and nothing is spawned), and its saved values.
struct TravelActorRecord {
    UClass* actorClass = nullptr;
    uint64_t id = 0;
    bool isPlayer = false;
    std::vector<TravelValue> values;
};

} // namespace hv
