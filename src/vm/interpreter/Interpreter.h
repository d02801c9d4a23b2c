#pragma once

#include "vm/interpreter/ResultType.h"

namespace hv {

class UObject;
struct Frame;

// Executes the one expression at the frame's code position against `object` (the frame's own object for
// plain code, the context object inside a context expression) and leaves the position after it. The value
// is written to `result` when that is not null; the caller vouches that `result` holds storage of the
// expression's type. Faults of the code (a token that is not executed, a read past the end of the code,
// an operand that names no fitting property, a value of the wrong type for its storage, nesting deeper
// than the interpreter allows) throw std::runtime_error.
void stepFrame(Frame& frame, UObject* object, void* result);
// The same, with the value written only when `type` takes it; otherwise std::runtime_error.
void stepFrame(Frame& frame, UObject* object, void* result, const ResultType& type);

// The same, reading and checking the code as it goes even where the frame runs verified code: what a
// verified expression falls back to when its checks would not pass.
void stepFrameChecked(Frame& frame, UObject* object, void* result, const ResultType& type);

// Runs one statement against the frame's own object. An end-of-parameters token met as a statement
// belongs to no argument list: it ends the frame.
void runStatement(Frame& frame);

// Evaluates and drops expressions up to the end-of-parameters token and consumes it: the arguments of a
// call that has nothing to take them.
void discardArguments(Frame& frame);

} // namespace hv
