// Reads arbitrary bytes as the native data of a font, sound, music, primitive, polys, model, level, mesh
// or LOD mesh (the first byte chooses which), then runs the model repair again and asks the loaded object
// for what its users ask: glyphs and text widths, draw triangles, frames, LOD geometry and faces. The
// reader starts at position 0, so mesh end positions are offsets into the input. Any exception is an
// accepted answer; a crash, hang, leak, over-read or oversized allocation is a fault.
#include "HandLaidPackage.h"
#include "NothingKept.h"
#include "TryCall.h"

#include "geometry/ModelRepair.h"
#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/ModelRepairReport.h"
#include "package/resources/UFont.h"
#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPolys.h"
#include "package/resources/USound.h"
#include "package/resources/UTexture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class NullCanvas : public hv::Canvas2D {
public:
    float width() override { return 1; }
    float height() override { return 1; }
    void setClip(float, float, float, float) override {}
    void clearClip() override {}
    void drawTile(hv::UTexture*, uint8_t, bool, float, float, float, float, float, float, float, float,
                  hv::CanvasColor) override {}
    void drawRect(uint8_t, float, float, float, float, hv::CanvasColor) override {}
    void drawLine(float, float, float, float, hv::CanvasColor) override {}
};

void exerciseFont(const hv::UFont& font) {
    std::array<uint8_t, 256> text{};
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>(i);
    NullCanvas canvas;
    hv::UFont::drawText(canvas, &font, text.size(), text.data(), 1, 0, 0, {}, 1);
    hv::UFont::textWidth(&font, text.size(), text.data(), 1);
    hv::UFont::lineHeight(&font);
}

void exerciseMesh(const hv::UMesh& mesh) {
    mesh.renderTriangles();
    std::vector<hv::Vector> out;
    hv::Name first = mesh.sequences.empty() ? hv::Name() : mesh.sequences.front().name;
    // Frames are bounded so that a huge stored frame size does not make the check itself allocate wildly.
    if (mesh.frameVerts > 0 && mesh.frameVerts <= 4096) {
        mesh.frameVerticesByName(first, out, 0.3f);
        hv::MeshPose pose;
        pose.sequence = first;
        pose.layerSequences = {first, hv::Name(), first, first};
        std::array<hv::MeshChannel, 5> channels;
        for (float position : {0.5f, -1.0f, -0.5f, -0.01f}) {
            pose.position = position;
            hv::ULodMesh::lodGeometry(mesh, pose, channels, out, mesh.frameVerts);
        }
    }
    if (const auto* lod = dynamic_cast<const hv::ULodMesh*>(&mesh)) {
        std::vector<float> weights(64, 0.5f);
        std::vector<hv::MeshDrawTriangle> triangles;
        for (int32_t n : {0, 3, 40, 65535})
            lod->buildLodFaces(n, true, 1, weights, triangles);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // Names for the name indices; one export, a class, for the object references.
    static std::vector<uint8_t> packageBytes = hv::fuzz::handLaidPackage({"None", "Wave", "wav"}, 1);
    // The names every input may use, interned before the guard.
    static const hv::Name names[] = {hv::Name("Fuzz"), hv::Name("Wave"), hv::Name("wav")};
    (void)names;
    hv::fuzz::NothingKept kept;
    auto file = std::make_unique<hv::PackageFile>(hv::decodePackageFile("Fuzz.q", packageBytes));
    hv::Linker linker(hv::Name("Fuzz"), std::move(file));
    static hv::UTexture page;
    linker.setExport(1, &page);
    hv::PackageReader reader(data + 1, size - 1);

    std::unique_ptr<hv::UObject> object;
    switch (data[0] % 9) {
    case 0:
        object = std::make_unique<hv::UFont>();
        break;
    case 1:
        object = std::make_unique<hv::USound>();
        break;
    case 2:
        object = std::make_unique<hv::UMusic>();
        break;
    case 3:
        object = std::make_unique<hv::UPrimitive>();
        break;
    case 4:
        object = std::make_unique<hv::UPolys>();
        break;
    case 5:
        object = std::make_unique<hv::UModel>();
        break;
    case 6:
        object = std::make_unique<hv::ULevel>();
        break;
    case 7:
        object = std::make_unique<hv::UMesh>();
        break;
    default:
        object = std::make_unique<hv::ULodMesh>();
        break;
    }
    hv::fuzz::tryCall([&] { object->serialize(reader, linker); });

    if (auto* model = dynamic_cast<hv::UModel*>(object.get())) {
        // The read repaired the model already: a second check must find nothing.
        if (!hv::repairModel(*model).empty())
            __builtin_trap();
    } else if (auto* font = dynamic_cast<hv::UFont*>(object.get())) {
        exerciseFont(*font);
    } else if (auto* mesh = dynamic_cast<hv::UMesh*>(object.get())) {
        exerciseMesh(*mesh);
    }
    return 0;
}
