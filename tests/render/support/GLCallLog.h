#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {

// One GL call seen by the log: the function's name and its integer arguments (locations, counts, offsets).
struct GLCall {
    std::string name;
    std::vector<int64_t> args;
};

// Wraps libepoxy's entry points of the uniform setters, buffer mapping and specification, draws, texture
// deletion and shader sources with recording wrappers that call on to the driver. Restores them when it
// goes away.
class GLCallLog {
public:
    GLCallLog();
    ~GLCallLog();
    GLCallLog(const GLCallLog&) = delete;
    GLCallLog& operator=(const GLCallLog&) = delete;

    const std::vector<GLCall>& calls() const;
    void clear();
    // The calls of one function, in order.
    std::vector<GLCall> named(const std::string& name) const;
    // The strings of every glShaderSource call, each call's strings joined by "|".
    const std::vector<std::string>& shaderSources() const;
};

} // namespace hv::test
