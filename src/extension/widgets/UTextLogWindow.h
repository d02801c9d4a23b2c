#pragma once

#include "extension/WindowResources.h"
#include "extension/widgets/UTextWindow.h"

#include <deque>
#include <string>

namespace hv::extension {

// A running log of coloured lines, newest at the bottom. Lines may expire a set time after they came, on
// the log's own clock, which stops while the log is paused; they leave from the top. Its own Text is not
// shown.
class UTextLogWindow : public UTextWindow {
public:
    struct LogLine {
        std::string text; // as the script gave it; metacharacters count when drawn
        Color colour;
        double expiry = 0.0; // on the log clock; 0: never
    };

    // --- Native part ---
    std::deque<LogLine> lines; // oldest first
    double clock = 0.0;        // seconds

    // The lines' size, wrapped at a given width, then the script's say.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // The lines from the top margin, or moved up so that the newest ends at the bottom margin.
    void draw(UObject* gc) override;
    // The clock and the expiry unless paused, then the window's tick (also while paused).
    void tick(float seconds) override;

    // Appends a line: expiring textTimeout seconds from now when that is above 0.
    void addLine(const std::string& text, const Color& colour);
    void clearLines();
};

} // namespace hv::extension
