#pragma once

#include "core/UState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hv {

class UFunction;

// Class flags tested outside the compiler.
namespace ClassFlags {
inline constexpr uint32_t Abstract = 0x1;  // cannot be spawned; lists of classes to place leave it out
inline constexpr uint32_t Transient = 0x8; // instances are left out of saved games and levels
} // namespace ClassFlags

// A class: its layout is the property block of its objects.
class UClass : public UState {
public:
    // A class the class depends on, with two words kept as stored.
    struct Dependency {
        UClass* dependencyClass = nullptr;
        uint32_t firstWord = 0;
        uint32_t secondWord = 0;
    };

    uint32_t classFlags = 0;
    std::array<uint32_t, 4> guid{};
    std::vector<Dependency> dependencies;
    std::vector<Name> packageImports;
    UClass* classWithin = nullptr;
    Name configName;
    std::unique_ptr<UObject> defaultObject;              // made by bind
    std::unordered_map<Name, UFunction*> classFunctions; // own functions override inherited ones
    std::unordered_map<Name, UState*> states;            // own states override inherited ones

    ~UClass() override;

    // superField taken as a class.
    UClass* superClass() const;
    UFunction* findFunction(Name functionName) const;
    UState* findState(Name stateName) const;
    // True when this very class is the object system's intrinsic class of its name.
    bool isRegistered() const;

    // Once per class (nothing when the default object exists): binds the super class, lays the class out,
    // builds classFunctions and states, lays out the other child structs and makes the default object.
    void bind();
    // Gives the object a property block of this class's size holding the class's initial values, with the
    // default object's values copied in when its block is large enough. The class must be bound.
    uint8_t* initObjectBlock(UObject& object) const;

    // The configName of this class or of its nearest super class that has one; "System" when none has.
    Name effectiveConfigName() const;
    // Applies the configured and the localised values to the default object (unless turned off with
    // setLoadClassConfig). Inherited properties are read from this class's own sections.
    void loadDefaultConfig();

private:
    void bindAt(int depth);
    void makeDefaultObject();
};

} // namespace hv
