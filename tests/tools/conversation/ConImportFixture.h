#pragma once

#include "../mapfiles/MapFixture.h"

#include "conversation/ConModel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hv {
class UObject;
}

namespace hv::compiler::test {

// The runtime on the game-data tree (its RidAru classes), the package HalvanConversations, and a tree under the
// temporary directory: the base directory HalvanConversations with its audio folder, and System beside it.
class ConImportFixture : public hv::test::MapFixture {
protected:
    void SetUp() override;

    // Runs the line through the asset registry; its messages are kept in `messages`.
    bool run(const std::string& line);
    // Writes the file below the base directory and imports it.
    bool import(const std::string& bytes, const std::string& name = "a.con");

    // A file below the conversations package's audio folder.
    void writeAudio(const std::string& relative, const std::string& bytes) const;

    // The object of that name and class in the package; null when there is none.
    static UObject* find(const std::string& package, const std::string& name, const std::string& ridAruClass);
    // The live objects of the RidAru class in the text package HalvanConText, in global list order.
    static std::vector<UObject*> objectsOf(const std::string& ridAruClass);

    UObject* package = nullptr;
    std::filesystem::path base;
    std::filesystem::path system;
    std::vector<std::string> messages;
};

// A file of the version with the given header values and no conversations, mission numbers and name table
// as given.
ConFile conFileOf(const std::string& audioName, std::vector<int32_t> missions = {});

} // namespace hv::compiler::test
