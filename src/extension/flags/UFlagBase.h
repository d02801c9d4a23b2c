#pragma once

#include "core/Name.h"
#include "core/UObject.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hv::extension {

// The value types of flags; each has a flag class of its own ("Extension.FlagBool" ...).
enum class FlagType : uint8_t { Bool = 0, Byte = 1, Int = 2, Float = 3, Name = 4, Vector = 5, Rotator = 6 };
inline constexpr uint8_t flagTypeCount = 7;
inline constexpr int32_t flagBucketCount = 64;

// The bucket of a flag name: h = h * 31 + the ASCII-lowered byte over the text, in 32 bits, mod 64.
uint32_t flagBucketOf(std::string_view text);

// An open walk over a flag base: the bucket it is in (64 once exhausted) and the flag it produces next.
struct FlagIterator {
    int32_t bucket = 0;
    UObject* next = nullptr;
    uint8_t hasTypeFilter = 0;
    uint8_t type = 0;
    // The flags of the current bucket already passed: a chain made cyclic by a saved game ends there.
    std::unordered_set<const UObject*> seen;
};

// A store of named, typed flags. Each flag is a script object with the base as its outer, chained into
// one of 64 buckets of the base's script property hashTable, newest first. The chains come from saved
// games as well, so every walk ends at a link that is no flag, at a flag met again, and after as many
// steps as there are objects. A base whose class does not declare hashTable as 64 object references has
// no flags at all: every operation finds nothing and changes nothing.
class UFlagBase : public UObject {
public:
    std::unordered_map<int32_t, FlagIterator> iterators;
    int32_t nextIteratorId = 1;

    // The live flag of that name and type; null when there is none.
    UObject* findFlag(Name name, uint8_t type);
    // The flag found, or made at the head of its bucket when create is set. A found flag takes the
    // expiration only when one is given; a new one takes defaultFlagExpiration without. Null when none
    // results: not found and not created, a type above 6, a flag class that is missing or lacks its value.
    UObject* setFlag(Name name, uint8_t type, bool create, bool expirationGiven, int32_t expiration);
    // Unlinks the flag and marks it deleted; open iterators about to produce it move on to its successor.
    bool deleteFlag(Name name, uint8_t type);
    // Deletes every flag with 0 < expiration <= value: collected over buckets 0-63 first, then deleted in
    // that order.
    void deleteExpired(int32_t value);
    // Marks every flag deleted and empties the buckets. Open iterators keep their bucket and lose the flag
    // they were about to produce, as when a flag without successor is deleted.
    void deleteAll();

    // A new iterator's id: ids start at 1 and are never reused.
    int32_t openIterator(bool hasTypeFilter, uint8_t type);
    // The next flag of the iterator, buckets 0-63 over the live chains, newest first within a bucket.
    // False when the iterator is not open or exhausted.
    bool iterateNext(int32_t id, Name& name, uint8_t& type);
    void closeIterator(int32_t id);

private:
    // The 64 bucket heads in the property block, or null when the class does not declare them so.
    UObject** buckets();
};

// The flag base the object is, or null.
UFlagBase* asFlagBase(UObject* object);
// The object as a flag (of "Extension.Flag" or below), or null.
UObject* asFlag(UObject* object);
// The address of the flag's value for its type, or null when its class lacks the value property of that
// type's kind (a flag of a save game can carry any class).
uint8_t* flagValue(UObject* flag, uint8_t type);

} // namespace hv::extension
