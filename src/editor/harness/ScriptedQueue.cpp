// Turns the --at entries into timed GUI input events and per-frame actions, all at start-up.
#include "editor/commands/CommandText.h"
#include "editor/harness/Harness.h"

#include <cstdio>
#include <sstream>

namespace hv::editor {

namespace {

constexpr int32_t leftButton = 0;
constexpr int32_t rightButton = 1;

} // namespace

// The event takes its pane from queueingPane_, so that must be set before the call.
void Harness::addInputEvent(int frame, int kind, int button, bool down, int key, float x, float y) {
    ScriptedInputEvent event;
    event.frame = frame;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.down = down;
    event.key = key;
    event.view = queueingPane_;
    events_.push_back(std::move(event));
}

void Harness::queueAtEntry(int frame, const std::string& action) {
    std::istringstream in(action);
    std::string verb;
    in >> verb;
    // Cleared for each entry, or a pane named by an earlier "clickview" would turn the window
    // pixels of this one into fractions.
    queueingPane_.clear();
    if (verb == "clickview" || verb == "dragview") {
        in >> queueingPane_;
        // From here the pane verbs run as the plain ones; their coordinates stay fractions until
        // injectInput looks up the pane's rectangle in the event's own frame.
        verb = verb == "clickview" ? "click" : "drag";
    }
    using Event = ScriptedInputEvent;
    if (verb == "click" || verb == "rclick") {
        int32_t button = verb == "click" ? leftButton : rightButton;
        float x = readArgument(in, 0.0f);
        float y = readArgument(in, 0.0f);
        // One step a frame, so the GUI sees the pointer in place before the press, and the press
        // before the release: a click queued at 10 moves in 10, presses in 11 and releases in 12.
        addInputEvent(frame, Event::MouseMove, 0, false, 0, x, y);
        addInputEvent(frame + 1, Event::MouseButton, button, true, 0, x, y);
        addInputEvent(frame + 2, Event::MouseButton, button, false, 0, x, y);
    } else if (verb == "drag" || verb == "rdrag") {
        int32_t button = verb == "drag" ? leftButton : rightButton;
        float x1 = readArgument(in, 0.0f);
        float y1 = readArgument(in, 0.0f);
        float x2 = readArgument(in, 0.0f);
        float y2 = readArgument(in, 0.0f);
        addInputEvent(frame, Event::MouseMove, 0, false, 0, x1, y1);
        addInputEvent(frame + 1, Event::MouseButton, button, true, 0, x1, y1);
        // Eight equal steps in frames +2 to +9, the last exactly on the end point, before the
        // release in +10. From x 100 to 180 the pointer passes 110, 120 and so on up to 180.
        for (int i = 1; i <= 8; ++i) {
            float t = static_cast<float>(i) * 0.125f;
            addInputEvent(frame + 1 + i, Event::MouseMove, 0, false, 0, x1 + (x2 - x1) * t,
                          y1 + (y2 - y1) * t);
        }
        addInputEvent(frame + 10, Event::MouseButton, button, false, 0, x2, y2);
    } else if (verb == "wheel") {
        float x = readArgument(in, 0.0f);
        float y = readArgument(in, 0.0f);
        float amount = readArgument(in, 0.0f);
        addInputEvent(frame, Event::MouseMove, 0, false, 0, x, y);
        // The y of a Wheel event is the amount. No pane is set for this verb, so injectInput does
        // not scale it.
        addInputEvent(frame + 1, Event::Wheel, 0, false, 0, 0, amount);
    } else if (verb == "type") {
        addInputEvent(frame, Event::Text, 0, false, 0, 0, 0);
        // Exactly the one separating character after the verb goes.
        size_t start = action.find(verb) + verb.size() + 1;
        events_.back().text = start < action.size() ? action.substr(start) : std::string();
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
        std::string name;
        in >> name;
        int32_t key = keyFromName(name);
        // 0 means no such key; the entry is reported and queues nothing.
        if (key == 0) {
            std::fprintf(stderr, "unknown key %s\n", name.c_str());
            return;
        }
        // "key" presses in this frame and releases in the next; "keydown" leaves the key held
        // until a "keyup" entry.
        if (verb != "keyup")
            addInputEvent(frame, Event::Key, 0, true, key, 0, 0);
        if (verb == "key")
            addInputEvent(frame + 1, Event::Key, 0, false, key, 0, 0);
        else if (verb == "keyup")
            addInputEvent(frame, Event::Key, 0, false, key, 0, 0);
    } else {
        // Any other verb is kept with its whole text, for runFrameActions.
        actions_.push_back(AtEntry{frame, action});
    }
}

} // namespace hv::editor
