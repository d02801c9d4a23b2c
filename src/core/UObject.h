#pragma once

#include "core/Name.h"
#include "core/StateFrame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hv {

class IniFile;
class UClass;
class UState;
class UStruct;
class Linker;
class PackageReader;

// Largest value the layout represents: a megabyte, hundreds of times the block of the game's largest
// class. Sizes that would be larger (only malformed package data produces them: a stored element count
// is any 32-bit number) saturate here, and no block of this size or more is ever allocated, so a small
// package cannot make every object of a class claim gigabytes.
inline constexpr int64_t maxValueSize = int64_t{1} << 20;

// The base of every script-visible object. Objects are owned by the object system and live until the
// process ends; an object owns its property block (with every value in it) and its state frame.
class UObject {
public:
    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    // Reads the object's native data from a package export. The base object has none.
    virtual void serialize(PackageReader& reader, Linker& linker);
    // Called once after the object has been loaded.
    virtual void postLoad();

    // True when the object's class, or a class up its super chain, is `cls` (or is named `className`).
    bool isA(const UClass* cls) const;
    bool isA(Name className) const;

    // "Outer.Name" up to the package; just the name when there is no outer.
    std::string pathName() const;
    // The class name ("None" without class), a blank, the path name.
    std::string fullName() const;
    // The package: the end of the outer chain; the object itself when it has no outer.
    UObject* outermost();
    const UObject* outermost() const;

    // Address of element `index` of the named property in the property block, or null when the object has
    // no block or class, the class has no such property, or the index is outside the property's elements.
    uint8_t* propertyValue(Name propertyName, int32_t index = 0);
    const uint8_t* propertyValue(Name propertyName, int32_t index = 0) const;

    // Replaces the property block (destroying the old values) with `size` zeroed bytes, at least one.
    // Values are not initialised: that is the class's `initStruct`. Throws std::bad_alloc for a size of
    // maxValueSize or more.
    uint8_t* allocatePropertyBlock(int64_t size);
    // Destroys the values of the class's destructible properties in the block and frees it.
    void freePropertyBlock();

    // The object's state frame, made on first use with the object's class as its node. The state
    // machinery that runs it is the VM's.
    StateFrame* ensureStateFrame();
    // The current state's name; None when the object is in no state.
    Name stateName() const;
    // Sets the state frame from stored data: the state (none when `state` is a class) and the node with
    // the code position when that lies inside the node's code. Nothing when `state` is null.
    void restoreStateFrame(UState* state, UStruct* node, int32_t codeOffset);

    // Object configuration. loadConfig reads every Config property of the object's class, each from the
    // one section configSectionName gives. loadClassConfig reads a configured class's Config properties
    // from `file`, the super classes' sections first while they carry the configuration flag.
    // saveConfig writes the object's values for `cls` to its configuration file, saves the file and
    // reloads the default objects of the whole configuration family from it.
    void loadConfig();
    void loadClassConfig(const UClass* cls, const IniFile& file);
    void saveConfig(const UClass* cls);

    Name name;
    UClass* objectClass = nullptr;
    UObject* outer = nullptr;
    uint32_t objectFlags = 0;
    uint32_t objectIndex = 0; // position in the global object list; 0 until registered
    uint8_t* propertyBlock = nullptr;
    int64_t propertyBlockSize = 0; // bytes allocated for propertyBlock
    Linker* linker = nullptr;
    int32_t exportIndex = 0; // 1-based entry in the linker's export table; 0 when none
    uint8_t loaded = 1;
    uint8_t pendingKill = 0;
    uint8_t inSingular = 0;
    std::unique_ptr<StateFrame> stateFrame;
};

} // namespace hv
