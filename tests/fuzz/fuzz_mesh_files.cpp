// Imports an arbitrary pair of mesh files: the input's first two bytes give the data file's length
// (little-endian), the data file follows, the rest is the animation file. The pair is imported as a plain
// mesh and as a LOD mesh (with at most 64 vertices per frame there: the builder is quadratic), and every
// mesh made is written back by the pair writer and as native data. A crash, leak or hang is a fault.
#include "FreshRuntime.h"
#include "SyntheticClass.h"
#include "TryCall.h"

#include "assets/MeshFiles.h"
#include "assets/MeshNativeData.h"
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
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Core.Object and the native mesh types.
struct MeshClasses {
    MeshClasses() {
        hv::registerEngineResources();
        hv::registerMeshResources();
        auto* object = hv::fuzz::makeClass("Object", hv::fuzz::makePackage("Core"), nullptr);
        hv::objectSystem().cachedObjectClass = object;
        object->bind();
    }
};

class BaseDirectory {
public:
    BaseDirectory() {
        std::string pattern = (fs::temp_directory_path() / "hv-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~BaseDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps the frame vertices (and for the LOD build the vertices per frame) small enough for a fuzzer's pace.
void capCounts(std::string& data, std::string& anim, uint16_t maxVertices) {
    if (data.size() >= 4 && static_cast<uint8_t>(data[3]) * 256 + static_cast<uint8_t>(data[2]) > maxVertices) {
        data[2] = static_cast<char>(maxVertices & 0xFF);
        data[3] = static_cast<char>(maxVertices >> 8);
    }
    if (anim.size() >= 2)
        anim[1] = 0; // under 256 frames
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
    static hv::fuzz::FreshRuntime<MeshClasses> runtime;
    hv::fuzz::FreshRuntime<MeshClasses>::Input input(runtime);
    input.state();
    if (size < 2)
        return 0;
    const size_t dataLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string dataFile(reinterpret_cast<const char*>(data) + 2, dataLength);
    const std::string animFile(reinterpret_cast<const char*>(data) + 2 + dataLength, size - 2 - dataLength);

    BaseDirectory base;
    hv::UObject* package = hv::findOrCreatePackage(hv::Name("Fuzz"));
    const hv::compiler::AssetCommandContext context{package, base.path(), [](const std::string&) {}};
    for (const bool lod : {false, true}) {
        std::string meshData = dataFile;
        std::string meshAnim = animFile;
        capCounts(meshData, meshAnim, lod ? 64 : 4096);
        writeFile(base.path() / "m_d.3d", meshData);
        writeFile(base.path() / "m_a.3d", meshAnim);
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
