#pragma once

#include "core/Name.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv {

class Linker;
class UClass;
class UObject;
class UProperty;

// Makes a fresh, default-constructed instance of one native class; the caller
// names, places and registers it.
using NativeFactory = std::function<std::unique_ptr<UObject>()>;

// The process-wide state that packages and objects share. Created on first use
// and used from the main thread only.
struct ObjectSystem {
    ObjectSystem();
    ~ObjectSystem();
    ObjectSystem(const ObjectSystem&) = delete;
    ObjectSystem& operator=(const ObjectSystem&) = delete;

    std::filesystem::path gameDirectory;
    // Lower-case package name to the file that holds it.
    std::map<std::string, std::filesystem::path> packageFiles;
    std::unordered_map<Name, std::unique_ptr<Linker>> linkers;
    // Linkers replaced by a reopened package: objects made from them still point to them.
    std::vector<std::unique_ptr<Linker>> retiredLinkers;
    std::unordered_map<Name, UObject*> packages;
    std::unordered_map<Name, NativeFactory> factories;
    // The intrinsic classes only.
    std::unordered_map<Name, UClass*> classes;
    // The global object list; entry 0 is always null once anything is registered.
    std::vector<UObject*> objects;
    // Positions in `objects` by object name, each list ascending: lookups by name read this, not the
    // whole list. Kept by registerObject and renameObject.
    std::unordered_map<Name, std::vector<uint32_t>> objectsByName;
    std::deque<UObject*> loadQueue;
    std::unordered_map<Name, uint32_t> nameCounters;
    std::unordered_set<Name> usedNames;
    // Objects whose class and property block wait for the core classes to be bootstrapped.
    std::vector<UObject*> deferredObjects;
    std::vector<std::string> loadSizeWarnings;
    bool bootstrapping = false;
    bool editorMode = false;
    UProperty* nameProperty = nullptr;
    UProperty* classProperty = nullptr;
    UProperty* outerProperty = nullptr;
    UProperty* objectFlagsProperty = nullptr;
    UClass* cachedObjectClass = nullptr;
    UClass* metaclass = nullptr;
};

ObjectSystem& objectSystem();

// Appends the object to the global object list and stores its position in its objectIndex.
void registerObject(UObject* object);
const std::vector<UObject*>& allObjects();

// Gives the object another name and keeps the lookup by name in step: a registered object is renamed
// only through here.
void renameObject(UObject* object, Name name);

// Flags the object deleted (it stays in the list with its index) and bumps the deletion generation.
void markObjectDeleted(UObject* object);
uint64_t deletionGeneration();

void setEditorMode(bool on);
bool isEditorMode();

const std::filesystem::path& gameDirectory();
const std::vector<std::string>& loadSizeWarnings();

// Takes the next linker serial: the first linker of the process gets 1.
uint64_t nextLinkerSerial();

} // namespace hv
