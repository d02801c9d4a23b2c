#pragma once

// For an entry point that never resets: its inputs must leave no object, linker or name behind, or a run
// of millions of them would grow. Held for one input, it aborts when the input left more than it found.
// What the entry point builds once (its classes, the names they use) is made before the guard.
//
//     static const State& state = ...;    // built once, before the guard
//     hv::fuzz::NothingKept kept;         // before anything the input makes

#include "core/Name.h"
#include "package/ObjectSystem.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace hv::fuzz {

class NothingKept {
public:
    NothingKept() : before_(count()) {}
    ~NothingKept() {
        const Count after = count();
        if (after.names <= before_.names && after.objects <= before_.objects &&
            after.linkers <= before_.linkers)
            return;
        std::fprintf(stderr, "the input kept %zu names, %zu objects and %zu linkers\n",
                     after.names - before_.names, after.objects - before_.objects,
                     after.linkers - before_.linkers);
        for (size_t index = before_.names; index < after.names; ++index)
            std::fprintf(stderr, "  kept name '%s'\n", Name::fromIndex(static_cast<uint32_t>(index)).c_str());
        std::abort();
    }
    NothingKept(const NothingKept&) = delete;
    NothingKept& operator=(const NothingKept&) = delete;

private:
    struct Count {
        size_t names;
        size_t objects;
        size_t linkers;
    };

    static Count count() {
        const ObjectSystem& system = objectSystem();
        return {Name::tableSize(), system.objects.size(),
                system.linkers.size() + system.retiredLinkers.size()};
    }

    Count before_;
};

} // namespace hv::fuzz
