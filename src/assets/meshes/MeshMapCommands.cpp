// MESHMAP SCALE and MESHMAP SETTEXTURE: a mesh's draw scale and its texture slots.
#include "assets/meshes/MeshCommands.h"

#include "assets/CommandParams.h"
#include "assets/textures/TextureLookups.h"

#include "core/AsciiCase.h"
#include "core/UClass.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <cmath>

namespace hv::compiler {

namespace {

// The new scale is stored before the texture measurement, because measureTextureScales builds its
// transform from mesh->scale and would otherwise average edges at the old size.
void runScale(const AssetCommandContext& context, std::string_view text) {
    UMesh* mesh = findNamedMesh(context.package, text, "MESHMAP=");
    if (!mesh) {
        context.message("Warning: Missing meshmap");
        return;
    }
    Vector scale;
    parseVectorParams(text, scale);
    mesh->scale = scale;
    if (auto* lod = dynamic_cast<ULodMesh*>(mesh)) {
        const double largest =
            std::max({std::fabs(double(scale.x)), std::fabs(double(scale.y)), std::fabs(double(scale.z))});
        // The factor follows the axis with the largest magnitude, so a mirrored (negative) axis
        // counts by its size: radius 64 with scale (1, -2, 0.5) gives 64 / 128 * 2 = 1.
        lod->meshScaleMax = static_cast<float>(double(mesh->meshSphere.radius) * (1.0 / 128.0) * largest);
    }
    // This overwrites every textureLod entry, so TLOD factors applied by an earlier SETTEXTURE are
    // lost and have to be given again after a SCALE.
    measureTextureScales(*mesh);
}

// A dotted name is a path; a plain one is the first live texture of that name anywhere.
UObject* findTexture(const std::string& name) {
    UClass* textureClass = findTextureClass();
    if (!textureClass)
        return nullptr;
    if (name.find('.') != std::string::npos)
        return findObject(name, textureClass);
    // Entries of the object list can be null or already pending kill, so both are tested before
    // the name.
    for (UObject* object : allObjects())
        if (object && !object->pendingKill && object->objectClass &&
            equalsIgnoreCase(object->name.str(), name) && object->isA(textureClass))
            return object;
    return nullptr;
}

void runSetTexture(const AssetCommandContext& context, std::string_view text) {
    UMesh* mesh = findNamedMesh(context.package, text, "MESHMAP=");
    std::string name;
    UObject* texture = nullptr;
    if (parseStringParam(text, "TEXTURE=", name))
        texture = findTexture(name);
    int32_t slot = 0;
    // A slot must already exist in the mesh; the list is never grown here. A missing mesh, texture
    // or NUM and an out-of-range slot all end in the one warning below.
    if (texture && mesh && parseIntParam(text, "NUM=", slot) && slot >= 0 &&
        static_cast<size_t>(slot) < mesh->textures.size()) {
        const auto index = static_cast<size_t>(slot);
        mesh->textures[index] = texture;
        float lodScale = 1.0f;
        parseFloatParam(text, "TLOD=", lodScale);
        // The factor multiplies the stored value rather than replacing it, so TLOD=2 given twice
        // makes it four times as large. The list may be shorter than textures, hence its own bound
        // check.
        if (index < mesh->textureLod.size())
            mesh->textureLod[index] *= lodScale;
        return;
    }
    context.message("Warning: Missing meshmap, texture, or num (" + std::string(text) + ")");
}

} // namespace

// True means the word was recognised, even if the command then only warned.
bool runMeshMapCommand(const AssetCommandContext& context, std::string_view rest) {
    std::string_view cursor = rest;
    if (takeCommandWord(cursor, "SCALE")) {
        runScale(context, cursor);
        return true;
    }
    // The second attempt starts again from the full text, whatever the first one did to the
    // cursor.
    cursor = rest;
    if (takeCommandWord(cursor, "SETTEXTURE")) {
        runSetTexture(context, cursor);
        return true;
    }
    return false;
}

} // namespace hv::compiler
