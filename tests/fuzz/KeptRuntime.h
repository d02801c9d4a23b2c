#pragma once

// For an entry point whose state costs more to build than an input costs to run: the state is built once
// and kept, and before every later input its restore() puts back all that a well-behaved input changes
// (values, prepared forms, counters). What restore() cannot take back is caught by a count: an input that
// leaves more objects, linkers, package files or names than the state had when built, or marks an object
// deleted, is followed by a full reset (vm/startup/RuntimeReset.h, names the inputs made dropped) and a fresh
// state, so no input meets what an earlier one made and a fault found replays alone. Every `inputsPerReset`
// inputs the same reset follows anyway, so that what no count sees (a cache growing, a map entry added by a
// lookup) cannot pile up. A state whose inputs commonly make or delete objects can take those back itself:
// it declares `bool takeBack()`, run as each input ends, before the count (ObjectMark.h takes back the
// objects and names); the objects the input marked deleted are then the state's to put back in restore(),
// and a false result asks for the full reset. Header-only: each entry point is its own program.
//
//     static hv::fuzz::KeptRuntime<Scene> runtime(1000);  // the interval: documented at the entry point
//     hv::fuzz::KeptRuntime<Scene>::Input input(runtime); // before anything the input makes
//     Scene& scene = input.state();                       // built or restored
//
// The state must not outlive the reset: it holds pointers to registered objects, never owns them.

#include "FreshRuntime.h"

#include "core/Name.h"
#include "package/ObjectSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace hv::fuzz {

template <class State> class KeptRuntime {
public:
    // Made at the first input: every name interned from then on belongs to the inputs or to the state. The
    // object system is made first, so that it outlives the kept state at exit.
    explicit KeptRuntime(uint32_t inputsPerReset) : inputsPerReset_(inputsPerReset), nameMark_(nameMark()) {}

    using Input = detail::RuntimeInput<KeptRuntime, State>;

private:
    friend Input;

    struct Count {
        size_t names = 0;
        size_t objects = 0;
        size_t linkers = 0;
        size_t packageFiles = 0;
        uint64_t deletions = 0;

        bool operator==(const Count&) const = default;
    };

    static size_t nameMark() {
        objectSystem();
        return Name::tableSize();
    }

    static Count count() {
        const ObjectSystem& system = objectSystem();
        return {Name::tableSize(), system.objects.size(), system.linkers.size() + system.retiredLinkers.size(),
                system.packageFiles.size(), deletionGeneration()};
    }

    State& begin() {
        if (state_) {
            state_->restore();
        } else {
            state_ = std::make_unique<State>();
            built_ = count();
        }
        return *state_;
    }

    void end() {
        bool takenBack = true;
        if constexpr (requires(State& state) { state.takeBack(); }) {
            takenBack = state_->takeBack();
            built_.deletions = deletionGeneration();
        }
        if (++inputs_ < inputsPerReset_ && takenBack && count() == built_)
            return;
        inputs_ = 0;
        detail::resetRuntime(state_, nameMark_);
    }

    uint32_t inputsPerReset_;
    uint32_t inputs_ = 0;
    size_t nameMark_;
    Count built_;
    std::unique_ptr<State> state_;
};

} // namespace hv::fuzz
