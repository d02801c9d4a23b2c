#pragma once

// Any exception is an accepted answer of the fuzz entry points: a call that throws is simply done.

#include <exception>

namespace hv::fuzz {

template <typename Fn> void tryCall(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
    }
}

} // namespace hv::fuzz
