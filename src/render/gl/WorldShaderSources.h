#pragma once

namespace hv {

// The world programs' sources. The vertex source carries its own version line; the fragment source has
// none (it starts with an empty line) and is compiled after a prefix that gives the version and, for the
// alpha-test program, defines ALPHA_TEST.
extern const char* const worldVertexSource;
extern const char* const worldFragmentSource;

} // namespace hv
