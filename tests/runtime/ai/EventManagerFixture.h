#pragma once

#include "runtime/world/SpawnWorld.h"

#include "ai/AIEvents.h"

#include <string>
#include <vector>

namespace hv::test {

// A world whose LevelInfo holds an event manager with its level set, and a listener class whose AIEvent
// callback notes "<actor> <event> <state> <best actor>" in `notes`.
class EventManagerFixture : public SpawnWorld {
public:
    static std::vector<std::string> notes;

protected:
    void SetUp() override;
    void TearDown() override;

    UObject* listener(Vector at);
    Vector locationOf(UObject* actor) const;
    void moveTo(UObject* actor, Vector at);

    UEventManager* manager = nullptr;
    UClass* listenerClass = nullptr;
};

} // namespace hv::test
