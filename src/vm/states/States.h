#pragma once

#include "core/Name.h"

namespace hv {

class UObject;
class UState;
struct StateFrame;

// Changes the object's state: `name` is a state of its class, "Auto" for the auto state its class or a
// super class declares, or None to leave the state. Leaving the current state sends it EndState,
// entering another sends the new one BeginState; entering the state the object is already in restarts
// its code and sends neither. The state code is then positioned at `label` ("Begin" for None).
// True when a state was entered; false when the object ends in no state, or when EndState or BeginState
// made a state change of its own, which then stands.
bool gotoState(UObject* object, Name name, Name label);

// GotoState as scripts call it, `current` being the object's state when the call began (before its
// arguments ran): to that state (not None) only the state code jumps, to the label or "Begin"; to it with
// no label nothing happens; otherwise the state changes (gotoState).
void gotoStateByScript(UObject& object, Name current, Name state, Name label);

// gotoStateByScript's change to another state by name (`name` neither Auto nor None, nor the name of
// `current`) where it sends no event: done at once, the state entered. Null, with nothing done, for any
// other change. Such a change stays quiet while the object's class, its state and the function tables' count
// (CodeGeneration.h) stay.
UState* gotoStateQuietly(UObject& object, Name name, Name label);

// What a quiet change does: the frame enters `next` (found by name on the object's class) at `label`
// ("Begin" for None), with no event sent.
void enterQuietly(StateFrame& frame, UState* next, Name label);

// Runs the object's state code for one tick: until the code ends, waits on a latent action, or has
// changed the state five times. A script fault stops the object's state code and is printed. Handed to the
// native watch instead while one watches state code (vm/natives/NativeWatch.h).
void runStateCode(UObject* object);

// runStateCode past the native watch.
void runStateCodeUnwatched(UObject* object);

// Positions the object's state code at a label of its current state or, failing that, of its super
// states; false (the frame unchanged) when none has the label.
bool gotoLabel(UObject& object, Name label);

// gotoLabel on the object's state frame.
bool gotoFrameLabel(StateFrame& frame, Name label);

// "Begin", where state code starts when no label is given; interned before main, as are the names of the
// state events, so that a trim of the name table between fuzzing inputs keeps it.
extern const Name beginLabelName;

} // namespace hv
