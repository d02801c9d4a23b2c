// What an import saves loads back in a process of its own with the same properties and native lists.
#include "ConImportFixture.h"

#include "assets/AssetHandler.h"
#include "conversation/ConFileFormat.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hv::compiler::test {
namespace {

namespace fs = std::filesystem;

// Carries the parent's test directory to the child process. Where it is unset, as in a normal run,
// the child test skips itself.
constexpr const char* childVariable = "HV_CON_RELOAD_DIR";

// Every live object of the package, by name: its class, its script properties in their text form and its
// native lists. Flags other than 0x80004 are the loader's and are left out.
std::string describePackage(const char* packageName) {
    UObject* package = findOrCreatePackage(Name(packageName));
    std::vector<UObject*> objects;
    for (UObject* object : allObjects())
        if (object && !object->pendingKill && object->outer == package)
            objects.push_back(object);
    // The two processes may hold their objects in different orders, and the descriptions are
    // compared as plain text, so the order must depend on names alone.
    std::sort(objects.begin(), objects.end(),
              [](const UObject* a, const UObject* b) { return a->name.str() < b->name.str(); });
    std::ostringstream out;
    for (UObject* object : objects) {
        out << object->objectClass->name.str() << ' ' << object->name.str() << ' ' << (object->objectFlags & 0x80004)
            << '\n';
        for (const UProperty* property : object->objectClass->properties) {
            // Name, class and masked flags are already on the heading line, and the outer is what
            // selected the object. The raw ObjectFlags would bring back the loader's bits that the
            // mask removed.
            if (property->name == Name("Name") || property->name == Name("Class") || property->name == Name("Outer") ||
                property->name == Name("ObjectFlags") || property->name == Name("ObjectInternal"))
                continue;
            const uint8_t* value = object->propertyValue(property->name);
            if (value)
                out << "  " << property->name.str() << '=' << property->exportText(value) << '\n';
        }
        if (auto* list = dynamic_cast<extension::UConAudioList*>(object))
            for (UObject* entry : list->entries)
                out << "  entry " << (entry ? entry->name.str() : "None") << '\n';
        // The quotes make an empty label visible; reloadFile stores one.
        if (auto* random = dynamic_cast<extension::UConEventRandomLabel*>(object))
            for (const std::string& label : random->labels)
                out << "  label '" << label << "'\n";
        if (auto* sound = dynamic_cast<USound*>(object))
            out << "  sound " << sound->format.str() << ' ' << std::string(sound->data.begin(), sound->data.end()) << '\n';
    }
    return out.str();
}

std::string describeBoth() {
    return describePackage("HalvanConText") + describePackage("HalvanConAudioM1");
}

// Yields an empty string when the file cannot be opened, so a missing result shows up as a
// difference in the comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Holds what a save could lose: two spoken lines, a choice with its own sound, an empty random
// label, a flag with an expiration, and a jump whose conID 2 is this same conversation.
ConFile reloadFile() {
    ConFile file = conFileOf("M1", {3});
    ConConversation c;
    c.conversationID = 2;
    c.conName = "Talk";
    c.conOwnerName = "Guard";
    ConEvent line;
    line.speakerName = "Guard";
    line.speech = "Halt.";
    ConEvent second = line;
    second.speech = "Again.";
    ConEvent choice;
    choice.eventType = static_cast<int32_t>(ConEventType::Choice);
    choice.choices = {ConChoice{.choiceText = "Yes", .choiceLabel = "Y"}};
    ConEvent random;
    random.eventType = static_cast<int32_t>(ConEventType::RandomLabel);
    random.labels = {"", "B"};
    ConEvent jump;
    jump.eventType = static_cast<int32_t>(ConEventType::Jump);
    jump.conID = 2;
    c.events = {line, second, choice, random, jump};
    c.flagRefList = {{.flagName = "Met", .value = true, .expiration = 4}};
    file.conversations = {c};
    return file;
}

class ConImportReload : public ConImportFixture {};

TEST_F(ConImportReload, SavedPackagesLoadBackEqualInAFreshProcess) {
    // The second line's sound is missing: the list holds the first and the choice's.
    writeAudio("Audio/M1/Guard/Talk/Guard01.mp3", "halt");
    writeAudio("Audio/M1/Guard/Talk/Choice01a.mp3", "yes");
    // The answer is false because of the missing sound, yet the packages are saved all the same,
    // and the child depends on that.
    ASSERT_FALSE(import(writeConFileModel(reloadFile())));
    const std::string expected = describeBoth();
    // Makes sure the choice's sound is really in the list. Without this, an import that dropped it
    // would still compare equal in both processes.
    ASSERT_NE(expected.find("entry ConAudioM1_1"), std::string::npos) << expected;

    const std::string base = dir.path().string();
    // Starts this same test binary again, found through Linux's /proc, with the variable set and
    // only the child's tests selected. The quotes keep paths with spaces whole, and the log is
    // shown if the child fails.
    const std::string command = std::string(childVariable) + "='" + base + "' '" +
                                fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=ConImportReloadChild.* > '" + base + "/child.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path() / "child.log");
    // A child that skipped its test would also exit with 0; only the text it writes proves that it
    // loaded the packages.
    EXPECT_EQ(readFile(dir.path() / "loaded.txt"), expected);
}

// A fixture name of its own lets the filter pick the child alone. If the filter matched the parent
// test as well, each process would start another.
class ConImportReloadChild : public ConImportFixture {};

TEST_F(ConImportReloadChild, DescribesWhatTheParentSaved) {
    const char* parentDir = std::getenv(childVariable);
    if (!parentDir)
        GTEST_SKIP() << "started by ConImportReload.SavedPackagesLoadBackEqualInAFreshProcess";
    const fs::path systemDir = fs::path(parentDir) / "System";
    // Both packages need their objects loaded before describeBoth runs, since it sees only live
    // objects. A missing one would simply be absent from the text.
    for (const char* name : {"HalvanConText", "HalvanConAudioM1"}) {
        ASSERT_NE(loadPackageFile(Name(name), systemDir / (std::string(name) + ".q"), false), nullptr) << name;
        loadPackageObjects(findOrCreatePackage(Name(name)));
    }
    std::ofstream(fs::path(parentDir) / "loaded.txt") << describeBoth();
}

} // namespace
} // namespace hv::compiler::test
