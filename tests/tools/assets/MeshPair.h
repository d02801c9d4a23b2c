#pragma once

// A small .3d pair written byte by byte, and a description of the meshes of a package that two processes
// can compare.
#include <filesystem>
#include <string>

namespace hv {
class Name;
}

namespace hv::test {

// tetra_d.3d and tetra_a.3d in the folder: a tetrahedron over two frames, one translucent face.
void writeTetrahedron(const std::filesystem::path& folder);

// Every field of the live meshes directly or indirectly in the package that the import fills, one mesh
// after the other in object-list order.
std::string describeMeshes(Name package);

} // namespace hv::test
