// Runs arbitrary MESH and MESHMAP lines on meshes imported from fixed files, then exports the LOD mesh, its
// arrays overwritten by the input's last line, into a fresh directory. Each input line is tried after "MESH "
// and after "MESHMAP "; IMPORT lines are dropped, so no path comes from the input. A crash, leak or hang is a
// fault.
#include "KeptRuntime.h"
#include "ScratchDirectory.h"
#include "SyntheticClass.h"
#include "TryCall.h"

#include "assets/CommandParams.h"
#include "assets/meshes/MeshCommands.h"
#include "assets/meshes/MeshExport.h"
#include "assets/meshes/MeshFiles.h"
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UMesh.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct MeshClasses {
    MeshClasses() {
        hv::registerEngineResources();
        hv::registerMeshResources();
        auto* object = hv::fuzz::makeClass("Object", hv::fuzz::makePackage("Core"), nullptr);
        hv::objectSystem().cachedObjectClass = object;
        object->bind();
    }
};

void putU16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A fan of 8 triangles around a raised centre, two frames, textures 0 and 1.
void writeFan(const fs::path& base) {
    std::string data;
    putU16(data, 8);
    putU16(data, 9);
    data.resize(48, '\0');
    for (uint32_t i = 0; i < 8; ++i) {
        putU16(data, 8);
        putU16(data, i);
        putU16(data, (i + 1) % 8);
        const char u = static_cast<char>(i * 30);
        data += std::string{'\0', '\0', char(128), char(128), u, '\0', char(u + 30), '\0', char(i % 2), '\0'};
    }
    std::string anim;
    putU16(anim, 2);
    putU16(anim, 9 * 8);
    const int16_t ring[8][2] = {{40, 0},  {29, 27},   {0, 38},  {-31, 30},
                                {-41, 0}, {-26, -29}, {0, -44}, {33, -25}};
    for (int f = 0; f < 2; ++f) {
        for (const auto& p : ring)
            for (int16_t value : {p[0], p[1], int16_t(f * 3), int16_t(0)})
                putU16(anim, static_cast<uint16_t>(value));
        for (int16_t value : {int16_t(0), int16_t(0), int16_t(12 - f), int16_t(0)})
            putU16(anim, static_cast<uint16_t>(value));
    }
    std::ofstream(base / "fan_d.3d", std::ios::binary).write(data.data(), std::streamsize(data.size()));
    std::ofstream(base / "fan_a.3d", std::ios::binary).write(anim.data(), std::streamsize(anim.size()));
}

// The fan's files, written once: the imports only read them (what the inputs write goes to out/).
struct FanDirectory : hv::fuzz::ScratchDirectory {
    FanDirectory() { writeFan(path()); }
};

const FanDirectory& fanDirectory() {
    static const FanDirectory directory;
    return directory;
}

hv::compiler::AssetCommandContext contextIn(hv::UObject* package) {
    return {package, fanDirectory().path(), [](const std::string&) {}};
}

// What a line can change on a mesh: its flags, its property block and every native field. The lines touch
// only native fields and make no object; one that makes an object or a name is caught by KeptRuntime's
// count and followed by a full reset.
struct MeshFields {
    explicit MeshFields(const hv::UMesh& mesh)
        : flags(mesh.objectFlags),
          block(mesh.propertyBlock, mesh.propertyBlock + mesh.propertyBlockSize) {
        copy(mesh, native);
        if (const auto* lod = dynamic_cast<const hv::ULodMesh*>(&mesh))
            copyLod(*lod, native);
    }

    void putBack(hv::UMesh& mesh) const {
        if (static_cast<size_t>(mesh.propertyBlockSize) != block.size())
            std::abort();
        mesh.objectFlags = flags;
        std::memcpy(mesh.propertyBlock, block.data(), block.size());
        mesh.stateFrame.reset();
        copy(native, mesh);
        if (auto* lod = dynamic_cast<hv::ULodMesh*>(&mesh))
            copyLod(native, *lod);
    }

private:
    static void copy(const hv::UMesh& from, hv::UMesh& to) {
        to.boundingBox = from.boundingBox;
        to.boundingSphere = from.boundingSphere;
        to.vertices = from.vertices;
        to.triangles = from.triangles;
        to.sequences = from.sequences;
        to.vertexTriangles = from.vertexTriangles;
        to.meshBox = from.meshBox;
        to.meshSphere = from.meshSphere;
        to.triangleRefs = from.triangleRefs;
        to.textures = from.textures;
        to.boxes = from.boxes;
        to.spheres = from.spheres;
        to.frameVerts = from.frameVerts;
        to.animFrames = from.animFrames;
        to.andFlags = from.andFlags;
        to.orFlags = from.orFlags;
        to.scale = from.scale;
        to.origin = from.origin;
        to.rotation = from.rotation;
        to.reserved = from.reserved;
        to.textureLod = from.textureLod;
    }

    static void copyLod(const hv::ULodMesh& from, hv::ULodMesh& to) {
        to.pointCollapse = from.pointCollapse;
        to.faceLevel = from.faceLevel;
        to.faces = from.faces;
        to.wedgeCollapse = from.wedgeCollapse;
        to.wedges = from.wedges;
        to.materials = from.materials;
        to.specialFaces = from.specialFaces;
        to.modelVerts = from.modelVerts;
        to.specialVerts = from.specialVerts;
        to.meshScaleMax = from.meshScaleMax;
        to.lodHysteresis = from.lodHysteresis;
        to.lodStrength = from.lodStrength;
        to.lodMinVerts = from.lodMinVerts;
        to.lodMorph = from.lodMorph;
        to.lodZDisplace = from.lodZDisplace;
        to.animVertRemap = from.animVertRemap;
        to.oldFrameVerts = from.oldFrameVerts;
    }

    uint32_t flags;
    std::vector<uint8_t> block;
    hv::ULodMesh native;
};

// The fan imported as a LOD mesh (Fan) and as a plain one (Plain), once, and put back as imported before
// every later input: the two imports (the LOD build above all) and the reset they would need took half of
// each input's time.
struct FanMeshes : MeshClasses {
    hv::UObject* package = hv::findOrCreatePackage(hv::Name("Fuzz"));
    std::vector<std::pair<hv::UMesh*, std::unique_ptr<const MeshFields>>> imported;

    FanMeshes() {
        const hv::compiler::AssetCommandContext context = contextIn(package);
        hv::compiler::runMeshCommand(context, "MESH IMPORT MESH=Fan ANIVFILE=fan_a.3d DATAFILE=fan_d.3d");
        hv::compiler::runMeshCommand(context, "MESH IMPORT MESH=Plain ANIVFILE=fan_a.3d DATAFILE=fan_d.3d MLOD=0");
        for (const char* name : {"Fan", "Plain"}) {
            hv::UMesh* mesh = hv::compiler::findMeshInPackage(package, {.meshName = name, .animFile = {}, .dataFile = {}});
            if (!mesh)
                std::abort();
            imported.emplace_back(mesh, std::make_unique<const MeshFields>(*mesh));
        }
    }

    void restore() const {
        for (const auto& [mesh, fields] : imported)
            fields->putBack(*mesh);
    }
};

bool isImport(std::string_view line) {
    std::string_view cursor = line;
    return hv::compiler::takeCommandWord(cursor, "IMPORT");
}

// The line's bytes over the LOD arrays, two bytes an entry, cycling through faces, wedges and counts.
void craft(hv::ULodMesh& mesh, std::string_view bytes) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto value = static_cast<uint16_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        const size_t slot = value % 7;
        const size_t at = value / 7;
        switch (slot) {
        case 0:
            if (!mesh.faces.empty())
                mesh.faces[at % mesh.faces.size()].wedge[at % 3] = value & 0x3F;
            break;
        case 1:
            if (!mesh.faces.empty())
                mesh.faces[at % mesh.faces.size()].material = value & 3;
            break;
        case 2:
            if (!mesh.wedges.empty())
                mesh.wedges[at % mesh.wedges.size()].vertex = value & 0xF;
            break;
        case 3:
            mesh.specialVerts = at & 3;
            break;
        case 4:
            mesh.modelVerts = at & 15;
            break;
        case 5:
            mesh.animFrames = static_cast<int32_t>(at & 3);
            break;
        default:
            mesh.materials.push_back({static_cast<uint32_t>(at), static_cast<int32_t>(at & 3)});
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A full reset follows an input that made an object or a name, and every 1000 inputs.
    static hv::fuzz::KeptRuntime<FanMeshes> runtime(1000);
    hv::fuzz::KeptRuntime<FanMeshes>::Input input(runtime);
    hv::UObject* package = input.state().package;
    const hv::compiler::AssetCommandContext context = contextIn(package);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string_view rest = text;
    std::string_view last;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        last = line;
        if (isImport(line))
            continue;
        for (const char* word : {"MESH ", "MESHMAP "})
            hv::fuzz::tryCall([&] { (void)hv::compiler::runMeshCommand(context, word + std::string(line)); });
    }

    auto* lod = dynamic_cast<hv::ULodMesh*>(
        hv::compiler::findMeshInPackage(package, {.meshName = "Fan", .animFile = {}, .dataFile = {}}));
    if (lod) {
        craft(*lod, last);
        const fs::path out = fanDirectory().path() / "out";
        hv::fuzz::tryCall([&] { (void)hv::compiler::exportMeshObject(lod, "3d", out / "Fan.3d"); });
        hv::fuzz::tryCall([&] {
            std::vector<hv::compiler::MeshExportRecord> group;
            for (int i = 0; i < 2; ++i)
                group.push_back({{.meshName = "Fan",
                                  .animFile = "out/m" + std::to_string(i) + "_a.3d",
                                  .dataFile = "out/m_d.3d",
                                  .zeroTex = i == 1},
                                 lod,
                                 hv::compiler::packMeshVertices(*lod),
                                 {},
                                 "fuzz"});
            (void)hv::compiler::writeMeshFiles(context, std::move(group));
        });
    }
    return 0;
}
