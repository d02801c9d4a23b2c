#pragma once

#include "../mapfiles/MapFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hv {
class UObject;
}

namespace hv::test {

// The runtime on the game-data tree, a package "Content" and the temporary directory as the base of
// asset command lines.
class AssetFixture : public MapFixture {
protected:
    void SetUp() override;

    struct Run {
        bool clean;                        // runAssetCommand's answer: no messages
        std::vector<std::string> messages; // what the line sent
    };
    Run run(const std::string& line);
    // Asks the export dispatch for the line with the base given (the temporary directory when empty);
    // the messages go to `exportMessages`.
    bool exportLine(const std::string& line, const std::filesystem::path& base = {});

    // Runs the program (a shell command line) and returns its exit status.
    static int shell(const std::string& command);
    // The path of this test program, for cases that start it again in a process of their own.
    static std::string selfPath();

    UObject* package = nullptr;
    std::vector<std::string> exportMessages;
};

} // namespace hv::test
