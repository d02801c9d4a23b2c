#pragma once

#include "editor/harness/AtEntry.h"
#include "editor/harness/ScriptedInput.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace hv::editor {

class Document;

// The scripted test harness of automated runs: the --at actions queued at start-up, fed to the GUI as
// input events or run after their frame is drawn (commands, screenshots, the state line, expectations),
// and the counts the exit status is made of. It changes nothing itself: everything goes through the GUI
// input or the command language.
class Harness {
public:
    // What the harness uses of the rest of the editor.
    struct Host {
        // Runs one editor command; its status is then the document's.
        std::function<bool(const std::string& line)> command;
        // The canvas rectangle the last frame's layout registered for a pane name; null for none.
        std::function<const PaneRegion*(const std::string& name)> paneRegion;
        // The keyword of the browser tab the last frame drew open.
        std::function<std::string()> shownTab;
    };

    Harness(const Document& document, Host host);

    // Turns one --at entry into input events or a frame action.
    void queueAtEntry(int frame, const std::string& action);
    // Feeds the input events of the frame into the GUI input, between the back ends' and the GUI's new frame.
    void injectInput(int frame);
    // Runs the frame actions of the frame, after the frame is drawn, with the drawable size.
    void runFrameActions(int frame, int width, int height);
    // Writes the framebuffer bound now to a BMP, top row first; false, with the reason on standard error,
    // when it could not be written.
    bool screenshot(int width, int height, const std::string& path);

    int expectationsPassed() const { return expectationsPassed_; }
    int expectationsFailed() const { return expectationsFailed_; }
    // Screenshots that could not be written; any makes the exit status 1.
    int writeFailures() const { return writeFailures_; }

    const std::vector<ScriptedInputEvent>& inputEvents() const { return events_; }
    const std::vector<AtEntry>& frameActions() const { return actions_; }
    // Whether a scripted move has placed the pointer, which then stays there.
    bool pointerPlaced() const { return pointerPlaced_; }

private:
    void addInputEvent(int frame, int kind, int button, bool down, int key, float x, float y);
    void printState() const;
    bool checkExpectation(const std::string& text) const;

    const Document& document_;
    Host host_;
    std::vector<ScriptedInputEvent> events_;
    std::vector<AtEntry> actions_;
    // The pane of the action being queued, given to every event it adds.
    std::string queueingPane_;
    std::array<float, 2> pointer_{0.0f, 0.0f};
    bool pointerPlaced_ = false;
    int expectationsPassed_ = 0;
    int expectationsFailed_ = 0;
    int writeFailures_ = 0;
};

} // namespace hv::editor
