#pragma once

#include "LevelFixture.h"

#include "core/Vector.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace hv::editor::test {

// A new map with actors spawned by class name, and a GUI context whose input the tests set by hand
// (Ctrl, the mouse position and buttons) without drawing frames.
class SelectionFixture : public LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    UObject* spawn(const std::string& className, const Vector& location);
    // A brush actor with its own copy of the builder brush's cube (256 across).
    UObject* spawnBrush(const Vector& location);
    // The builder brush made a 512 cube, subtracted from the solid level and the level rebuilt: a box room
    // of six surfaces, the current texture on them; the undo history left empty.
    void buildBoxRoom();
    Vector locationOf(const UObject* actor) const;
    // The names of the actors, in order.
    static std::vector<std::string> names(const std::vector<UObject*>& actors);

    ImGuiIO* io = nullptr;
};

} // namespace hv::editor::test
