/*
 * Swaps a set of libepoxy's function pointers for wrappers that note each call and pass it on to
 * the driver. Creating a GLCallLog empties the record, saves the current pointers and installs the
 * wrappers; destroying it puts the pointers back. In between, calls made through those pointers
 * append to vectors shared by the whole file, which the accessors read. Because the record and the
 * saved pointers are shared, only one log may exist at a time: a second would save the wrappers as
 * originals, and they would call themselves without end.
 */
#include "GLCallLog.h"

#include <cstdint>
#include <type_traits>

namespace hv::test {

namespace {

std::vector<GLCall> recorded;
std::vector<std::string> sources;

// Keeps the integral arguments and drops floats and pointers at compile time, so later arguments
// move up: glBufferData(target, size, data, usage) records {target, size, usage}, and
// glUniform1f(3, 0.5f) records just {3}.
template <class... Args> std::vector<int64_t> integers(Args... args) {
    std::vector<int64_t> out;
    auto add = [&out](auto value) {
        if constexpr (std::is_integral_v<decltype(value)>)
            out.push_back(static_cast<int64_t>(value));
    };
    (add(args), ...);
    return out;
}

// Each wrapper records the call, then calls what libepoxy had in place. libepoxy's first pointer is a stub
// that resolves the driver's function, stores it in the pointer when the pointer still holds the stub, and
// calls through the pointer; so the original goes back in place for the call and is read again after it.
#define HV_WRAP(name, ret, params, args)                                                                     \
    decltype(epoxy_##name) original_##name = nullptr;                                                        \
    ret wrapped_##name params {                                                                              \
        recorded.push_back({#name, integers args});                                                          \
        epoxy_##name = original_##name;                                                                      \
        struct Reinstall {                                                                                   \
            ~Reinstall() {                                                                                   \
                original_##name = epoxy_##name;                                                              \
                epoxy_##name = &wrapped_##name;                                                              \
            }                                                                                                \
        } reinstall;                                                                                         \
        return original_##name args;                                                                         \
    }

// The shared body serves void and value-returning functions alike: the local's destructor runs
// after the return expression has been evaluated, so the wrapper goes back in once the driver's
// function is done.
HV_WRAP(glUniform1i, void, (GLint location, GLint v0), (location, v0))
HV_WRAP(glUniform1f, void, (GLint location, GLfloat v0), (location, v0))
HV_WRAP(glUniform2fv, void, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))
HV_WRAP(glUniform3fv, void, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))
HV_WRAP(glUniform4fv, void, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))
HV_WRAP(glUniformMatrix4fv, void, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),
        (location, count, transpose, v))
HV_WRAP(glUseProgram, void, (GLuint program), (program))
HV_WRAP(glBufferData, void, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
        (target, size, data, usage))
HV_WRAP(glMapBufferRange, void*, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access),
        (target, offset, length, access))
HV_WRAP(glDrawArrays, void, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
HV_WRAP(glMultiDrawArrays, void, (GLenum mode, const GLint* first, const GLsizei* count, GLsizei n),
        (mode, first, count, n))
HV_WRAP(glDeleteTextures, void, (GLsizei n, const GLuint* textures), (n, textures))
HV_WRAP(glTexImage2D, void,
        (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
         GLenum format, GLenum type, const void* pixels),
        (target, level, internalFormat, width, height, border, format, type, pixels))

decltype(epoxy_glShaderSource) original_glShaderSource = nullptr;
// Written out by hand because it also keeps the source text, next to the usual record of integer
// arguments.
void wrapped_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                            const GLint* lengths) {
    recorded.push_back({"glShaderSource", {shader, count}});
    std::string joined;
    // The strings must be zero-terminated, as lengths is not consulted here. The separator goes
    // before every string but the first: "a" and "b" give "a|b".
    for (GLsizei i = 0; i < count; ++i)
        joined += (i ? "|" : "") + std::string(strings[i]);
    sources.push_back(joined);
    epoxy_glShaderSource = original_glShaderSource;
    original_glShaderSource(shader, count, strings, lengths);
    original_glShaderSource = epoxy_glShaderSource;
    epoxy_glShaderSource = &wrapped_glShaderSource;
}

// The constructor and the destructor both expand this list, so a wrapper takes effect only when it
// is named here.
#define HV_EACH_WRAPPED(X)                                                                                   \
    X(glUniform1i)                                                                                           \
    X(glUniform1f) X(glUniform2fv) X(glUniform3fv) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram)     \
        X(glBufferData) X(glMapBufferRange) X(glDrawArrays) X(glMultiDrawArrays) X(glDeleteTextures)         \
            X(glTexImage2D) X(glShaderSource)

} // namespace

GLCallLog::GLCallLog() {
    recorded.clear();
    sources.clear();
#define HV_INSTALL(name)                                                                                     \
    original_##name = epoxy_##name;                                                                          \
    epoxy_##name = &wrapped_##name;
    // Each pointer is saved before it is overwritten, since a wrapper calls through its saved
    // original.
    HV_EACH_WRAPPED(HV_INSTALL)
#undef HV_INSTALL
}

// Puts back what the originals hold now, which may be the driver's resolved function instead of
// the stub saved at construction. The record itself stays until the next log clears it.
GLCallLog::~GLCallLog() {
#define HV_RESTORE(name) epoxy_##name = original_##name;
    HV_EACH_WRAPPED(HV_RESTORE)
#undef HV_RESTORE
}

// The reference follows the shared record: later wrapped calls extend it and clear() empties it,
// so copy it to compare before and after.
const std::vector<GLCall>& GLCallLog::calls() const {
    return recorded;
}

void GLCallLog::clear() {
    recorded.clear();
    sources.clear();
}

std::vector<GLCall> GLCallLog::named(const std::string& name) const {
    std::vector<GLCall> out;
    for (const GLCall& call : recorded)
        if (call.name == name)
            out.push_back(call);
    return out;
}

const std::vector<std::string>& GLCallLog::shaderSources() const {
    return sources;
}

} // namespace hv::test
