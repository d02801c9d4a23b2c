#pragma once

// What an entry point does around its inputs so that a run of millions of them does not grow: the state it
// builds before its inputs (classes, packages, natives) is made as the first input begins and made again
// after each reset; every `inputsPerReset` inputs the object system is reset (vm/startup/RuntimeReset.h) and
// the names the inputs made up are dropped from the name table. Header-only: each entry point is its own
// program.
//
//     static hv::fuzz::FreshRuntime<Fixture> runtime;      // resets after every input
//     hv::fuzz::FreshRuntime<Fixture>::Input input(runtime); // before anything the input makes
//     Fixture& fixture = input.state();
//
// The state must not outlive the reset: it holds pointers to registered objects, never owns them.

#include "core/Name.h"
#include "core/NameTableTrim.h"
#include "vm/startup/RuntimeReset.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace hv::fuzz {

namespace detail {

// One input: the runtime builds or restores its state as the input begins, and counts the input (with the
// reset it may bring) as it ends.
template <class Runtime, class State> class RuntimeInput {
public:
    explicit RuntimeInput(Runtime& runtime) : runtime_(runtime), state_(runtime.begin()) {}
    ~RuntimeInput() { runtime_.end(); }
    RuntimeInput(const RuntimeInput&) = delete;
    RuntimeInput& operator=(const RuntimeInput&) = delete;

    State& state() { return state_; }

private:
    Runtime& runtime_;
    State& state_;
};

// Drops the state, resets the object system and drops the names interned since `nameMark`.
template <class State> void resetRuntime(std::unique_ptr<State>& state, size_t nameMark) {
    state.reset();
    resetObjectSystem();
    trimNameTable(nameMark);
}

} // namespace detail

// For an entry point whose inputs need nothing built first.
struct NoState {};

template <class State = NoState> class FreshRuntime {
public:
    // Made at the first input: every name interned from then on belongs to the inputs or to the state,
    // and both are made again.
    explicit FreshRuntime(uint32_t inputsPerReset = 1)
        : inputsPerReset_(inputsPerReset), nameMark_(Name::tableSize()) {}

    using Input = detail::RuntimeInput<FreshRuntime, State>;

private:
    friend Input;

    State& begin() {
        if (!state_)
            state_ = std::make_unique<State>();
        return *state_;
    }

    void end() {
        if (++inputs_ < inputsPerReset_)
            return;
        inputs_ = 0;
        detail::resetRuntime(state_, nameMark_);
    }

    uint32_t inputsPerReset_;
    uint32_t inputs_ = 0;
    size_t nameMark_;
    std::unique_ptr<State> state_;
};

} // namespace hv::fuzz
