#pragma once

#include <cstdint>
#include <string>

namespace hv::compiler {

// A parsed MESH IMPORT line, with the values a line starts from before its keys are read. A mesh is a LOD
// mesh unless the line turns it off.
struct MeshImportParams {
    std::string meshName;
    std::string animFile;
    std::string dataFile;
    bool unmirror = false;
    bool zeroTex = false;
    int32_t unmirrorTex = -1; // the texture whose s coordinates UNMIRROR flips; -1 for none
    bool lodMesh = true;
    int32_t lodStyle = 0;
    int32_t lodFrame = 0;
    bool lodNoTex = false;
};

} // namespace hv::compiler
