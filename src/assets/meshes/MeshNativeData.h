#pragma once

namespace hv {
class PackageWriter;
class UObject;
class Writer;
} // namespace hv

namespace hv::compiler {

// The native data of a mesh or LOD mesh in the layout the package readers take back; false, writing
// nothing, for anything else. Uses only its arguments.
bool writeMeshData(PackageWriter& writer, UObject* object, Writer& out);

} // namespace hv::compiler
