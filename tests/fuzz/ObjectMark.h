#pragma once

// The object list and the name table as a kept state left them, so that what one input made can be taken
// back (KeptRuntime.h, takeBack) without the reset: the objects registered after the mark are freed, the
// names interned after it dropped, and the name counters and used names that named the objects put back,
// so that the next input's objects get the same names again. An input that made more than plain objects (a
// field or class, a package, a linker, a package file, or objects left waiting to load) is not taken back:
// the full reset follows it. Header-only: each entry point is its own program.
//
//     ObjectMark mark;             // last, once the state is built
//     if (!mark.takeBack()) ...    // as each input ends

#include "core/Name.h"
#include "core/NameTableTrim.h"
#include "core/UField.h"
#include "core/UObject.h"
#include "package/ObjectOwnership.h"
#include "package/ObjectSystem.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv::fuzz {

class ObjectMark {
public:
    ObjectMark()
        : objects_(objectSystem().objects.size()), names_(Name::tableSize()), counts_(countsNow()),
          nameCounters_(objectSystem().nameCounters), usedNames_(objectSystem().usedNames) {}

    // False when the input made what only the reset takes back.
    bool takeBack() const {
        ObjectSystem& system = objectSystem();
        if (countsNow() != counts_ || !system.loadQueue.empty() || !system.deferredObjects.empty() ||
            system.objects.size() < objects_)
            return false;
        std::vector<UObject*> made(system.objects.begin() + static_cast<std::ptrdiff_t>(objects_),
                                   system.objects.end());
        for (const UObject* object : made)
            if (dynamic_cast<const UField*>(object))
                return false;
        system.objects.resize(objects_);
        for (const UObject* object : made) {
            auto listed = system.objectsByName.find(object->name);
            if (listed == system.objectsByName.end())
                continue;
            std::erase(listed->second, object->objectIndex);
            if (listed->second.empty())
                system.objectsByName.erase(listed);
        }
        freeRegisteredObjects(made);
        if (system.nameCounters != nameCounters_)
            system.nameCounters = nameCounters_;
        if (system.usedNames.size() != usedNames_.size())
            system.usedNames = usedNames_;
        trimNameTable(names_);
        return true;
    }

private:
    struct Counts {
        size_t packages = 0;
        size_t classes = 0;
        size_t linkers = 0;
        size_t packageFiles = 0;

        bool operator==(const Counts&) const = default;
    };

    static Counts countsNow() {
        const ObjectSystem& system = objectSystem();
        return {system.packages.size(), system.classes.size(),
                system.linkers.size() + system.retiredLinkers.size(), system.packageFiles.size()};
    }

    size_t objects_;
    size_t names_;
    Counts counts_;
    std::unordered_map<Name, uint32_t> nameCounters_;
    std::unordered_set<Name> usedNames_;
};

} // namespace hv::fuzz
