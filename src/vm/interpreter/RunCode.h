#pragma once

namespace hv {

struct Frame;

// Runs statements of the frame, each against the frame's object, while its code has not ended and the
// position lies before the end of the code. The caller makes the frame current.
void runCode(Frame& frame);

// True while the frame's code has not ended and its position lies before the end of its code.
bool codeRemains(const Frame& frame);

} // namespace hv
