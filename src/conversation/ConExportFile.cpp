// One exported .con file: its conversations, sounds and audio folder, the name table, the header, and the
// file itself.
#include "conversation/ConExport.h"
#include "conversation/ConImport.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"

#include "core/FileReplace.h"
#include "core/UObject.h"
#include "extension/UConAudioList.h"

#include <algorithm>
#include <system_error>

namespace hv::compiler {

namespace fs = std::filesystem;

namespace {

// Groups beyond the files all go to the last file; files beyond the groups get none.
std::vector<UObject*> fileConversations(const ConExportPlan& plan, size_t fileIndex) {
    // With five groups and three files, files 0 and 1 get groups 0 and 1, and file 2 gets groups
    // 2, 3 and 4. With two groups and three files, file 2 gets nothing.
    std::vector<UObject*> conversations;
    const size_t groupCount = plan.groups.size();
    const size_t fileCount = plan.files.size();
    if (fileIndex < groupCount)
        conversations = plan.groups[fileIndex];
    // The surplus starts at the group numbered fileCount and is added behind the last file's own
    // group, which keeps the conversations in the plan's order.
    if (fileIndex + 1 == fileCount)
        for (size_t group = fileCount; group < groupCount; ++group)
            conversations.insert(conversations.end(), plan.groups[group].begin(), plan.groups[group].end());
    return conversations;
}

// The entries of the audio package's list; none when the package or its list is missing or damaged.
std::vector<UObject*> audioListEntries(const std::string& packageName, const std::string& audioName) {
    UObject* package = loadWholeConPackage(packageName);
    const UClass* cls = ridAruClass("ConAudioList");
    UObject* list = package && cls ? findObjectInOuter(package, Name("ConAudioList_" + audioName), cls) : nullptr;
    // A missing package, class or list leaves a null pointer, and the cast of null is null, so
    // these cases all end in the empty list. Every sound index is then out of range in
    // exportConAudio, which writes the names but no audio files. The entries keep their order
    // because a sound id is a position in them.
    if (const auto* audioList = dynamic_cast<const extension::UConAudioList*>(list))
        return audioList->entries;
    return {};
}

// Collects names in order of first use: each conversation's owner, then the names in its events.
// It has to finish before the header is written, since the table goes out there and a name's
// position is its id.
void gatherNames(ConExport& state, const std::vector<UObject*>& conversations) {
    for (UObject* conversation : conversations) {
        addConExportName(state, getTextProperty(conversation, "conOwnerName"));
        bool cyclic = false; // the records stop at the same object and clear ok there
        for (UObject* event : conObjectChain(getObjectProperty(conversation, "eventList"), "nextEvent", cyclic)) {
            const char* pair[2] = {nullptr, nullptr};
            // Lists the properties whose names go into the table, by event type. A type whose
            // record gains a name reference needs its property here as well, or the name may have
            // no id.
            switch (getByteProperty(event, "eventType")) {
            case 0:
                pair[0] = "speakerName";
                pair[1] = "speakingToName";
                break;
            case 5:
                pair[0] = "fromName";
                pair[1] = "toName";
                break;
            case 7:
            case 8:
                pair[0] = "eventOwnerName";
                break;
            default:
                break;
            }
            for (const char* property : pair)
                if (property)
                    addConExportName(state, getTextProperty(event, property));
        }
    }
}

void writeHeader(ConExport& state, const std::vector<UObject*>& conversations) {
    ConWriter& out = state.writer;
    out.out.append(conSignature);
    out.out.push_back('\x1A');
    writeConInt(out, conExportVersion);
    writeConRaw8(out, {});
    writeConString(out, {});
    writeConRaw8(out, {});
    writeConString(out, {});
    writeConString(out, state.audioPackageName);
    writeConString(out, {}); // notes
    // The first conversation's missions stand for the whole file, because conversations are
    // grouped only when their missions are equal. When the last file takes surplus groups, the
    // first conversation still decides. The empty check protects the call to front.
    const auto found = conversations.empty() ? state.plan.missionsOf.end()
                                             : state.plan.missionsOf.find(conversations.front());
    if (found == state.plan.missionsOf.end()) {
        writeConInt(out, 0);
    } else {
        writeConInt(out, static_cast<int32_t>(found->second.size()));
        for (int32_t mission : found->second)
            writeConInt(out, mission);
    }

    // The table is built in a writer of its own because its size in bytes is written ahead of it.
    ConWriter block;
    writeConInt(block, static_cast<int32_t>(state.names.size()));
    for (size_t position = 0; position < state.names.size(); ++position) {
        writeConInt(block, static_cast<int32_t>(position));
        writeConString(block, state.names[position]);
    }
    writeConInt(out, static_cast<int32_t>(block.out.size()));
    out.out += block.out;
    writeConInt(out, 0);
}

} // namespace

std::string conSlashed(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Judges the text alone, without looking at the disk. It expects slashes, since where a backslash
// is no separator a\..\b would be a single element and pass. Only a whole element counts: a/../b
// is refused, a..b is accepted. The root check also catches paths that have a root without being
// absolute.
bool conPathStaysBelow(const std::string& slashedPath) {
    const fs::path path(slashedPath);
    if (path.is_absolute() || path.has_root_path())
        return false;
    return std::none_of(path.begin(), path.end(), [](const fs::path& element) { return element == ".."; });
}

// Names are only appended, never moved, so a position once given stays valid. The comparison is
// exact, so two spellings that differ in case get two entries; empty text gets none.
void addConExportName(ConExport& state, const std::string& text) {
    if (!text.empty() && std::find(state.names.begin(), state.names.end(), text) == state.names.end())
        state.names.push_back(text);
}

// The file index must be below the number of the plan's files. The audio package name comes first,
// since the sounds, the audio folder and the header need it; then the names, the header and the
// records. The .con file is written last, so audio files may already exist when this returns
// false.
bool writeConFile(ConExport& state, size_t fileIndex) {
    const ConExportPlan& plan = state.plan;
    const std::string fileName = conSlashed(plan.files[fileIndex]);
    if (!conPathStaysBelow(fileName))
        return false;
    // A mismatch only warns; fileConversations still assigns every group when there are too many.
    if (plan.groups.size() != plan.files.size())
        state.context.message("Warning: cannot split " + std::to_string(plan.groups.size()) +
                              " conversation groups over " + std::to_string(plan.files.size()) +
                              " conversation files");
    const std::vector<UObject*> conversations = fileConversations(plan, fileIndex);
    if (!conversations.empty())
        state.audioPackageName = getTextProperty(conversations.front(), "audioPackageName");

    const std::string audioPackage = conPackagePrefix(plan.package) + "Audio" + state.audioPackageName;
    state.sounds = audioListEntries(audioPackage, state.audioPackageName);
    // The folder is only put together here; exportConAudio checks the audio name in it and creates
    // the folders once there is a sound to write.
    state.audioDirectory = conBaseParent(state.context.baseDirectory) /
                           conAudioPackageName(audioPackage, state.audioPackageName) / "Audio" /
                           state.audioPackageName;

    gatherNames(state, conversations);
    writeHeader(state, conversations);
    writeConInt(state.writer, static_cast<int32_t>(conversations.size()));
    for (UObject* conversation : conversations)
        writeConConversation(state, conversation);

    const fs::path target = conSlashed((state.context.baseDirectory / fileName).string());
    // The error code keeps create_directories from throwing, so a folder that cannot be made ends
    // in a false result.
    std::error_code failed;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), failed);
    if (failed || !replaceFile(target, state.writer.out))
        return false;
    // An audio conflict or a refused audio path makes the result false although the .con file is
    // already in place.
    return state.ok;
}

} // namespace hv::compiler
