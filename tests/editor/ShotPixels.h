#pragma once

// Pixels of the screenshots a scripted run takes, read by ImageMagick.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace hv::editor {

// What a shell command prints on its standard output.
inline std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The red, green and blue ImageMagick reads at one pixel of a BMP; empty when it reads none.
inline std::vector<int> pixelAt(const std::filesystem::path& file, float x, float y) {
    const std::string command = "identify -format '%[fx:int(255*p{" + std::to_string(static_cast<int>(x)) + "," +
                                std::to_string(static_cast<int>(y)) + "}.r+0.5)] %[fx:int(255*p{" +
                                std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                                "}.g+0.5)] %[fx:int(255*p{" + std::to_string(static_cast<int>(x)) + "," +
                                std::to_string(static_cast<int>(y)) + "}.b+0.5)]' '" + file.string() + "' 2>&1";
    const std::string output = commandOutput(command);
    std::vector<int> rgb(3);
    if (std::sscanf(output.c_str(), "%d %d %d", &rgb[0], &rgb[1], &rgb[2]) != 3)
        return {};
    return rgb;
}

} // namespace hv::editor
