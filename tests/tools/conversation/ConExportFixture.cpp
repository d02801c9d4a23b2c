/*
 * Builds the object graph of imported conversations in memory, runs the export on it and reads
 * back what was written. Events hang on a conversation as a chain through eventList and nextEvent,
 * choices on their event through ChoiceList and nextChoice, and missions are lists of ConItem
 * nodes. Sounds live in one package per audio name, and their index in its list is the id that
 * speeches and choices carry. A test names its files with importLines, makes the objects, calls
 * exportFile and then looks at the result with written or readBack.
 */
#include "ConExportFixture.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "conversation/ConFileFormat.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UTextBuffer.h"
#include "extension/UConAudioList.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hv::compiler::test {

// An override replaces the base SetUp, so it has to be called here, and first. Only the text
// package is registered now; sound registers each audio package on first use.
void ConExportFixture::SetUp() {
    ConImportFixture::SetUp();
    registerEmptyFile("HalvanConText");
}

void ConExportFixture::importLines(const std::vector<std::string>& files) {
    auto* cls = hv::test::makeObject<UClass>("Talks", package, findClass("Class"));
    auto* text = hv::test::makeObject<UTextBuffer>("ScriptText", cls, findClass("TextBuffer"));
    // The file names go between quotes exactly as given, with their backslashes and letter case
    // kept.
    text->text = "class Talks expands Object;\r\n";
    for (const std::string& file : files)
        text->text += "#exec CONVERSATION IMPORT FILE=\"" + file + "\"\r\n";
    cls->scriptText = text;
}

void ConExportFixture::registerEmptyFile(const std::string& packageName) {
    const std::filesystem::path path = dir.path() / "empty" / (packageName + ".q");
    // Creates the folder for the first package and does nothing for later ones.
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    // The package saved under every name is the same one, to which this fixture adds no objects.
    // Failure throws, because an ASSERT would only leave this function and let the caller go on.
    if (!savePackage(findOrCreatePackage(Name("ConExportNothing")), path, &error))
        throw std::runtime_error(error);
    setPackageFile(Name(packageName), path);
}

UObject* ConExportFixture::textPackage() {
    return findOrCreatePackage(Name("HalvanConText"));
}

UObject* ConExportFixture::make(const char* ridAruClassName, UObject* outer, const std::string& name) {
    UClass* cls = ridAruClass(ridAruClassName);
    // Catches a misspelt class name at the call that made it.
    if (!cls)
        throw std::logic_error(std::string("no class RidAru.") + ridAruClassName);
    UObject* object = newObject(cls, outer ? outer : textPackage(), name.empty() ? Name() : Name(name), 4);
    // The object has no counterpart in the package's file, so it is marked as loaded by hand.
    object->loaded = 1;
    return object;
}

UObject* ConExportFixture::conversation(const std::string& objectName, const std::string& conName,
                                        const std::string& owner, const std::string& audioName) {
    UObject* made = make("Conversation", nullptr, objectName);
    setNameProperty(made, "conName", conName);
    setTextProperty(made, "conOwnerName", owner);
    setTextProperty(made, "audioPackageName", audioName);
    return made;
}

UObject* ConExportFixture::append(UObject* conversation, const char* ridAruClassName, uint8_t type) {
    UObject* event = make(ridAruClassName);
    setByteProperty(event, "eventType", type);
    setObjectProperty(event, "Conversation", conversation);
    UObject* last = nullptr;
    // Walks to the end of the chain, so events stand in the order of the append calls.
    for (UObject* at = getObjectProperty(conversation, "eventList"); at; at = getObjectProperty(at, "nextEvent"))
        last = at;
    // The first event goes into the conversation's eventList, each later one into the nextEvent of
    // the one before.
    setObjectProperty(last ? last : conversation, last ? "nextEvent" : "eventList", event);
    return event;
}

UObject* ConExportFixture::speech(UObject* conversation, const std::string& speaker, const std::string& text,
                                  int32_t soundID) {
    UObject* event = append(conversation, "ConEventSpeech", 0);
    setTextProperty(event, "speakerName", speaker);
    // Text and sound id belong to a separate ConSpeech object; the event holds only the speaker
    // and a reference to it.
    UObject* line = make("ConSpeech");
    setTextProperty(line, "Speech", text);
    setIntProperty(line, "soundID", soundID);
    setObjectProperty(event, "ConSpeech", line);
    return event;
}

UObject* ConExportFixture::choice(UObject* event, const std::string& text, const std::string& label, int32_t soundID) {
    UObject* made = make("ConChoice");
    setTextProperty(made, "choiceText", text);
    setTextProperty(made, "choiceLabel", label);
    setIntProperty(made, "soundID", soundID);
    UObject* last = nullptr;
    for (UObject* at = getObjectProperty(event, "ChoiceList"); at; at = getObjectProperty(at, "nextChoice"))
        last = at;
    // Links as append does, but from the Choice event, so that event must be passed here and not
    // the conversation.
    setObjectProperty(last ? last : event, last ? "nextChoice" : "ChoiceList", made);
    return made;
}

int32_t ConExportFixture::sound(const std::string& audioName, const std::string& bytes) {
    const std::string packageName = "HalvanConAudio" + audioName;
    UObject* audio = findOrCreatePackage(Name(packageName));
    UClass* listClass = ridAruClass("ConAudioList");
    auto* list = dynamic_cast<extension::UConAudioList*>(
        findObjectInOuter(audio, Name("ConAudioList_" + audioName), listClass));
    // The lookup gives null on the first call for an audio name, and dynamic_cast passes null
    // through. Later calls find the list and add to it.
    if (!list) {
        registerEmptyFile(packageName);
        list = dynamic_cast<extension::UConAudioList*>(make("ConAudioList", audio, "ConAudioList_" + audioName));
    }
    // Taken before the sound is added, so the id equals its index: the first sound for M1 is
    // ConAudioM1_0 with id 0, the next has id 1.
    const auto id = static_cast<int32_t>(list->entries.size());
    auto* made = dynamic_cast<USound*>(
        newObject(findClass("Engine.Sound"), audio, Name("ConAudio" + audioName + "_" + std::to_string(id)), 0x80004));
    made->loaded = 1;
    made->format = Name("mp3");
    made->data.assign(bytes.begin(), bytes.end());
    list->entries.push_back(made);
    return id;
}

void ConExportFixture::addMission(UObject* conversation, int32_t mission) {
    UObject* list = findObjectInOuter(textPackage(), Name("ConMissionList"), ridAruClass("ConversationMissionList"));
    if (!list)
        list = make("ConversationMissionList", nullptr, "ConMissionList");
    UObject* missionObject = nullptr;
    // Stops at the first list with this mission number, so two conversations filed under mission 4
    // share one ConversationList.
    for (UObject* item = getObjectProperty(list, "missions"); item && !missionObject;
         item = getObjectProperty(item, "Next"))
        if (getIntProperty(getObjectProperty(item, "ConObject"), "missionNumber") == mission)
            missionObject = getObjectProperty(item, "ConObject");
    // Puts the new item at the head, so filing A and then B leaves B first, the reverse of append.
    // The old head has to be read into Next before the owner's property is overwritten.
    auto push = [](UObject* owner, const char* property, UObject* listed) {
        UObject* item = make("ConItem");
        setObjectProperty(item, "Next", getObjectProperty(owner, property));
        setObjectProperty(item, "ConObject", listed);
        setObjectProperty(owner, property, item);
    };
    if (!missionObject) {
        missionObject = make("ConversationList");
        setIntProperty(missionObject, "missionNumber", mission);
        push(list, "missions", missionObject);
    }
    push(missionObject, "conversations", conversation);
}

bool ConExportFixture::exportFile(const std::string& file) {
    const AssetCommandContext context{package, base, [this](const std::string& text) { messages.push_back(text); }};
    // The command is the text that importLines writes after "#exec ".
    return dispatchAssetExport(context, "CONVERSATION IMPORT FILE=\"" + file + "\"");
}

std::string ConExportFixture::written(const std::string& relative) const {
    return hv::test::readFile(base / relative);
}

ConFile ConExportFixture::readBack(const std::string& relative) const {
    ConFile file;
    std::string error;
    // The function returns a value, which rules out ASSERT_TRUE. After a failed read the test goes
    // on with whatever the reader left in the model.
    EXPECT_TRUE(readConFileModel(written(relative), file, &error)) << error;
    return file;
}

} // namespace hv::compiler::test
