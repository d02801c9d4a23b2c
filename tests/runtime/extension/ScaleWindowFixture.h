#pragma once

// Scale windows, scale managers and scroll areas under the container fixture's shown root, with script
// subclasses whose handlers note each event (as the window fixture's do) and answer as asked:
//
//     ScaleWindowFixture f;
//     auto* scale = f.scale(f.noting("NotingScale", "Extension.ScaleWindow", {{"ScalePositionChanged"}}),
//                           f.root(), 0, 0, 120, 20);
//     scale->stepPosition(scaleStep::forward);
//
// Scales made here have the sounds "Set", "Click" and "Drag"; the fixture's sound hook notes each one played.

#include "extension/widgets/UScaleWindow.h"
#include "runtime/extension/ContainerWindowFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace hv::test {

struct ScaleWindowFixture {
    struct Handler {
        // ScalePositionChanged, ScaleRangeChanged, ScaleAttributesChanged, ButtonActivated,
        // MouseButtonPressed, VirtualKeyPressed, ClipAttributesChanged, ClipPositionChanged; and
        // ChildRequestedVisibilityChange, which grants the request without noting it.
        const char* event;
        bool answer = false;
    };

    ScaleWindowFixture();

    UClass* noting(const char* name, const char* super, std::initializer_list<Handler> list);
    // A child of the class at the place and size, shown, with the three sounds; its making's events dropped.
    extension::UScaleWindow* scale(UClass* cls, extension::UWindow* parent, float x, float y, float w,
                                   float h);
    extension::UScaleWindow* scale(extension::UWindow* parent, float x, float y, float w, float h);
    extension::URootWindow* root() const { return containers.buttons.root; }
    std::vector<std::string> takeEvents() { return containers.takeEvents(); }

    ContainerWindowFixture containers;
    UObject* setSound = nullptr;
    UObject* clickSound = nullptr;
    UObject* dragSound = nullptr;
};

// The sound hook's note of a sound of the fixture played by a window under the fixture's root.
std::string played(const char* sound);

} // namespace hv::test
