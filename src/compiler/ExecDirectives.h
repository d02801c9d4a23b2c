#pragma once

namespace hv::compiler {

class PackageCompiler;

// Runs the #exec lines the first pass recorded, in order: OBJ LOAD lines load a package, the others go to
// the asset handlers. A line of a command whose handler cannot run it yet, and a line that threw, are
// errors of its class; the run stops there and gives false.
[[nodiscard]] bool runDirectives(PackageCompiler& compiler);

} // namespace hv::compiler
