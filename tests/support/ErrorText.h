#pragma once

#include <exception>
#include <string>

namespace hv::test {

// The what() text of the exception that fn throws, or "(no exception)", so
// that a test can compare the whole message:
//     EXPECT_EQ(errorText([&] { reader.readU8(); }), "read past end of package data");
template <typename Fn> std::string errorText(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace hv::test
