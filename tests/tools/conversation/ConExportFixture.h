#pragma once

#include "ConImportFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class USound;
}

namespace hv::compiler::test {

// Conversation objects made in memory in the text package HalvanConText, as an import leaves them, with the
// text and audio packages registered to empty files: they load, and the objects made here stay the only ones.
class ConExportFixture : public ConImportFixture {
protected:
    void SetUp() override;

    // One script class of the package holding a CONVERSATION IMPORT #exec line per file name, as written.
    void importLines(const std::vector<std::string>& files);
    // Registers an empty package file for the package name.
    void registerEmptyFile(const std::string& packageName);

    static UObject* textPackage();
    // A new object of the RidAru class in the outer (the text package when null), named when a name is given.
    static UObject* make(const char* ridAruClass, UObject* outer = nullptr, const std::string& name = "");
    // A conversation with its name, conName, owner and audio name.
    static UObject* conversation(const std::string& objectName, const std::string& conName, const std::string& owner,
                                 const std::string& audioName = "M1");
    // A new event of the class appended to the conversation's chain, its type set.
    static UObject* append(UObject* conversation, const char* ridAruClass, uint8_t type);
    static UObject* speech(UObject* conversation, const std::string& speaker, const std::string& text,
                           int32_t soundID);
    // A choice appended to the Choice event's list.
    static UObject* choice(UObject* event, const std::string& text, const std::string& label, int32_t soundID);
    // A sound with the bytes appended to the list ConAudioList_<audio name> of HalvanConAudio<audio name>,
    // made with its package's empty file on first use; returns the sound's id.
    int32_t sound(const std::string& audioName, const std::string& bytes);
    // Files the conversation under the mission in the list ConMissionList, as the import does.
    static void addMission(UObject* conversation, int32_t mission);

    // Offers the import line to the registry's export slot; messages are kept in `messages`.
    bool exportFile(const std::string& file);
    std::string written(const std::string& relative) const;
    // The exported file below the base directory read back as a model.
    ConFile readBack(const std::string& relative) const;
};

} // namespace hv::compiler::test
