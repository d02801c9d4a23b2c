// The per-frame scripted actions: editor commands, screenshots, the state line and expectations.
#include "editor/commands/CommandText.h"
#include "editor/harness/Harness.h"
#include "editor/level/Document.h"

#include "audio/AudioSystem.h"
#include "brush/BrushActor.h"
#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "core/ScriptValues.h"
#include "package/resources/UMusic.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/Offsets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace hv::editor {

namespace {

// Every world-space vertex of the edited brush, poly by poly; none without a brush actor.
std::vector<Vector> editedBrushVertices(UObject* brush) {
    std::vector<Vector> vertices;
    if (!brush || !isBrushActor(*brush))
        return vertices;
    for (const Poly& poly : brushWorldPolys(*brush))
        vertices.insert(vertices.end(), poly.vertices.begin(), poly.vertices.end());
    return vertices;
}

float squaredDistance(const Vector& a, const Vector& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

std::string tenth(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(std::roundf(value * 10.0f) / 10.0f));
    return text;
}

// The top-level window that answers to the title, one drawn open before any other; null for none.
const ImGuiWindow* shownWindow(const std::string& title) {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context)
        return nullptr;
    const ImGuiWindow* found = nullptr;
    for (const ImGuiWindow* window : context->Windows) {
        if ((window->Flags & ImGuiWindowFlags_ChildWindow) || !windowTitleMatches(window->Name, title))
            continue;
        if (window->Active && !window->Collapsed)
            return window;
        if (!found)
            found = window;
    }
    return found;
}

} // namespace

Harness::Harness(const Document& document, Host host) : document_(document), host_(std::move(host)) {}

// A failed command, a word that is no action and a screenshot that cannot be written are said on standard
// error, so that a scripted run with a typo does not pass while testing nothing.
void Harness::runFrameActions(int frame, int width, int height) {
    // By index: the walk stays valid should a command queue an action.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].frame != frame)
            continue;
        const CommandLine line = splitCommandLine(actions_[i].action);
        if (line.verb == "exec") {
            // The status says why only when the command set one; an older one would blame another command.
            const uint64_t statusSets = document_.statusSets();
            if (!host_.command(line.rest))
                std::fprintf(stderr, "exec failed: %s\n",
                             (document_.statusSets() != statusSets ? document_.status() : line.rest).c_str());
        } else if (line.verb == "shot") {
            screenshot(width, height, line.rest);
        } else if (line.verb == "state") {
            printState();
        } else if (line.verb == "expect") {
            if (checkExpectation(line.rest))
                ++expectationsPassed_;
            else
                ++expectationsFailed_;
        } else if (!line.verb.empty()) {
            std::fprintf(stderr, "unknown action %s\n", line.verb.c_str());
        }
    }
}

void Harness::printState() const {
    std::string name = "None";
    Vector location;
    Rotator rotation;
    if (document_.selection().primary()) {
        name = document_.selection().primary()->name.str();
        location = scriptValueAt<Vector>(*document_.selection().primary(), offsets::Actor::Location);
        rotation = scriptValueAt<Rotator>(*document_.selection().primary(), offsets::Actor::Rotation);
    }
    std::printf("state selected=%s location=%.1f,%.1f,%.1f rotation=%d,%d,%d actors=%zu undo=%zu redo=%zu "
                "surfaces=%zu selection=%zu status=%s\n",
                name.c_str(), static_cast<double>(location.x), static_cast<double>(location.y),
                static_cast<double>(location.z), rotation.pitch, rotation.yaw, rotation.roll,
                document_.actors().size(), document_.history().undoCount(), document_.history().redoCount(),
                document_.selection().surfaces().size(), document_.selectedActors().size(),
                document_.status().c_str());
    std::fflush(stdout);
}

bool Harness::checkExpectation(const std::string& text) const {
    std::istringstream in(text);
    std::string kind;
    in >> kind;
    const std::vector<Vector> vertices = editedBrushVertices(document_.editBrush());
    const std::string checked = std::to_string(vertices.size()) + " brush vertices checked";
    bool passed = false;
    std::string detail;
    if (kind == "status") {
        std::string wanted = splitCommandLine(text).rest;
        passed = wanted.empty() || document_.status().find(wanted) != std::string::npos;
        detail = "status is '" + document_.status() + "'";
    } else if (kind == "vertex" || kind == "novertex") {
        Vector point;
        point.x = readArgument(in, 0.0f);
        point.y = readArgument(in, 0.0f);
        point.z = readArgument(in, 0.0f);
        bool near = false;
        for (const Vector& v : vertices)
            near = near || squaredDistance(v, point) < 0.25f;
        passed = kind == "vertex" ? near : !near;
        detail = checked;
    } else if (kind == "grid" || kind == "offgrid") {
        float grid = readArgument(in, 16.0f);
        size_t onGrid = 0;
        for (const Vector& v : vertices)
            onGrid += isOnGrid(grid, v) ? 1 : 0;
        passed = !vertices.empty() && (kind == "grid" ? onGrid == vertices.size() : onGrid < vertices.size());
        detail = checked;
    } else if (kind == "mainscale") {
        float least = readArgument(in, 1.0f);
        bool anyBrush = false;
        bool allAbove = true;
        for (UObject* actor : document_.selectedActors()) {
            if (!isBrushActor(*actor))
                continue;
            anyBrush = true;
            Vector scale = brushScale(*actor);
            allAbove = allAbove && scale.x > least && scale.y > least && scale.z > least;
            detail +=
                actor->name.str() + "=" + tenth(scale.x) + "," + tenth(scale.y) + "," + tenth(scale.z) + " ";
        }
        passed = anyBrush && allAbove;
    } else if (kind == "window") {
        // A window counts when it was begun in this frame and is not collapsed; of the windows that answer
        // to the title, one drawn open is taken first.
        const ImGuiWindow* window = shownWindow(splitCommandLine(text).rest);
        passed = window && window->Active && !window->Collapsed;
        detail = !window           ? "no such window"
                 : !window->Active ? "not drawn"
                 : window->Collapsed ? "collapsed"
                                     : "drawn as " + std::string(window->Name);
    } else if (kind == "tab") {
        const std::string shown = host_.shownTab ? host_.shownTab() : std::string();
        passed = shown == splitCommandLine(text).rest;
        detail = "tab " + (shown.empty() ? std::string("none") : shown) + " drawn";
    } else if (kind == "music") {
        // The music named by its path, while the audio system's player plays an order of it.
        const audio::MusicStatus status = audio::AudioSystem::instance().musicStatus();
        const std::string playing = status.music ? status.music->pathName() : std::string();
        passed = status.order >= 0 && !playing.empty() && playing == splitCommandLine(text).rest;
        detail = playing.empty() ? std::string("no music")
                                 : playing + " order " + std::to_string(status.order) + " row " +
                                       std::to_string(status.row);
    } else if (kind == "native") {
        // A native number counts when start-up registered a function for it.
        const int32_t index = readArgument(in, int32_t{-1});
        passed = index >= 0 && index < nativeSlotCount && vmGlobals().natives[static_cast<size_t>(index)];
        detail = passed ? "registered" : "not registered";
    } else if (kind == "voices") {
        // Voices the listener update has released and that still play.
        const int64_t wanted = readArgument(in, int64_t{-1});
        int64_t heard = 0;
        for (const audio::VoiceSnapshot& voice : audio::AudioSystem::instance().activeVoices())
            heard += voice.awaitingUpdate ? 0 : 1;
        passed = heard == wanted;
        detail = std::to_string(heard) + " voices playing";
    } else {
        detail = "unknown expectation";
    }
    std::printf("expect %s: %s (%s)\n", passed ? "passed" : "FAILED", text.c_str(), detail.c_str());
    std::fflush(stdout);
    return passed;
}

} // namespace hv::editor
