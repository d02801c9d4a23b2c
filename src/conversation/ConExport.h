#pragma once

// The conversation export: the way back from a compiled conversations package to its .con files. Given the
// line that once imported a file, it rebuilds that file from the RidAru objects the import made, writes it
// below the command's base directory, and writes the recorded speech and choices back out as .mp3 files.
//
// A package may import several files, whose conversations all end up in one text package. The plan cuts
// them back into groups of neighbours that share what a file shares and gives the n-th group to the n-th
// import line; it is worked out once per package and kept until its text package or its conversations go.
//
//     exportConversationCommand   the line, the plan, the file index                (ConExportCommand.cpp)
//     conExportPlan               the cached plan; groupExportConversations          (ConExportPlan.cpp)
//     writeConFile                header, name table, conversations, the file        (ConExportFile.cpp)
//     writeConConversation        one conversation record with its events            (ConExportRecords.cpp)
//     writeConEventBody           the body of one event by its type                  (ConExportEvents.cpp)
//     exportConAudio              an audio file name and the file                    (ConExportAudio.cpp)
//
// Paths come from package data (the scripts' file names, the audio name and the owners and conversation
// names in the audio paths): each must stay below the folder it is joined to, or nothing is written there.
// Chains of objects come from package data too: every walk stops at the first object it meets again.

#include "assets/AssetHandler.h"
#include "conversation/ConFileFormat.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::compiler {

// The version the export writes, with every field that version has.
inline constexpr int32_t conExportVersion = 28;

// How one package's conversations are split over its import lines.
struct ConExportPlan {
    UObject* package = nullptr;
    std::vector<std::string> files;            // FILE= values as the scripts write them
    std::vector<std::vector<UObject*>> groups; // conversations, not owned
    std::unordered_map<const UObject*, std::vector<int32_t>> missionsOf;
    UObject* textPackage = nullptr; // null when the text package did not load
};

// The writer state of one export call.
struct ConExport {
    ConExport(const AssetCommandContext& context, const ConExportPlan& plan) : context(context), plan(plan) {}

    const AssetCommandContext& context;
    const ConExportPlan& plan;
    ConWriter writer; // only its output is used
    std::string audioPackageName;
    std::vector<UObject*> sounds; // by sound id, entries possibly null
    std::filesystem::path audioDirectory;
    std::vector<std::string> names; // the file's name table; a name's position is its id
    std::vector<std::pair<int32_t, int32_t>> speakerCounts; // (name position or -1, lines written)
    int32_t choiceEventCount = 0;
    std::map<std::string, UObject*> writtenAudio; // full path text -> sound written there
    bool ok = true;
};

// The handler's export slot: false for a line that is no conversation import line, names no FILE= or a file
// the package does not import, or when the text package cannot be loaded; otherwise writeConFile's result.
bool exportConversationCommand(const AssetCommandContext& context, const std::string& line);

// The package's plan, from the cache while it is valid, else built anew and cached.
const ConExportPlan& conExportPlan(UObject* package);
// Forgets every cached plan; the object system reset runs it before the objects go.
void clearConExportPlans();
// How many plans the cache holds.
size_t conExportPlanCount();

std::vector<std::vector<UObject*>> groupExportConversations(const std::vector<UObject*>& conversations,
                                                            const ConExportPlan& plan, bool useDataLinkFlag);

// Writes file i of the plan; true when the .con file was written and every audio file was written without
// a conflict or a refused path.
bool writeConFile(ConExport& state, size_t fileIndex);
void addConExportName(ConExport& state, const std::string& text);

void writeConConversation(ConExport& state, UObject* conversation);
void writeConChoiceEvent(ConExport& state, UObject* conversation, UObject* event,
                         const std::vector<UObject*>& choices, const std::vector<std::string>& labels);
void writeConEventBody(ConExport& state, UObject* conversation, UObject* event, uint8_t type);
void exportConFlagRefs(ConExport& state, UObject* first);
void exportConNameRef(ConExport& state, const std::string& text);
void exportConAudio(ConExport& state, const std::string& relativePath, int32_t soundIndex);

// The package of that name with every export of its file loaded; null when it cannot be loaded, a damaged
// file counting as one that is not there.
UObject* loadWholeConPackage(const std::string& name);

// The objects of a chain from `first` along the object property `next`, in order, up to the first object met
// again; `cyclic` is set when the chain closes on itself.
std::vector<UObject*> conObjectChain(UObject* first, const char* next, bool& cyclic);

// A path text with every backslash turned into a slash.
std::string conSlashed(std::string text);
// True for a relative path that names no ".." element: joined to a folder, it stays below it.
bool conPathStaysBelow(const std::string& slashedPath);

} // namespace hv::compiler
