#pragma once

#include <functional>

namespace hv {

class UObject;
struct Frame;

// A global object index read from the code: the object, loaded first; null for 0 and for an index past
// the list.
UObject* readObject(Frame& frame);

// Evaluates the next expression against the frame's object into a 32-bit value starting at 0.
bool evalBool(Frame& frame);
// The default when the argument was left out (the next token is 0x16), else evalBool.
bool evalOptionalBool(Frame& frame, bool defaultValue);

// Runs the statements from the position until the code ends, with this frame current.
void runToEnd(Frame& frame);

// Runs the body of a foreach loop once per element, with the position at the loop-end word. The
// generator prepares the next element and returns false when there is none; the loop is then left after
// its end. The position is left after a leave-loop token met in the body, and null when the body returned
// or stopped.
void runIterator(Frame& frame, const std::function<bool()>& generator);

} // namespace hv
