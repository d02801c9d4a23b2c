// hv_demo_textures <root> <lines file> <image folder>: makes the texture package DemoTextures of the
// project's own game data. It draws the demo textures into BMP files in <image folder>, starts the runtime
// on <root> as the editor does, runs each TEXTURE IMPORT line of <lines file> (blank lines and lines
// starting with '#' skipped) against a new package DemoTextures with the image folder as base, and saves
// it as <root>/Textures/DemoTextures.qtx. Any message of a line fails the run: the exit status is then 1.
#include "DemoTexturePatterns.h"

#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/images/ImageFile.h"
#include "assets/saving/PackageSaving.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/startup/Runtime.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace hv;

void writeImages(const fs::path& folder) {
    fs::create_directories(folder);
    for (const gamedata::DemoTexture& texture : gamedata::demoTextures()) {
        const fs::path file = folder / (std::string(texture.name) + ".bmp");
        if (!compiler::writeAssetFile(file, compiler::encodeBmp(gamedata::drawDemoTexture(texture))))
            throw std::runtime_error("cannot write " + file.string());
    }
}

std::vector<std::string> commandLines(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos && !line.starts_with('#'))
            lines.push_back(line);
    }
    if (in.bad())
        throw std::runtime_error("cannot read " + file.string());
    return lines;
}

bool makePackage(const fs::path& root, const fs::path& linesFile, const fs::path& images) {
    writeImages(images);
    const std::vector<std::string> lines = commandLines(linesFile);
    setEditorMode(true);
    startRuntime(root);
    UObject* package = findOrCreatePackage(Name("DemoTextures"));
    for (const std::string& line : lines) {
        std::vector<std::string> messages;
        if (!compiler::runAssetCommand(package, images, line, messages)) {
            for (const std::string& message : messages)
                std::fprintf(stderr, "%s\n", message.c_str());
            std::fprintf(stderr, "error: %s\n", line.c_str());
            return false;
        }
    }
    const fs::path target = root / "Textures" / "DemoTextures.qtx";
    fs::create_directories(target.parent_path());
    std::string error;
    bool logged = false;
    const bool saved =
        compiler::saveContentPackage(package, target, &error, [&logged](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            logged = true;
        });
    if (!saved) {
        std::fprintf(stderr, "error: saving %s: %s\n", target.c_str(), error.c_str());
        return false;
    }
    // What the file could not hold is a texture the editor would miss.
    return !logged;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <root> <lines file> <image folder>\n", argv[0]);
        return 2;
    }
    try {
        return makePackage(argv[1], argv[2], argv[3]) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
