#pragma once

#include "assets/AssetHandler.h"
#include "assets/meshes/MeshImportParams.h"
#include "core/Vector.h"

#include <array>
#include <string>
#include <string_view>

namespace hv {
class UMesh;
class UObject;
} // namespace hv

// The mesh handler's command lines: MESH IMPORT, LODPARAMS, ORIGIN, BOUNDINGBOX, SEQUENCE and NOTIFY, and
// MESHMAP SCALE and SETTEXTURE. Every problem is one warning line to the context's sink; a line of these
// commands is always taken.
namespace hv::compiler {

// True for MESHMAP SCALE and SETTEXTURE lines and for MESH lines of the six subcommands.
bool runMeshCommand(const AssetCommandContext& context, const std::string& line);
// The MESH subcommands on the text after the word MESH; false when it starts with none of them.
bool runMeshSubcommand(const AssetCommandContext& context, std::string_view rest);

// MESHMAP SCALE and SETTEXTURE on the text after the word MESHMAP; false for any other word.
bool runMeshMapCommand(const AssetCommandContext& context, std::string_view rest);

// MESH=, ANIVFILE= and DATAFILE= (false at the first one missing, the fields read before it set), then the
// optional keys. Sends nothing: each caller decides what a bad line means.
bool parseMeshImport(std::string_view text, MeshImportParams& params);

// The mesh the key names (ignoring ASCII case): the first in the package, else the first anywhere.
UMesh* findNamedMesh(UObject* package, std::string_view text, std::string_view key);
// The first live mesh of the package named as the parameters' meshName, ignoring ASCII case.
UMesh* findMeshInPackage(UObject* package, const MeshImportParams& params);

// X=, Y=, Z= into the components given. With none of them the whole text is read as "x,y,z" numbers (the
// key the text starts with reads as 0), a part whose comma is missing left alone; lines rely on that.
void parseVectorParams(std::string_view text, Vector& vector);

struct Matrix3 {
    std::array<std::array<float, 3>, 3> rows{};

    static Matrix3 identity();
    // Row r becomes (m.rows[0] · r, m.rows[1] · r, m.rows[2] · r), in single precision.
    void transformRows(const Matrix3& m);
};

// Sine of a rotation angle quantised to 16384 steps a turn, as the texture scales measure it.
float quantisedSine(int32_t angle);
// Replaces every texture scale by the mean ratio of world edge length (rotation and scale applied)
// to texel edge length over the triangles of that texture in every frame. A triangle whose texture has no
// entry or whose corner lies outside a frame is not measured, nor is a frame the vertices do not hold.
void measureTextureScales(UMesh& mesh);

} // namespace hv::compiler
