/*
 * Keeps flags in a hash table that is itself a script property: an array of chain heads, with the
 * flags of a bucket linked through their nextFlag property. The name alone picks the bucket, while
 * name and type together identify a flag. Since the table and links are script data, buckets()
 * checks the property's shape and the walks check each link and stop on cycles. Iterators live in
 * a map by id and hold the next flag to visit, so whatever removes flags must also correct the
 * iterators.
 */
#include "extension/flags/UFlagBase.h"

#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "extension/WindowResources.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "vm/offsets/Offsets.h"

#include <array>
#include <utility>
#include <vector>

namespace hv::extension {

namespace f = offsets::Flag;

namespace {

// Kept in statics, so interned before main runs.
const Name flagClassName("Flag");
const Name hashTableName("hashTable");

// What a flag type needs: the class to load for a new flag, and the name, kind and byte size its
// value property must have before the value is touched.
struct FlagClass {
    const char* className;
    Name valueName;
    PropertyKind kind;
    int64_t size;
};

// Indexed directly by the type number, so the order of the rows must follow FlagType. A bool takes
// 4 bytes because its property is a 32-bit word.
const std::array<FlagClass, flagTypeCount> flagClasses = {{
    {"Extension.FlagBool", Name("bValue"), PropertyKind::Bool, 4},
    {"Extension.FlagByte", Name("byteValue"), PropertyKind::Byte, 1},
    {"Extension.FlagInt", Name("intValue"), PropertyKind::Int, 4},
    {"Extension.FlagFloat", Name("floatValue"), PropertyKind::Float, 4},
    {"Extension.FlagName", Name("nameValue"), PropertyKind::Name, 4},
    {"Extension.FlagVector", Name("vectorValue"), PropertyKind::Struct, 12},
    {"Extension.FlagRotator", Name("rotatorValue"), PropertyKind::Struct, 12},
}};

// The class declares the value property of the type with the type's kind and size.
bool holdsValueOf(const UClass* cls, uint8_t type) {
    // The type can be any byte a script passes, so the range test has to come before the array is
    // indexed.
    if (!cls || type >= flagTypeCount)
        return false;
    const FlagClass& wanted = flagClasses[type];
    const UProperty* property = cls->findProperty(wanted.valueName);
    return property && property->kind == wanted.kind && property->elementSize() == wanted.size;
}

// A link to something that is no flag reads as null and so ends the chain.
UObject* nextOf(const UObject& flag) {
    return asFlag(scriptValueAt<UObject*>(flag, f::nextFlag));
}

Name nameOf(const UObject& flag) {
    return Name::fromIndex(scriptValueAt<uint32_t>(flag, f::FlagName));
}

// A flag that is pending kill never matches, even while still linked, so setFlag makes a new one
// instead of reviving it.
bool matches(const UObject& flag, Name name, uint8_t type) {
    return !flag.pendingKill && nameOf(flag) == name &&
           scriptValueAt<uint8_t>(flag, f::flagType) == type;
}

// A walk along one chain that ends at a link that is no flag, at a flag met again (Brent's checkpoints:
// a cycle is noticed within two rounds of it) and after as many steps as there are objects.
class ChainWalk {
public:
    explicit ChainWalk(UObject* head) : current_(flagOrNull(head)), limit_(allObjects().size()) {}
    UObject* current() const { return current_; }
    // Needs a current flag, because it follows that flag's link.
    void advance() {
        if (++steps_ > limit_) {
            current_ = nullptr;
            return;
        }
        // Checkpoints fall on steps 1, 2, 4, 8 and so on. For a cycle A, B, A the walk visits A, B
        // and A, then meets B, the checkpoint of step 2, and ends.
        if (steps_ == power_) {
            checkpoint_ = current_;
            power_ *= 2;
        }
        current_ = flagOrNull(scriptValueAt<UObject*>(*current_, f::nextFlag));
        if (current_ == checkpoint_)
            current_ = nullptr;
    }

private:
    // A chain's flags share a few classes: the last class found to be a flag class is not tested again.
    UObject* flagOrNull(UObject* object) {
        // The class must be non-null because flagClass_ starts as null, and two nulls would
        // otherwise count as a match.
        if (object && object->objectClass && object->objectClass == flagClass_)
            return object;
        if (!asFlag(object))
            return nullptr;
        flagClass_ = object->objectClass;
        return object;
    }

    // Must stay declared before current_: members are initialized in declaration order, and the
    // initializer of current_ calls flagOrNull, which reads and sets this field.
    const UClass* flagClass_ = nullptr;
    UObject* current_;
    size_t limit_;
    size_t steps_ = 0;
    size_t power_ = 1;
    const UObject* checkpoint_ = nullptr;
};

} // namespace

// ASCII capitals are folded, so names differing only in case share a bucket. For "Ab" the hash is
// 97 * 31 + 98 = 3105, then reduced modulo the bucket count. Overflow wraps, as the arithmetic is
// unsigned.
uint32_t flagBucketOf(std::string_view text) {
    uint32_t hash = 0;
    for (const char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        hash = hash * 31u + byte;
    }
    return hash % flagBucketCount;
}

UFlagBase* asFlagBase(UObject* object) {
    return dynamic_cast<UFlagBase*>(object);
}

UObject* asFlag(UObject* object) {
    return object && object->isA(flagClassName) ? object : nullptr;
}

// The kind and size check is what lets callers copy a whole value to or from the returned address
// without overrunning the property.
uint8_t* flagValue(UObject* flag, uint8_t type) {
    if (!flag || !holdsValueOf(flag->objectClass, type))
        return nullptr;
    return flag->propertyValue(flagClasses[type].valueName);
}

UObject** UFlagBase::buckets() {
    // The table is looked up by name on each call and must be an object array of exactly
    // flagBucketCount entries. A negative offset is refused before the cast, which would turn it
    // into a huge unsigned one.
    const UProperty* table = objectClass ? objectClass->findProperty(hashTableName) : nullptr;
    if (!table || table->kind != PropertyKind::Object || table->arrayDim != flagBucketCount || table->offset < 0)
        return nullptr;
    if (!blockHolds<std::array<UObject*, flagBucketCount>>(*this, static_cast<uint64_t>(table->offset)))
        return nullptr;
    return reinterpret_cast<UObject**>(propertyBlock + table->offset);
}

UObject* UFlagBase::findFlag(Name name, uint8_t type) {
    UObject** heads = buckets();
    if (!heads)
        return nullptr;
    // New flags go in at the head, so the newest match in the chain is the one found.
    for (ChainWalk walk(heads[flagBucketOf(name.str())]); walk.current(); walk.advance())
        if (matches(*walk.current(), name, type))
            return walk.current();
    return nullptr;
}

UObject* UFlagBase::setFlag(Name name, uint8_t type, bool create, bool expirationGiven, int32_t expiration) {
    if (UObject* flag = findFlag(name, type)) {
        if (expirationGiven)
            setScriptValueAt(*flag, f::expiration, expiration);
        return flag;
    }
    // Only a missing flag gets this far. The type is tested before it indexes flagClasses.
    UObject** heads = buckets();
    if (!create || type >= flagTypeCount || !heads)
        return nullptr;
    UClass* cls = loadClassByName(flagClasses[type].className);
    if (!cls || !holdsValueOf(cls, type))
        return nullptr;
    UObject* flag = asFlag(newObject(cls, this, Name(), ObjectFlags::Transient));
    // Loading the class may have run code that changed the table; take its address again.
    heads = buckets();
    if (!flag || !heads)
        return nullptr;
    const uint32_t bucket = flagBucketOf(name.str());
    setScriptValueAt(*flag, f::FlagName, name);
    setScriptValueAt(*flag, f::flagHash, static_cast<int32_t>(bucket));
    setScriptValueAt<UObject*>(*flag, f::FlagBase, this);
    setScriptValueAt(*flag, f::flagType, type);
    setScriptValueAt(*flag, f::expiration,
                     expirationGiven ? expiration
                                     : scriptValueAt<int32_t>(*this, offsets::FlagBase::defaultFlagExpiration));
    // The old head is linked behind the new flag before the head is replaced: adding C to a bucket
    // holding A, B gives C, A, B.
    setScriptValueAt<UObject*>(*flag, f::nextFlag, asFlag(heads[bucket]));
    heads[bucket] = flag;
    return flag;
}

bool UFlagBase::deleteFlag(Name name, uint8_t type) {
    UObject** heads = buckets();
    if (!heads)
        return false;
    const uint32_t bucket = flagBucketOf(name.str());
    UObject* previous = nullptr;
    // The flag just passed is remembered before the walk advances, also after a continue, so
    // previous is the one whose link must change.
    for (ChainWalk walk(heads[bucket]); walk.current(); previous = walk.current(), walk.advance()) {
        UObject* flag = walk.current();
        if (!matches(*flag, name, type))
            continue;
        // Iterators waiting at this flag move to its successor and go on with the rest of the
        // bucket. The successor has to be read before the flag's own link is cleared below.
        UObject* successor = nextOf(*flag);
        for (auto& [id, iterator] : iterators)
            if (iterator.next == flag)
                iterator.next = successor;
        if (previous)
            setScriptValueAt(*previous, f::nextFlag, successor);
        else
            heads[bucket] = successor;
        setScriptValueAt<UObject*>(*flag, f::nextFlag, nullptr);
        markObjectDeleted(flag);
        return true;
    }
    return false;
}

void UFlagBase::deleteExpired(int32_t value) {
    UObject** heads = buckets();
    if (!heads)
        return;
    // Expired flags are collected first and deleted afterwards, because deleteFlag rewrites the
    // very links this walk follows.
    std::vector<std::pair<Name, uint8_t>> expired;
    for (int32_t bucket = 0; bucket < flagBucketCount; ++bucket)
        for (ChainWalk walk(heads[bucket]); walk.current(); walk.advance()) {
            const UObject& flag = *walk.current();
            const int32_t expiration = scriptValueAt<int32_t>(flag, f::expiration);
            // An expiration of 0 or less never runs out. With value 5, flags with expirations 1 to
            // 5 go and one with 6 stays.
            if (!flag.pendingKill && expiration > 0 && expiration <= value)
                expired.emplace_back(nameOf(flag), scriptValueAt<uint8_t>(flag, f::flagType));
        }
    for (const auto& [name, type] : expired)
        deleteFlag(name, type);
}

void UFlagBase::deleteAll() {
    UObject** heads = buckets();
    if (!heads)
        return;
    for (int32_t bucket = 0; bucket < flagBucketCount; ++bucket) {
        for (ChainWalk walk(heads[bucket]); walk.current(); walk.advance())
            markObjectDeleted(walk.current());
        heads[bucket] = nullptr;
    }
    // The iterators stay open but lose their flag; their next call goes on with the bucket after
    // the one they were in.
    for (auto& [id, iterator] : iterators)
        iterator.next = nullptr;
}

int32_t UFlagBase::openIterator(bool hasTypeFilter, uint8_t type) {
    // The id is used up even when there is no table; the iterator then starts without a flag.
    const int32_t id = nextIteratorId++;
    UObject** heads = buckets();
    FlagIterator& iterator = iterators[id];
    iterator.next = heads ? asFlag(heads[0]) : nullptr;
    iterator.hasTypeFilter = hasTypeFilter ? 1 : 0;
    iterator.type = type;
    return id;
}

bool UFlagBase::iterateNext(int32_t id, Name& name, uint8_t& type) {
    const auto found = iterators.find(id);
    UObject** heads = buckets();
    if (found == iterators.end() || !heads)
        return false;
    FlagIterator& iterator = found->second;
    while (iterator.bucket < flagBucketCount) {
        while (UObject* flag = asFlag(iterator.next)) {
            // A flag met twice in one bucket means the chain loops, so the rest of that bucket is
            // dropped.
            if (!iterator.seen.insert(flag).second) {
                iterator.next = nullptr;
                break;
            }
            // Moved on before the flag is filtered or returned, so a script may delete the flag it
            // was just given and the iteration still continues.
            iterator.next = nextOf(*flag);
            const uint8_t flagType = scriptValueAt<uint8_t>(*flag, f::flagType);
            if (flag->pendingKill || (iterator.hasTypeFilter && flagType != iterator.type))
                continue;
            name = nameOf(*flag);
            type = flagType;
            return true;
        }
        // The set covers one bucket only. After the last bucket the index stays at
        // flagBucketCount, so later calls go straight to false.
        iterator.seen.clear();
        if (++iterator.bucket < flagBucketCount)
            iterator.next = asFlag(heads[iterator.bucket]);
    }
    return false;
}

void UFlagBase::closeIterator(int32_t id) {
    // iterateNext leaves a finished iterator in the map, so this call is what frees it together
    // with its set of seen flags.
    iterators.erase(id);
}

} // namespace hv::extension
