#pragma once

namespace hv::compiler {

class PackageCompiler;

// Runs the #exec lines the first pass recorded, in order: OBJ LOAD lines load a package, the others go to
// the asset handlers. False when one threw (reported as an error of its class).
bool runDirectives(PackageCompiler& compiler);

} // namespace hv::compiler
