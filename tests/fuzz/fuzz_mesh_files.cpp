// Imports an arbitrary pair of mesh files: the input's first two bytes give the data file's length
// (little-endian), the data file follows, the rest is the animation file. The pair is imported as a plain
// mesh and as a LOD mesh (with at most 64 vertices per frame there: the builder is quadratic), and every
// mesh made is written back by the pair writer and as native data. A crash, leak or hang is a fault.
#include "KeptRuntime.h"
#include "ScratchDirectory.h"
#include "SyntheticClass.h"
#include "TryCall.h"

#include "assets/meshes/MeshFiles.h"
#include "assets/meshes/MeshNativeData.h"
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Core.Object, the native mesh types, the package the meshes go in and their names. An input that makes
// no mesh (most are refused) then leaves the state as it found it and needs no reset.
struct MeshClasses {
    MeshClasses() {
        hv::registerEngineResources();
        hv::registerMeshResources();
        auto* object = hv::fuzz::makeClass("Object", hv::fuzz::makePackage("Core"), nullptr);
        hv::objectSystem().cachedObjectClass = object;
        object->bind();
        package = hv::findOrCreatePackage(hv::Name("Fuzz"));
    }

    void restore() const {}

    hv::UObject* package = nullptr;
    const hv::Name names[2] = {hv::Name("Plain"), hv::Name("Lod")};
};

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint16_t u16At(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

void putU16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Keeps the vertices per frame (at most 1,024, and 64 for the LOD build: the builder is quadratic), the frame
// vertices in all (at most frameVertexBudget) and the triangles small enough for a fuzzer's pace. A short file leaves the
// frames it lacks at the origin and the triangles it lacks as zero records, so two header bytes could
// otherwise ask for a million vertices or 65,535 triangles to import and write back; past a few of them
// more take no other path. The data file keeps at most two triangles more than it holds.
constexpr uint32_t frameVertexBudget = 1024;

void capCounts(std::string& data, std::string& anim, uint16_t maxVertices) {
    uint32_t vertices = 1;
    if (data.size() >= 4) {
        const size_t held = data.size() > hv::compiler::meshDataHeaderSize
                                ? (data.size() - hv::compiler::meshDataHeaderSize) / hv::compiler::meshTriangleRecordSize
                                : 0;
        putU16(data, 0, static_cast<uint16_t>(std::min<size_t>(u16At(data, 0), held + 2)));
        putU16(data, 2, std::min(u16At(data, 2), maxVertices));
        vertices = std::max<uint32_t>(u16At(data, 2), 1);
    }
    if (anim.size() >= 2)
        putU16(anim, 0, static_cast<uint16_t>(std::min<uint32_t>(u16At(anim, 0), frameVertexBudget / vertices)));
}

void writeBack(hv::UMesh& mesh, const hv::compiler::AssetCommandContext& context) {
    hv::compiler::MeshImportParams out;
    out.dataFile = "out_d.3d";
    out.animFile = "out_a.3d";
    (void)hv::compiler::writeMeshFilePair(context, out, mesh);
    hv::PackageWriter writer(hv::Name("Fuzz"));
    hv::Writer bytes;
    if (!hv::compiler::writeMeshData(writer, &mesh, bytes))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A full reset follows every input that made a mesh or a name, and every 1000 inputs.
    static hv::fuzz::KeptRuntime<MeshClasses> runtime(1000);
    hv::fuzz::KeptRuntime<MeshClasses>::Input input(runtime);
    hv::UObject* package = input.state().package;
    if (size < 2)
        return 0;
    const size_t dataLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string dataFile(reinterpret_cast<const char*>(data) + 2, dataLength);
    const std::string animFile(reinterpret_cast<const char*>(data) + 2 + dataLength, size - 2 - dataLength);

    static const hv::fuzz::ScratchDirectory base;
    const hv::compiler::AssetCommandContext context{package, base.path(), [](const std::string&) {}};
    std::string written[2];
    for (const bool lod : {false, true}) {
        std::string meshData = dataFile;
        std::string meshAnim = animFile;
        capCounts(meshData, meshAnim, lod ? 64 : 1024);
        // The LOD import reads the plain one's files again unless its caps changed them.
        if (!lod || meshData != written[0])
            writeFile(base.path() / "m_d.3d", meshData);
        if (!lod || meshAnim != written[1])
            writeFile(base.path() / "m_a.3d", meshAnim);
        written[0] = std::move(meshData);
        written[1] = std::move(meshAnim);
        hv::compiler::MeshImportParams params;
        params.meshName = lod ? "Lod" : "Plain";
        params.dataFile = "m_d.3d";
        params.animFile = "m_a.3d";
        params.lodMesh = lod;
        params.unmirror = !dataFile.empty() && (dataFile[0] & 1);
        params.unmirrorTex = 1;
        hv::fuzz::tryCall([&] { hv::compiler::readMeshFiles(context, params); });
    }
    for (hv::UObject* object : hv::allObjects())
        if (auto* mesh = dynamic_cast<hv::UMesh*>(object); mesh && !mesh->pendingKill)
            writeBack(*mesh, context);
    return 0;
}
