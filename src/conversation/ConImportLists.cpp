#include "conversation/ConImport.h"
#include "conversation/ConObjectProperties.h"

#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/ObjectLookup.h"

#include <cstdio>
#include <unordered_set>

namespace hv::compiler {

namespace {

// A new item in front of the list the property starts.
void pushItem(ConImport& state, UObject* owner, const char* listProperty, UObject* listed) {
    UObject* item = newObject(state.classes.item, state.textPackage, Name(), ObjectFlags::Default);
    setObjectProperty(item, "Next", getObjectProperty(owner, listProperty));
    setObjectProperty(item, "ConObject", listed);
    setObjectProperty(owner, listProperty, item);
}

// The conversation list of the mission. A package loaded from a file may link its items in a ring: the walk
// stops at the first item it meets again.
UObject* missionConversations(ConImport& state, int32_t mission) {
    std::unordered_set<const UObject*> seen;
    for (UObject* item = getObjectProperty(state.missionList, "missions"); item && seen.insert(item).second;
         item = getObjectProperty(item, "Next")) {
        UObject* list = getObjectProperty(item, "ConObject");
        if (list && getIntProperty(list, "missionNumber") == mission)
            return list;
    }
    char name[32];
    std::snprintf(name, sizeof name, "ConList_Mission%02d", mission);
    UObject* list =
        newObject(state.classes.conversationList, state.textPackage, Name(name), ObjectFlags::Asset);
    setIntProperty(list, "missionNumber", mission);
    setTextProperty(list, "missionDescription", "Mission " + std::to_string(mission));
    pushItem(state, state.missionList, "missions", list);
    return list;
}

} // namespace

void enterMissionLists(ConImport& state) {
    for (int32_t mission : state.missions)
        pushItem(state, missionConversations(state, mission), "conversations", state.conversation);
}

void resolveConJumps(ConImport& state) {
    for (const auto& [target, jump] : state.jumps) {
        for (const auto& [id, conversation] : state.conversations) {
            if (id == target) {
                setObjectProperty(jump, "jumpCon", conversation);
                break;
            }
        }
    }
}

} // namespace hv::compiler
