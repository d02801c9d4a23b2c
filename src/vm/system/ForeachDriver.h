#pragma once

#include <functional>

namespace hv {
struct Frame;
}

namespace hv::vm {

// Runs the body of a foreach loop whose iterator native has read its parameters: once per element the
// generator prepares (it answers false when there is none), leaving the frame behind the loop. The
// interpreter installs it; while it is missing, an iterator native's loop runs no time.
using ForeachDriver = void (*)(Frame& frame, const std::function<bool()>& generator);

ForeachDriver& foreachDriver();

} // namespace hv::vm
