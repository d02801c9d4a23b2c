// CONVERSATION IMPORT of a file with 5,000 speech lines, each with its recorded sound, beside about 200,000
// other objects: every sound is looked up by name in the audio package (findObjectInOuter through the name
// index), so the lookups must not walk the whole object list. The set-up checks that the index answers as a
// walk over the list does.
#include "assets/AssetHandler.h"
#include "conversation/ConFileFormat.h"
#include "conversation/ConObjectNames.h"
#include "extension/RidAruFactories.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace hv;

// Keep this a multiple of speakers: the set-up writes lineCount / speakers recordings for each
// speaker, here 100, and a remainder would leave some lines without a sound.
constexpr int lineCount = 5000;
constexpr int speakers = 50;
constexpr int fillerPackages = 200;
constexpr int objectsPerPackage = 1000;

compiler::ConFile speechFile() {
    compiler::ConFile file;
    file.audioPackageName = "Bench";
    file.missions = {1};
    compiler::ConConversation& talk = file.conversations.emplace_back();
    talk.conName = "Talk";
    talk.conOwnerName = "Owner";
    for (int i = 0; i < lineCount; ++i) {
        compiler::ConEvent& line = talk.events.emplace_back();
        line.speakerName = "Speaker" + std::to_string(i % speakers);
        line.speech = "Line " + std::to_string(i);
    }
    return file;
}

// The first live object in list order, by walking the list.
UObject* walkFor(const UObject* outer, Name name, const UClass* cls) {
    // Empty slots and objects pending kill are passed over. The class must be exactly cls, so an
    // object of a child class does not match.
    for (UObject* object : allObjects())
        if (object && !object->pendingKill && object->outer == outer && object->name == name &&
            object->objectClass == cls)
            return object;
    return nullptr;
}

void BM_ConImportSpeechLines(benchmark::State& state) {
    test::buildScriptClasses({"RidAru"});
    // Stands in when the script classes bring no Sound, as the check after the loop looks that
    // class up by name.
    if (!findClass("Engine.Sound"))
        test::ClassBuilder("Sound", test::scriptClass("Object"), test::package("Engine")).build();
    registerEngineResources();
    extension::registerRidAruFactories();
    for (int p = 0; p < fillerPackages; ++p) {
        UObject* package = test::package("Filler" + std::to_string(p));
        // The fillers use the same naming pattern as the sounds checked below: ConAudioBench_0
        // exists in all 200 filler packages, so a lookup by name must still tell the outers apart.
        for (int i = 0; i < objectsPerPackage; ++i)
            test::makeObject("ConAudioBench_" + std::to_string(i), package);
    }

    // mkdtemp overwrites the X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "hv-con-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const fs::path root(pattern);
    const fs::path base = root / "HalvanConversations";
    for (int s = 0; s < speakers; ++s) {
        const fs::path folder = base / "Audio" / "Bench" / "Owner" / "Talk";
        fs::create_directories(folder);
        for (int n = 1; n <= lineCount / speakers; ++n) {
            char number[16];
            // Pads to at least two digits, so 1 gives Speaker001.mp3 for speaker 0, while 100
            // keeps its three.
            std::snprintf(number, sizeof number, "%02d", n);
            std::ofstream(folder / ("Speaker" + std::to_string(s) + number + ".mp3"), std::ios::binary) << "sound";
        }
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the import reads it.
    std::ofstream(base / "talk.con", std::ios::binary) << compiler::writeConFileModel(speechFile());
    UObject* package = findOrCreatePackage(Name("HalvanConversations"));

    std::vector<std::string> messages;
    for (auto _ : state) {
        // Cleared so that a failure reports the first message of its own run.
        messages.clear();
        if (!compiler::runAssetCommand(package, base, "CONVERSATION IMPORT FILE=talk.con", messages)) {
            state.SkipWithError(messages.empty() ? "import failed" : messages.front().c_str());
            break;
        }
    }

    UObject* audio = findOrCreatePackage(Name("HalvanConAudioBench"));
    UClass* sound = findClass("Engine.Sound");
    // Takes the first, a middle and the last line, then a number one past the last. Two null
    // answers count as agreement.
    for (int id : {0, lineCount / 2, lineCount - 1, lineCount}) {
        const Name name("ConAudioBench_" + std::to_string(id));
        if (compiler::findObjectInOuter(audio, name, sound) != walkFor(audio, name, sound))
            state.SkipWithError("the name index answers differently from a walk over the list");
    }
    // A failed import leaves the loop by break and not by return, so the temporary tree is removed
    // in that case too.
    fs::remove_all(root);
    state.counters["objects"] = static_cast<double>(allObjects().size());
}
BENCHMARK(BM_ConImportSpeechLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
