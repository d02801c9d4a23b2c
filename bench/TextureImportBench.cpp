// A batch of 1000 TEXTURE IMPORT lines of 64 by 64 images into a package among about 100k loaded objects:
// each import looks its name up among the package's children, compares its palette with the package's
// palettes (600 that differ only in their last colour), and takes automatic palette names past 300 that are
// in use. The lines name 250 textures four times over, so that most imports reuse a texture.

#include "BuildPaths.h"
#include "assets/AssetHandler.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureCommands.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/UPalette.h"
#include "vm/startup/Runtime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int lineCount = 1000;
constexpr int textureNames = 250;
constexpr int imageCount = 16;
constexpr int otherPackages = 100;
constexpr int objectsPerPackage = 1000;
constexpr int packagePalettes = 600;

// 256 colours that differ from every other set only in the last one.
std::vector<uint32_t> colours(uint32_t last) {
    std::vector<uint32_t> made(256);
    for (uint32_t i = 0; i < 255; ++i)
        made[i] = i * 0x00010203u;
    made[255] = 0xFF000000u | last;
    return made;
}

struct ImportScene {
    ImportScene() {
        hv::setEditorMode(true);
        hv::startRuntime(HV_GAME_DATA_TREE);
        std::string pattern = (fs::temp_directory_path() / "hv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        base = pattern;
        for (int i = 0; i < imageCount; ++i) {
            hv::compiler::Image image;
            image.width = image.height = 64;
            for (uint32_t texel = 0; texel < 64 * 64; ++texel)
                image.pixels.push_back(uint8_t(texel * 7 + uint32_t(i)));
            const std::vector<uint32_t> palette = colours(uint32_t(i));
            std::copy(palette.begin(), palette.end(), image.palette.begin());
            std::ofstream(base / ("Image" + std::to_string(i) + ".bmp"), std::ios::binary)
                << hv::compiler::encodeBmp(image);
        }
        hv::UClass* paletteClass = hv::intrinsicClass(hv::Name("Palette"));
        for (int p = 0; p < otherPackages; ++p) {
            hv::UObject* other = hv::findOrCreatePackage(hv::Name("Loaded" + std::to_string(p)));
            for (int i = 0; i < objectsPerPackage; ++i)
                hv::newObject(paletteClass, other, hv::Name("Palette" + std::to_string(i)), 0);
        }
        package = hv::findOrCreatePackage(hv::Name("BenchTextures"));
        for (int i = 0; i < packagePalettes; ++i) {
            auto* palette = dynamic_cast<hv::UPalette*>(
                hv::newObject(paletteClass, package, hv::Name("Palette" + std::to_string(i / 2)), 0));
            palette->colors = colours(uint32_t(1000 + i));
        }
        for (int i = 0; i < lineCount; ++i)
            lines.push_back("TEXTURE IMPORT NAME=Tex" + std::to_string(i % textureNames) + " FILE=Image" +
                            std::to_string(i % imageCount) + ".bmp");
    }
    ~ImportScene() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    fs::path base;
    hv::UObject* package = nullptr;
    std::vector<std::string> lines;
};

void textureImportBatch(benchmark::State& state) {
    static ImportScene scene;
    std::vector<std::string> messages;
    const hv::compiler::AssetCommandContext context{
        scene.package, scene.base, [&](const std::string& text) { messages.push_back(text); }};
    for (auto _ : state) {
        for (const std::string& line : scene.lines)
            benchmark::DoNotOptimize(hv::compiler::runTextureCommand(context, line));
        hv::compiler::afterTextureCommands(context);
    }
    if (!messages.empty())
        state.SkipWithError(messages.front().c_str());
    state.counters["objects"] = double(hv::allObjects().size());
}

BENCHMARK(textureImportBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
