/*
 * Runs the CONVERSATION IMPORT command: it reads the named file, turns away old versions and then
 * walks the bytes twice. The first walk, in checkConversationFile, has no classes or packages to
 * work with and turns a truncated file or an unknown event type into a message. Only then does
 * importFile look up the classes, find or make the text and audio packages and read the same bytes
 * into objects. Both walks share the header and body readers, which go by the state's `creating`
 * flag. Jumps are linked after the body, and the two packages are saved last.
 */
#include "conversation/ConImport.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"

#include "assets/AssetFiles.h"
#include "assets/CommandParams.h"
#include "assets/meshes/MeshFiles.h"
#include "assets/saving/PackageSaving.h"
#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "extension/UConAudioList.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"

#include <optional>

namespace hv::compiler {

namespace fs = std::filesystem;

namespace {

constexpr size_t versionOffset = 26;

// The position is the event type stored in the file, so the order must not change:
// insertChoiceSpeech, for one, takes type 0 for a speech and type 9 for a jump.
constexpr const char* eventClassNames[lastConEventType + 1] = {
    "ConEventSpeech",     "ConEventChoice",    "ConEventSetFlag",       "ConEventCheckFlag",
    "ConEventCheckObject", "ConEventTransferObject", "ConEventMoveCamera", "ConEventAnimation",
    "ConEventTrade",      "ConEventJump",      "ConEventRandomLabel",   "ConEventTrigger",
    "ConEventAddGoal",    "ConEventAddNote",   "ConEventAddSkillPoints", "ConEventAddCredits",
    "ConEventCheckPersona", "ConEventComment", "ConEventEnd"};

// The classes to create objects of; the name of the first that is missing otherwise.
std::optional<std::string> findImportClasses(ConImportClasses& classes) {
    auto find = [](UClass*& slot, const std::string& path) {
        slot = findClass(path);
        return slot != nullptr;
    };
    struct Entry {
        UClass* ConImportClasses::*slot;
        const char* name;
    };
    const Entry entries[] = {{&ConImportClasses::conversation, "RidAru.Conversation"},
                             {&ConImportClasses::speech, "RidAru.ConSpeech"},
                             {&ConImportClasses::choice, "RidAru.ConChoice"},
                             {&ConImportClasses::flagRef, "RidAru.ConFlagRef"},
                             {&ConImportClasses::missionList, "RidAru.ConversationMissionList"},
                             {&ConImportClasses::conversationList, "RidAru.ConversationList"},
                             {&ConImportClasses::item, "RidAru.ConItem"},
                             {&ConImportClasses::audioList, "RidAru.ConAudioList"},
                             {&ConImportClasses::sound, "Engine.Sound"}};
    for (const Entry& entry : entries)
        if (!find(classes.*entry.slot, entry.name))
            return std::string(entry.name);
    for (size_t type = 0; type <= lastConEventType; ++type)
        if (!find(classes.events[type], std::string("RidAru.") + eventClassNames[type]))
            return "RidAru." + std::string(eventClassNames[type]);
    // Not reported when missing, unlike the classes above: choiceSkill copes with null here and
    // leaves the skill empty.
    classes.classClass = findClass("Class");
    return std::nullopt;
}

// The version at offset 26; bytes past the end count as 0, so a file that ends after its signature is of
// version 0.
int32_t fileVersion(std::string_view bytes) {
    uint32_t version = 0;
    // Goes from the highest byte down, as the file stores the lowest first: the bytes 1B 00 00 00
    // give 27.
    for (size_t i = 4; i-- > 0;) {
        const size_t at = versionOffset + i;
        version = (version << 8) | (at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0u);
    }
    return static_cast<int32_t>(version);
}

// The object of that fixed name and exact class in the package, or a new one.
UObject* findOrMake(UObject* package, const std::string& name, UClass* cls) {
    const Name objectName(name);
    if (UObject* found = findObjectInOuter(package, objectName, cls))
        return found;
    return newObject(cls, package, objectName, ObjectFlags::Asset);
}

// Does the creating walk. It does not catch ConFileTruncated itself, so the check has to come
// first and has to read with the same steps as the walk below.
void importFile(const AssetCommandContext& context, std::string_view bytes, const fs::path& file, int32_t version) {
    if (std::optional<std::string> refused = checkConversationFile(bytes, file)) {
        context.fail(*refused);
        return;
    }
    ConImport state(context, bytes);
    state.creating = true;
    state.version = version;
    if (std::optional<std::string> missing = findImportClasses(state.classes)) {
        context.message("CONIMPORT WARNING: missing class " + *missing);
        return;
    }
    // Moves to offset 30, just past the four version bytes, where the header starts; the check
    // skips the same amount.
    state.reader.skip(versionOffset + 4);
    readConFileHeader(state);

    // The header must be read by now, as the audio package, its list and the saved file all carry
    // the audio name it supplies.
    state.prefix = conPackagePrefix(context.package);
    state.textPackage = findOrCreatePackage(Name(state.prefix + "Text"));
    state.audioPackage = findOrCreatePackage(Name(state.prefix + "Audio" + state.audioName));
    state.audioList = dynamic_cast<extension::UConAudioList*>(
        findOrMake(state.audioPackage, "ConAudioList_" + state.audioName, state.classes.audioList));
    if (!state.audioList) {
        context.message("CONIMPORT WARNING: missing class RidAru.ConAudioList");
        return;
    }
    state.missionList = findOrMake(state.textPackage, "ConMissionList", state.classes.missionList);

    std::string unknownType;
    if (!readConFileBody(state, unknownType))
        return; // the first walk has seen the whole file: not reached
    // Waits for the whole body, as a jump may lead to a conversation that comes later in the file.
    resolveConJumps(state);

    const fs::path system = conBaseParent(context.baseDirectory) / "System";
    saveGeneratedPackages(state, state.textPackage, system / (state.prefix + "Text.q"));
    saveGeneratedPackages(state, state.audioPackage, system / (state.prefix + "Audio" + state.audioName + ".q"));
}

} // namespace

// Gives the message to report, or nothing when the file can be walked to its end. `creating` is
// not set here, so no sounds are imported, and the path serves only for the message.
std::optional<std::string> checkConversationFile(std::string_view bytes, const fs::path& path) {
    const AssetCommandContext nowhere;
    ConImport dry(nowhere, bytes);
    dry.version = fileVersion(bytes);
    std::string unknownType;
    try {
        dry.reader.skip(versionOffset + 4);
        readConFileHeader(dry);
        // The audio name becomes part of a file name under System, where a slash would start
        // another folder.
        if (dry.audioName.find('/') != std::string::npos)
            return "CONIMPORT WARNING: bad audio name " + dry.audioName;
        if (!readConFileBody(dry, unknownType))
            return unknownType;
    } catch (const ConFileTruncated&) {
        return "CONIMPORT WARNING: truncated conversation file " + path.string();
    }
    return std::nullopt;
}

// A false result from savePackage and a filesystem exception end in the same message. Nothing is
// thrown on for either, so a text package that fails to save does not keep the audio package from
// being tried.
void saveGeneratedPackages(ConImport& state, UObject* package, const fs::path& path) {
    std::string error;
    try {
        makeParentFolders(path);
        if (savePackage(package, path, &error))
            return;
    } catch (const fs::filesystem_error& failure) {
        error = failure.what();
    }
    state.context.message("Failed to save " + path.string() + ": " + error);
}

// The result tells whether the command was meant for this function, not whether it worked: false
// only when the line does not start with CONVERSATION, true after each reported failure as well.
bool importConversationCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    if (!takeCommandWord(cursor, "CONVERSATION"))
        return false;
    std::string fileName;
    // The words are taken off the cursor one by one, while FILE= is looked up in the whole line.
    if (!takeCommandWord(cursor, "IMPORT") || !parseStringParam(line, "FILE=", fileName)) {
        context.message("Bad CONVERSATION IMPORT");
        return true;
    }
    const fs::path file = resolveAssetPath(context.baseDirectory, fileName);
    std::string bytes;
    if (!readWholeFile(file, bytes)) {
        context.message("CONIMPORT WARNING: Can't find file '" + file.string() + "' for import");
        return true;
    }
    const int32_t version = fileVersion(bytes);
    if (version < oldestConImportVersion) {
        context.message("CONIMPORT WARNING: Attempt to import obsolete conversation file " + file.string());
        return true;
    }
    importFile(context, bytes, file, version);
    return true;
}

} // namespace hv::compiler
