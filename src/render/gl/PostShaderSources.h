#pragma once

namespace hv {

// Fragment shaders of the full-screen passes, each a complete source (the prefix is empty) unless noted.
extern const char* const fxaaFragmentSource;
extern const char* const gammaFragmentSource;
extern const char* const ssaoPackFragmentSource;
// Needs a prefix with the version line and "#define SAMPLES n".
extern const char* const ssaoOcclusionFragmentSource;
// Needs a prefix with the version line, and "#define RESOLVE" for the normalised output.
extern const char* const ssaoBlurFragmentSource;
extern const char* const ssaoCompositeFragmentSource;

} // namespace hv
