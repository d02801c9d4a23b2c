#pragma once

#include <functional>

namespace hv {

class PackageWriter;
class UObject;
class Writer;

// The references an AI event object holds outside its property block, in stored order; a manager is
// compacted first. False, reporting nothing, for any other object. Calling it with an empty visitor
// throws std::bad_function_call.
bool collectAIEventReferences(UObject* object, const std::function<void(UObject*)>& visitor);

// Appends the own data of a manager (compacted first), event type, sender or receiver and returns true;
// false, writing nothing, for any other object (a plain AIEvent included).
bool serializeAIEvents(UObject* object, PackageWriter& writer, Writer& out);

} // namespace hv
