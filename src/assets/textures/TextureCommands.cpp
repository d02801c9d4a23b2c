// The texture handler's dispatch, its pending records and the step after a batch of commands.
#include "assets/textures/TextureCommands.h"
#include "assets/AssetsState.h"

#include "assets/CommandParams.h"
#include "assets/fonts/FontCommands.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/PropertyBlock.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace hv::compiler {

namespace {

// One property's whole value (every element), kept through its own copy so that strings and arrays
// survive the block being overwritten.
class SavedValue {
public:
    explicit SavedValue(const UProperty& property, const uint8_t* source) : property_(property) {
        const int64_t size = property.totalSize().first;
        // Units of max_align_t give storage aligned for ordinary property types. The + 1 covers
        // the remainder of the division: with 16-byte units, 20 bytes take 2 units and 32 take 3.
        storage_ = std::make_unique<std::max_align_t[]>(size_t(size) / sizeof(std::max_align_t) + 1);
        // The copy needs initialised values to write over, as strings and arrays manage memory of
        // their own.
        property.initValues(storage_.get());
        property.copyValues(storage_.get(), source);
    }
    // Moving empties storage_, which the destructor tests, so the values are destroyed once even
    // when the vector of saved values grows.
    SavedValue(SavedValue&&) = default;
    ~SavedValue() {
        if (storage_)
            property_.destroyValues(storage_.get());
    }
    void restore(uint8_t* destination) const { property_.copyValues(destination, storage_.get()); }

private:
    // Held by reference: the property must outlive the saved value, as both restoring and
    // destroying go through it.
    const UProperty& property_;
    std::unique_ptr<std::max_align_t[]> storage_;
};

// Where the property's whole value lies in the object's block; null when it does not fit there.
uint8_t* valueIn(UObject& object, const UProperty& property) {
    const int64_t size = property.totalSize().first;
    if (!object.propertyBlock || property.offset < 0 || size <= 0 ||
        property.offset + size > object.propertyBlockSize)
        return nullptr;
    return object.propertyBlock + property.offset;
}

void applyRecord(const PendingTextureRecord& record) {
    UObject* texture = record.texture;
    // A texture may have been retired between its command and this step; its record is then
    // skipped.
    if (!texture || texture->pendingKill || !texture->objectClass)
        return;
    UClass& cls = *texture->objectClass;
    const UObject* defaults = cls.defaultObject.get();
    // Both blocks must cover the whole class size before one is copied over the other.
    if (!defaults || !defaults->propertyBlock || defaults->propertyBlockSize < cls.size ||
        !texture->propertyBlock || texture->propertyBlockSize < cls.size)
        return;
    // Saving has to finish before the copy below. The stored pointers stay usable because the
    // block is overwritten in place.
    std::vector<std::pair<uint8_t*, SavedValue>> saved;
    // Names the class does not know are skipped, and a name listed twice is saved and restored
    // twice with the same value.
    for (Name name : record.set) {
        const UProperty* property = cls.findProperty(name);
        uint8_t* value = property ? valueIn(*texture, *property) : nullptr;
        if (value)
            saved.emplace_back(value, SavedValue(*property, value));
    }
    // Whatever the record does not name falls back to its class default here.
    cls.copyStruct(texture->propertyBlock, defaults->propertyBlock);
    for (const auto& [value, kept] : saved)
        kept.restore(value);
    // The defaults' block named the default object.
    syncBuiltinProperties(*texture);
}

} // namespace

bool takeFactoryVisibility(std::string_view& cursor) {
    // At most one word is taken: of "PUBLIC PRIVATE" the second stays in the cursor, and the
    // factory name is then not recognised.
    for (std::string_view word : {"STANDALONE", "PUBLIC", "PRIVATE"})
        if (takeCommandWord(cursor, word))
            return true;
    return false;
}

std::vector<PendingTextureRecord>& pendingTextureRecords() {
    // Records name objects: the runtime reset (tests and fuzzing only) takes them along.
    return assetsState().pendingTextures;
}

// True means the line was recognised and handed on, not that the import succeeded, since no result
// of the handlers is looked at here.
bool runTextureCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    if (takeCommandWord(cursor, "FONT")) {
        if (!takeCommandWord(cursor, "IMPORT"))
            return false;
        importFontCommand(context, cursor);
        return true;
    }
    if (takeCommandWord(cursor, "NEW")) {
        takeFactoryVisibility(cursor);
        if (takeCommandWord(cursor, "FONTFACTORY")) {
            importFontCommand(context, cursor);
            return true;
        }
        if (takeCommandWord(cursor, "TRUETYPEFONTFACTORY")) {
            runTrueTypeFontFactory(context, cursor);
            return true;
        }
        return false;
    }
    if (!takeCommandWord(cursor, "TEXTURE"))
        return false;
    if (takeCommandWord(cursor, "NEW")) {
        newTextureCommand(context, cursor);
        return true;
    }
    if (takeCommandWord(cursor, "IMPORT")) {
        importTextureCommand(context, cursor);
        return true;
    }
    return false;
}

void afterTextureCommands(const AssetCommandContext&) {
    std::vector<PendingTextureRecord>& records = pendingTextureRecords();
    // Records run in the order they were added. If a texture has two, the second puts back to
    // default what only the first one named.
    for (const PendingTextureRecord& record : records)
        applyRecord(record);
    // The records hold object pointers, so they are dropped before another batch adds its own.
    records.clear();
}

} // namespace hv::compiler
