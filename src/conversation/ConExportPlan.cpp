// The export plan of a package: its import lines, its conversations in order, their missions and the groups
// they fall into; cached per package object.
#include "conversation/ConExport.h"
#include "conversation/ConImport.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"

#include "core/UObject.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/startup/LayerResets.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace hv::compiler {

namespace {

// A static inside the function is built on first use, whatever the order in which other statics
// start. The map type matters too: adding a plan leaves references to the others valid, and
// conExportPlan hands such references out.
std::unordered_map<const UObject*, ConExportPlan>& planCache() {
    static std::unordered_map<const UObject*, ConExportPlan> plans;
    return plans;
}

// A plan names objects: the reset empties the cache before they are freed. The conversation files are
// linked whole, so the reset is added in every program that has them.
const bool conExportResetAdded = (addLayerReset(UpperLayer::Tools, &clearConExportPlans), true);

bool isValid(const ConExportPlan& plan) {
    // The package comes first: the plan's conversations are looked at only while the text package
    // is still the object the plan was built from. With no linker for it the plan counts as
    // invalid, so a failed load is tried again on the next request.
    const Linker* linker = findLinker(Name(conPackagePrefix(plan.package) + "Text"));
    if (!linker || linker->packageObject != plan.textPackage)
        return false;
    for (const std::vector<UObject*>& group : plan.groups)
        for (const UObject* conversation : group)
            if (conversation->pendingKill)
                return false;
    return true;
}

// Picks live objects of exactly this class, not of derived ones, out of all loaded objects, so the
// text package must be loaded whole beforehand. The order of the result matters, because grouping
// compares neighbours only; the stable sort leaves equal names in the order they were found.
std::vector<UObject*> orderedConversations(const UObject* textPackage) {
    const UClass* cls = ridAruClass("Conversation");
    std::vector<UObject*> conversations;
    if (!cls)
        return conversations;
    for (UObject* object : allObjects())
        if (object && !object->pendingKill && object->objectClass == cls && object->outermost() == textPackage)
            conversations.push_back(object);
    std::stable_sort(conversations.begin(), conversations.end(), naturalNameLess);
    return conversations;
}

// Each conversation's missions: the pairs (number of its item's name, mission number) sorted, then their
// mission numbers. The lists come from a file, so each walk stops where it meets an item again.
void gatherMissions(ConExportPlan& plan) {
    const UClass* cls = ridAruClass("ConversationMissionList");
    UObject* list = cls ? findObjectInOuter(plan.textPackage, Name("ConMissionList"), cls) : nullptr;
    // Without the list missionsOf stays empty: all conversations then count as having equal
    // missions, and the headers write a mission count of 0.
    if (!list)
        return;
    // A conversation can be listed under several missions, and the walk meets them in mission
    // order, so the pairs are kept until all lists are read.
    std::unordered_map<const UObject*, std::vector<std::pair<uint64_t, int32_t>>> pairs;
    bool cyclic = false;
    for (UObject* missionItem : conObjectChain(getObjectProperty(list, "missions"), "Next", cyclic)) {
        const UObject* mission = getObjectProperty(missionItem, "ConObject");
        if (!mission)
            continue;
        const int32_t number = getIntProperty(mission, "missionNumber");
        for (UObject* item : conObjectChain(getObjectProperty(mission, "conversations"), "Next", cyclic))
            if (const UObject* conversation = getObjectProperty(item, "ConObject"))
                pairs[conversation].emplace_back(naturalNameKey(item->name.isNone() ? "" : item->name.str()),
                                                 number);
    }
    for (auto& [conversation, entries] : pairs) {
        // Sorts by the item's key first and by mission number only between equal keys. Items with
        // keys 7 and 3 for missions 2 and 5 give the missions 5, 2.
        std::sort(entries.begin(), entries.end());
        std::vector<int32_t>& numbers = plan.missionsOf[conversation];
        for (const auto& entry : entries)
            numbers.push_back(entry.second);
    }
}

ConExportPlan buildPlan(UObject* package) {
    ConExportPlan plan;
    plan.package = package;
    plan.files = conversationImportLines(package);
    plan.textPackage = loadWholeConPackage(conPackagePrefix(package) + "Text");
    // The plan keeps its files but has no groups, which exportConversationCommand answers with
    // false.
    if (!plan.textPackage)
        return plan;
    const std::vector<UObject*> conversations = orderedConversations(plan.textPackage);
    // Has to come before the grouping, which compares the missions gathered here.
    gatherMissions(plan);
    plan.groups = groupExportConversations(conversations, plan, true);
    // Ignoring the data link flag can only join groups, never split them. Three conversations
    // alike but for flags off, on, on make two groups, which suits two import lines; for a single
    // line the second pass makes one group. Its result is kept even if the counts still differ,
    // and writeConFile then warns.
    if (plan.groups.size() != plan.files.size())
        plan.groups = groupExportConversations(conversations, plan, false);
    return plan;
}

// A conversation without an entry gets one shared empty list, so the returned reference outlives
// the call and the plan is not changed by a lookup.
const std::vector<int32_t>& missionsOf(const ConExportPlan& plan, const UObject* conversation) {
    static const std::vector<int32_t> none;
    const auto found = plan.missionsOf.find(conversation);
    return found == plan.missionsOf.end() ? none : found->second;
}

} // namespace

UObject* loadWholeConPackage(const std::string& name) {
    try {
        Linker* linker = loadPackage(Name(name));
        if (!linker || !linker->packageObject)
            return nullptr;
        // Later steps search only among objects that already exist, so the exports have to be
        // loaded here and not on demand.
        loadPackageObjects(linker->packageObject);
        return linker->packageObject;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Each object is recorded before its successor is read, so a chain A, B, C that leads back to B
// yields A, B, C and sets cyclic. The flag is never cleared here: a caller starts it at false and
// may share it over several chains. A null first object gives an empty chain.
std::vector<UObject*> conObjectChain(UObject* first, const char* next, bool& cyclic) {
    std::vector<UObject*> chain;
    std::unordered_set<const UObject*> seen;
    for (UObject* object = first; object; object = getObjectProperty(object, next)) {
        if (!seen.insert(object).second) {
            cyclic = true;
            break;
        }
        chain.push_back(object);
    }
    return chain;
}

// Each conversation is compared only with the one before it, so equal ones that are not neighbours
// stay apart: audio names X, X, Y, X make three groups. The first has no predecessor and therefore
// opens a group, which is why back always has one to return.
std::vector<std::vector<UObject*>> groupExportConversations(const std::vector<UObject*>& conversations,
                                                            const ConExportPlan& plan, bool useDataLinkFlag) {
    std::vector<std::vector<UObject*>> groups;
    const UObject* previous = nullptr;
    for (UObject* conversation : conversations) {
        const bool joins = previous &&
                           getTextProperty(previous, "audioPackageName") ==
                               getTextProperty(conversation, "audioPackageName") &&
                           missionsOf(plan, previous) == missionsOf(plan, conversation) &&
                           (!useDataLinkFlag || getBoolProperty(previous, "bDataLinkCon") ==
                                                    getBoolProperty(conversation, "bDataLinkCon"));
        if (!joins)
            groups.emplace_back();
        groups.back().push_back(conversation);
        previous = conversation;
    }
    return groups;
}

const ConExportPlan& conExportPlan(UObject* package) {
    auto& plans = planCache();
    const auto cached = plans.find(package);
    if (cached != plans.end()) {
        if (isValid(cached->second))
            return cached->second;
        // The old entry must go first, because emplace would keep it and return the outdated plan.
        plans.erase(cached);
    }
    // The reference stays good while plans for other packages are added, and ends when this
    // package's plan is replaced or the cache is cleared.
    return plans.emplace(package, buildPlan(package)).first->second;
}

// Ends every reference conExportPlan has given out, including the one a ConExport holds, so it
// must not run during an export.
void clearConExportPlans() {
    planCache().clear();
}

size_t conExportPlanCount() {
    return planCache().size();
}

} // namespace hv::compiler
