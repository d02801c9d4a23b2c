// Runs arbitrary MESH and MESHMAP lines on meshes imported from fixed files, then exports the LOD mesh, its
// arrays overwritten by the input's last line, into a fresh directory. Each input line is tried after "MESH "
// and after "MESHMAP "; IMPORT lines are dropped, so no path comes from the input. A crash, leak or hang is a
// fault.
#include "FreshRuntime.h"
#include "ScratchDirectory.h"
#include "SyntheticClass.h"
#include "TryCall.h"

#include "assets/CommandParams.h"
#include "assets/MeshCommands.h"
#include "assets/MeshExport.h"
#include "assets/MeshFiles.h"
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UMesh.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The fan's files, written once: the inputs only read them (what they write goes to out/).
struct FanDirectory : hv::fuzz::ScratchDirectory {
    FanDirectory() { writeFan(path()); }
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
    static hv::fuzz::FreshRuntime<MeshClasses> runtime;
    hv::fuzz::FreshRuntime<MeshClasses>::Input input(runtime);
    input.state();

    static const FanDirectory base;
    hv::UObject* package = hv::findOrCreatePackage(hv::Name("Fuzz"));
    const hv::compiler::AssetCommandContext context{package, base.path(), [](const std::string&) {}};
    hv::fuzz::tryCall([&] {
        hv::compiler::runMeshCommand(context, "MESH IMPORT MESH=Fan ANIVFILE=fan_a.3d DATAFILE=fan_d.3d");
        hv::compiler::runMeshCommand(context,
                                     "MESH IMPORT MESH=Plain ANIVFILE=fan_a.3d DATAFILE=fan_d.3d MLOD=0");
    });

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
        const fs::path out = base.path() / "out";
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
