#pragma once

#include <stdexcept>
#include <string>

namespace hv::compiler {

namespace detail {

// The script compiler's error: its text is the whole message. Thrown at once, caught once per class and pass.
class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace detail

// Every compile error goes through here.
[[noreturn]] void throwCompileError(const std::string& message);

} // namespace hv::compiler
