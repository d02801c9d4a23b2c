#pragma once

#include "LevelFixture.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

namespace hv::editor::test {

// A new map and a GUI context without a renderer: each frame draws what the test gives it inside a
// window over the whole display, with the mouse and keys queued as events before it.
class PropertyGuiFixture : public LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame; with `table` the body runs inside a two-column table like a panel's.
    void frame(const std::function<void()>& body, bool table = true);
    // Press and release of the left button at the point, a frame each after a frame to get there.
    void click(ImVec2 at, const std::function<void()>& body, bool table = true);
    // A key pressed in one frame and let go in the next.
    void key(ImGuiKey key, const std::function<void()>& body, bool table = true);
    void type(const std::string& text, const std::function<void()>& body, bool table = true);
    // The rectangle of the last item the body drew, as the frame left it.
    static ImVec2 centre(const ImVec2& min, const ImVec2& max) {
        return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    }

    UObject* actorOfClass(const char* className) const;

    ImGuiIO* io = nullptr;
};

} // namespace hv::editor::test
