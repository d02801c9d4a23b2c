// Assets of the map's own package: stored only through a handler that writes their data, else the save
// is refused and the old file kept.
#include "MapFixture.h"

#include "assets/AssetHandler.h"
#include "core/ScriptValues.h"
#include "mapfiles/MapWriter.h"
#include "package/PackageWriter.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "package/resources/UTexture.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::test {
namespace {

class MapAssets : public MapFixture {
protected:
    std::filesystem::path keptFile() {
        return dir.write("Maps/Docks.hv", "the previous map");
    }
};

std::vector<std::string> offered;

// Writes two bytes for a texture; refuses everything else.
bool recordTexture(PackageWriter&, UObject* object, Writer& out) {
    offered.push_back(object->name.str());
    if (!dynamic_cast<UTexture*>(object))
        return false;
    out.writeU8(0xAB);
    out.writeU8(0xCD);
    return true;
}

// The registry with the mesh handler's writer taken out: a kind that no handler writes.
std::vector<compiler::AssetHandler> withoutMeshWriter() {
    std::vector<compiler::AssetHandler> handlers(compiler::assetHandlers().begin(), compiler::assetHandlers().end());
    for (compiler::AssetHandler& handler : handlers)
        if (handler.commands.size() > 0 && handler.commands.front() == "MESH IMPORT")
            handler.writeNativeData = nullptr;
    return handlers;
}

TEST_F(MapAssets, AMeshWithoutWriterRefusesTheSave) {
    ULevel* level = makeLevel("Work");
    UObject* mesh = make("LodMesh", level->outermost());
    mesh->name = Name("Crate");
    setReference(level->actors[2], "Mesh", mesh);
    const std::filesystem::path path = keptFile();
    std::string error;
    EXPECT_FALSE(mapwriter::detail::saveMap(withoutMeshWriter(), level, path, &error));
    EXPECT_EQ(error, "cannot save Docks: it holds LodMesh Work.Crate, which cannot be written yet");
    EXPECT_EQ(readFile(path), "the previous map");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

// A mesh the previous file held is kept by the save, so it refuses the save just the same.
TEST_F(MapAssets, AMeshOfThePreviousFileRefusesTheSave) {
    PackageLayout p;
    const int32_t none = p.name("None");
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t levelClass = p.addImport("Core", "Class", engine, "Level");
    const int32_t meshClass = p.addImport("Core", "Class", engine, "LodMesh");
    PackageBytes levelData;
    levelData.compact(none).i32(0).i32(0);
    levelData.string("").string("").string("").string("").compact(0).i32(0).u32(1);
    levelData.compact(0).compact(0).f32(0.0f).compact(0);
    for (int i = 0; i < 16; ++i)
        levelData.compact(0);
    levelData.compact(0);
    p.addExport(levelClass, "MyLevel", 0, levelData.bytes(), 0x70001);
    p.addExport(meshClass, "Old", 0, {}, 0x70004);
    const std::vector<uint8_t> bytes = p.build();
    const std::filesystem::path path = dir.write("Maps/Docks.hv", bytes);
    StderrCapture errors; // the mesh without data warns as it loads
    ULevel* level = reopen(path);
    ASSERT_NE(level, nullptr);
    std::string error;
    EXPECT_FALSE(mapwriter::detail::saveMap(withoutMeshWriter(), level, path, &error));
    EXPECT_EQ(error, "cannot save Docks: it holds LodMesh Docks.Old, which cannot be written yet");
    EXPECT_EQ(readFile(path), std::string(bytes.begin(), bytes.end()));
}

// A handler that writes textures is asked before the primitive's bounds; textures used only by a
// surface or a brush polygon are stored too.
TEST_F(MapAssets, HandlersWriteWhatTheMapHolds) {
    ULevel* level = makeLevel("Work");
    UObject* package = level->outermost();
    UObject* onSurface = make("Texture", package);
    onSurface->name = Name("OnSurface");
    UObject* onPoly = make("Texture", package);
    onPoly->name = Name("OnPoly");
    UObject* primitive = make("Primitive", package);
    primitive->name = Name("Bounds");
    BspSurf surf;
    surf.texture = onSurface;
    level->model->surfs = {surf};
    auto* brushModel = scriptValueAt<UModel*>(*level->actors[1], offsets::Actor::Brush);
    brushModel->polys->polys[0].texture = onPoly;
    setReference(level->actors[2], "Skin", primitive);

    offered.clear();
    const compiler::AssetHandler handlers[] = {{.writeNativeData = recordTexture}};
    const std::filesystem::path path = dir.path() / "Docks.hv";
    std::string error;
    ASSERT_TRUE(mapwriter::detail::saveMap(handlers, level, path, &error)) << error;
    for (const char* name : {"OnSurface", "OnPoly", "Bounds"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
    for (UObject* own : {static_cast<UObject*>(level), static_cast<UObject*>(level->model)})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), own->name.str()), offered.end());

    // Tagged properties end with None (one byte), then the handler's two bytes or the 41 of the bounds.
    int sizes = 0;
    for (const std::string& line : packageTables(path)) {
        if (line.find(" OnSurface ") != std::string::npos || line.find(" OnPoly ") != std::string::npos) {
            EXPECT_TRUE(line.ends_with(" 3")) << line;
            ++sizes;
        }
        if (line.find(" Bounds ") != std::string::npos) {
            EXPECT_TRUE(line.ends_with(" 42")) << line;
            ++sizes;
        }
    }
    EXPECT_EQ(sizes, 3);
}

} // namespace
} // namespace hv::test
