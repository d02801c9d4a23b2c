// The conversations of the level's mission: the mission list of the game's conversation text package, the
// mission the level's HalvanLevelInfo names, its conversations made ready for play, and the actors' lists
// of the conversations they own. Every list here comes from a package or a save, so each walk is bounded by
// the object count and every property is read only when the class declares it with the expected type.
#include "world/load/MissionConversations.h"

#include "core/AsciiCase.h"
#include "core/Name.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/WorldLayerState.h"
#include "core/ScriptValues.h"
#include "world/NamedProperty.h"
#include "world/ScriptStrings.h"
#include "world/World.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace hv {

namespace {

const Name nameMissions("missions");
const Name nameConObject("ConObject");
const Name nameNext("Next");
const Name nameMissionNumber("missionNumber");
const Name nameConversations("conversations");
const Name nameEventList("eventList");
const Name nameEventType("eventType");
const Name nameNextEvent("nextEvent");
const Name nameObjectName("ObjectName");
const Name nameGiveObject("giveObject");
const Name nameCheckObject("checkObject");
const Name nameConOwnerName("conOwnerName");
const Name nameBindName("BindName");
const Name nameBarkBindName("BarkBindName");
const Name nameConListItems("ConListItems");
const Name nameCon("con");

constexpr uint8_t commentEvent = 17;

// The reset forgets it: it frees the objects these point to.
MissionConversationBinding& binding() {
    return worldLayerState().missionBinding;
}

// No list of distinct objects is longer than the object list; a longer walk is going round a loop.
// Signed, so that an inner walk that spends it leaves the outer one at or below zero.
int64_t linkBudget() {
    return static_cast<int64_t>(allObjects().size());
}

// Calls `visit` with each node's ConObject (null ones passed by) along a list of nodes linked by Next, until
// `visit` answers true or the list or the budget ends.
template <class Visit> void walkNodes(UObject* first, Visit visit) {
    int64_t budget = linkBudget();
    for (UObject* node = first; node != nullptr && budget > 0; node = namedObject(node, nameNext), --budget)
        if (UObject* listed = namedObject(node, nameConObject); listed != nullptr && visit(listed))
            return;
}

bool isComment(UObject* event) {
    preloadObject(event);
    return namedByte(event, nameEventType) == commentEvent;
}

void setOwnerCount(UObject& conversation, int32_t count) {
    setScriptValueAt(conversation, offsets::Conversation::ownerRefCount, count);
}

int32_t ownerCount(const UObject& conversation) {
    return scriptValueAt<int32_t>(conversation, offsets::Conversation::ownerRefCount);
}

// "NK_" names stand for no class; any other name is a class of the game package.
UObject* objectClassNamed(const std::string& name) {
    if (name.size() >= 3 && name.compare(0, 3, "NK_") == 0)
        return nullptr;
    return findClass("Halvan." + name);
}

// Takes the comments out of the conversation's event chain and gives the object events their classes.
void prepareEvents(UObject& conversation) {
    UObject* event = namedObject(&conversation, nameEventList);
    int64_t budget = linkBudget();
    while (event != nullptr && budget > 0 && isComment(event)) {
        event = namedObject(event, nameNextEvent);
        --budget;
    }
    setNamedObject(&conversation, nameEventList, event);
    for (; event != nullptr && budget > 0; event = namedObject(event, nameNextEvent), --budget) {
        preloadObject(event);
        for (UObject* next = namedObject(event, nameNextEvent); next != nullptr && budget > 0 && isComment(next);
             next = namedObject(event, nameNextEvent), --budget)
            setNamedObject(event, nameNextEvent, namedObject(next, nameNextEvent));
        const std::string objectName = namedString(event, nameObjectName).value_or("");
        if (objectName.empty())
            continue;
        UObject* cls = objectClassNamed(objectName);
        setNamedObject(event, nameGiveObject, cls);
        setNamedObject(event, nameCheckObject, cls);
    }
}

std::string textPackageName(UObject* levelInfo) {
    if (levelInfo != nullptr)
        if (const ScriptString* package =
                scriptStringAt(*levelInfo, offsets::HalvanLevelInfo::ConversationPackage);
            package != nullptr && !package->empty() && !equalsIgnoreCase(*package, "HalvanConversations"))
            return *package + "Text";
    return "HalvanConText";
}

UObject* loadMissionList(const std::string& package) {
    UObject* list = nullptr;
    try {
        loadPackage(Name(package));
        list = findObject(package + ".ConMissionList", nullptr);
        flushLoadQueue();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot load conversations %s: %s\n", package.c_str(), error.what());
        return nullptr;
    }
    return list;
}

} // namespace

void World::bindMissionConversations() {
    MissionConversationBinding& bound = binding();
    bound.missionConversations = nullptr;
    bound.levelInfo = nullptr;
    if (UClass* levelInfoClass = findClass("Halvan.HalvanLevelInfo"))
        for (UObject* actor : actors)
            if (actor != nullptr && actor->isA(levelInfoClass)) {
                bound.levelInfo = actor;
                break;
            }

    const std::string package = textPackageName(bound.levelInfo);
    UObject* kept = bound.missionList;
    if (kept == nullptr || kept->pendingKill != 0 || !equalsIgnoreCase(kept->outermost()->name.str(), package))
        bound.missionList = loadMissionList(package);
    if (bound.missionList == nullptr || bound.levelInfo == nullptr)
        return;

    const auto mission = scriptValueAt<int32_t>(*bound.levelInfo, offsets::HalvanLevelInfo::missionNumber);
    walkNodes(namedObject(bound.missionList, nameMissions), [&](UObject* listed) {
        preloadObject(listed);
        if (namedInt(listed, nameMissionNumber) != mission)
            return false;
        bound.missionConversations = listed;
        return true;
    });
    flushLoadQueue();
    if (bound.missionConversations == nullptr)
        return;

    UClass* conversationClass = findClass("RidAru.Conversation");
    walkNodes(namedObject(bound.missionConversations, nameConversations), [&](UObject* conversation) {
        preloadObject(conversation);
        if (conversation->isA(conversationClass))
            setOwnerCount(*conversation, 0);
        prepareEvents(*conversation);
        return false;
    });
}

void rebindConListItems(UObject* actor) {
    if (actor == nullptr)
        return;
    UClass* conversationClass = findClass("RidAru.Conversation");
    int64_t budget = linkBudget();
    for (UObject* item = namedObject(actor, nameConListItems); item != nullptr && budget > 0;
         item = namedObject(item, nameNext), --budget) {
        UObject* conversation = namedObject(item, nameCon);
        if (conversation != nullptr && conversation->isA(conversationClass) && ownerCount(*conversation) > 0)
            setOwnerCount(*conversation, ownerCount(*conversation) - 1);
    }

    UObject* mission = binding().missionConversations;
    UClass* itemClass = findClass("RidAru.ConListItem");
    if (mission == nullptr || itemClass == nullptr || conversationClass == nullptr) {
        setNamedObject(actor, nameConListItems, nullptr);
        return;
    }
    const std::string bindName = namedString(actor, nameBindName).value_or("");
    std::string barkName = namedString(actor, nameBarkBindName).value_or("");
    if (equalsIgnoreCase(barkName, bindName))
        barkName.clear();

    UObject* transient = findOrCreatePackage(Name("Transient"));
    UObject* head = nullptr;
    for (const std::string& owner : {bindName, barkName}) {
        if (owner.empty())
            continue;
        walkNodes(namedObject(mission, nameConversations), [&](UObject* conversation) {
            if (!conversation->isA(conversationClass))
                return false;
            preloadObject(conversation);
            if (!equalsIgnoreCase(namedString(conversation, nameConOwnerName).value_or(""), owner))
                return false;
            setOwnerCount(*conversation, ownerCount(*conversation) + 1);
            UObject* item = newObject(itemClass, transient, Name(), ObjectFlags::Transient);
            setNamedObject(item, nameCon, conversation);
            setNamedObject(item, nameNext, head);
            head = item;
            return false;
        });
    }
    setNamedObject(actor, nameConListItems, head);
}

} // namespace hv
