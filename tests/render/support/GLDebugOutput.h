#pragma once

namespace hv::test {

// Makes every OpenGL error of the current context a failure of the running test, reported inside the
// call that caused it (synchronous debug output of KHR_debug) with the driver's message, which names the
// error and the function ("GL_INVALID_ENUM in glEnable(...)"). Only API errors count: the driver's notes
// on performance or shader compiles do not. False when the context offers no debug output.
bool failTestOnGLErrors();

} // namespace hv::test
