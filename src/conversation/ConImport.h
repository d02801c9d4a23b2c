#pragma once

// CONVERSATION IMPORT: a conversation file read straight into objects of the RidAru script classes, in two
// packages beside the command's package (its text, and the audio of the file's audio name), with each
// recorded speech and choice brought in as a sound.
//
// The file is walked twice by the same code. The first walk creates nothing: it only proves that every field
// lies inside the file and every event type is known. Only then the second walk creates the objects, so a
// damaged file leaves no half-built conversations behind and no package is saved for it.
//
//     importConversationCommand   the command: the line, the file, the version, the two walks, the saves
//     readConFileHeader           the header fields up to the mission numbers       (ConImportWalk.cpp)
//     readConFileBody             the conversations, each with importConversation   (ConImportWalk.cpp)
//     importConEvent              the fields of one event by its type               (ConImportEvents.cpp)
//     rewriteChoicesAsSpeech      player lines and jumps for choices shown as speech (ConImportChoices.cpp)
//     enterMissionLists, resolveConJumps                                             (ConImportLists.cpp)
//     importSpeechAudio           one recorded line as a sound of the audio package  (ConImportAudio.cpp)

#include "assets/AssetHandler.h"
#include "conversation/ConImportReader.h"
#include "core/Name.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv {
class UClass;
class UObject;
class USound;
} // namespace hv

namespace hv::extension {
class UConAudioList;
} // namespace hv::extension

namespace hv::compiler {

// The version of the oldest file the import reads.
inline constexpr int32_t oldestConImportVersion = 26;
// The last event type code; the import uses the low byte of a stored type.
inline constexpr uint8_t lastConEventType = 18;

// The classes an import creates objects of, looked up once.
struct ConImportClasses {
    UClass* conversation = nullptr;
    std::array<UClass*, lastConEventType + 1> events{}; // by event type code
    UClass* speech = nullptr;
    UClass* choice = nullptr;
    UClass* flagRef = nullptr;
    UClass* missionList = nullptr;
    UClass* conversationList = nullptr;
    UClass* item = nullptr;
    UClass* audioList = nullptr;
    UClass* sound = nullptr;
    UClass* classClass = nullptr; // what a choice's skill is looked up as
};

// The state of one import command.
struct ConImport {
    ConImport(const AssetCommandContext& context, std::string_view bytes) : context(context), reader(bytes) {}

    const AssetCommandContext& context;
    ConImportReader reader;
    // The first walk leaves every object null: property writes to null objects are dropped, and nothing is
    // looked up on disk or reported.
    bool creating = false;
    int32_t version = 0;
    std::string audioName;
    std::vector<int32_t> missions;

    ConImportClasses classes;
    std::string prefix;
    UObject* textPackage = nullptr;
    UObject* audioPackage = nullptr;
    UObject* missionList = nullptr;
    extension::UConAudioList* audioList = nullptr;

    UObject* conversation = nullptr;
    std::vector<std::pair<int32_t, UObject*>> conversations; // (conversationID, conversation) read order
    std::vector<std::pair<int32_t, UObject*>> jumps;         // (conID, Jump event) read order
    std::vector<std::pair<int32_t, int32_t>> speakerCounts;  // (speaker id, lines) in order of first use
    int32_t speakerId = 0;
    std::string speakerName;      // the last speaker seen; carries across conversations
    std::string lastOtherSpeaker; // the last speaker seen who is not the player; carries across too
    int32_t choiceEventCount = 0;
    int32_t choiceSpeechLabelCount = 0;

    // A new object of the class in the text package, generated name, flags 4; null in the first walk.
    UObject* make(UClass* cls);
};

// The asset command; true for every CONVERSATION line, whatever then happens.
bool importConversationCommand(const AssetCommandContext& context, const std::string& line);

// Header and body of the file from the import's reader (at offset 26). Both throw ConFileTruncated; the body
// reports an unknown event type as that warning text through `unknownType` and stops.
void readConFileHeader(ConImport& state);
[[nodiscard]] bool readConFileBody(ConImport& state, std::string& unknownType);
// Reads one conversation into state.conversation; false at an unknown event type, its warning in `unknownType`.
[[nodiscard]] bool importConversation(ConImport& state, std::string& unknownType);
void importConEvent(ConImport& state, UObject* event, uint8_t type);
// A flag reference list; its first entry, null when it is empty (and always in the first walk).
UObject* importFlagRefs(ConImport& state);
// An int32 id; for a negative id nothing more and the text property is left alone, otherwise a string
// follows and becomes the property's value. Returns the id.
int32_t readConName(ConImport& state, UObject* object, const char* property);

void rewriteChoicesAsSpeech(ConImport& state);
void enterMissionLists(ConImport& state);
void resolveConJumps(ConImport& state);

// "<owner>\<conversation>\" of the current conversation, the name of a conversation of None giving "".
std::string conSpeechAudioDirectory(const ConImport& state);
// The sound id of the recorded line with that relative name (backslashes, no extension), -1 with a message
// when its file is missing, empty, or named outside the audio tree.
int32_t importSpeechAudio(ConImport& state, const std::string& relativeName);

// Every byte of a regular file; false for anything else, or when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

// Saves one generated package, its folder made first; a failure is reported as "Failed to save".
void saveGeneratedPackages(ConImport& state, UObject* package, const std::filesystem::path& path);

// The walk that creates nothing over a whole file: the warning that refuses it (truncated, an unknown event
// type, an audio name with a slash), or nothing when it may be imported. `path` names it in the warning.
std::optional<std::string> checkConversationFile(std::string_view bytes, const std::filesystem::path& path);

// The parent of the command's base directory, where the audio tree and the System folder are; a trailing
// separator does not count as an element.
std::filesystem::path conBaseParent(const std::filesystem::path& base);

// The native data of audio lists and random labels; false for any other object.
bool writeConversationData(PackageWriter& writer, UObject* object, Writer& out);

// The FILE= values of the CONVERSATION IMPORT #exec lines in the scripts of the package's classes.
std::vector<std::string> conversationImportLines(const UObject* package);

} // namespace hv::compiler
