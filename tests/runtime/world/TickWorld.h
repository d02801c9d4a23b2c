#pragma once

#include "SpawnWorld.h"

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace hv::test {

// A SpawnWorld ticked as a host ticks it: every script class built and bound, the tick starting past the
// LevelInfo and the builder brush, Engine.Player as the viewport class, the local time fixed at 2026-12-16
// 01:02:03 (a Wednesday), and actor classes whose tick events note themselves in spawnLog
// ("<actor>.<event>").
class TickWorld : public SpawnWorld {
protected:
    void SetUp() override;

    // A subclass of the script class (say "Engine.Pawn") with every tick event noting itself and two
    // floats of its own: "aForward" declared with the Input modifier (0x4), "aPlain" without. Made once
    // per name in a test.
    UClass* tickingClass(const std::string& baseClass, const std::string& name);
    // An actor of the class spawned at the origin, with `owner`.
    UObject* add(UClass* cls, UObject* owner = nullptr);

    static std::tm fixedLocalTime();

private:
    std::map<std::string, UClass*> tickingClasses_;
};

} // namespace hv::test
