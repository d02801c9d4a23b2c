/*
 * Runs the same script work in two ways, first with prepared code off (the checked way) and then
 * with it on (the fast way), and returns the first place where they part. run pairs and compares
 * the ways; call, invoke and stateCode hand it a body and the objects to watch. While a way runs,
 * current_ points to it and the watch hooks add an entry for natives entered and events started,
 * with a digest of the watched values at that moment. Digests keep the first pair of runs cheap;
 * only when they differ does the pair run again to keep full images. Work begun inside a way
 * belongs to that way and is not compared on its own.
 */
#include "support/DifferentialRun.h"

#include "support/StderrCapture.h"

#include "core/AsciiCase.h"
#include "core/Frame.h"
#include "core/StateFrame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UState.h"
#include "core/UStruct.h"
#include "extension/LabelChoice.h"
#include "package/ObjectSystem.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/ScriptCall.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedRotators.h"
#include "vm/fast/VerifiedStates.h"
#include "vm/fast/VerifiedStrings.h"
#include "vm/natives/NativeWatch.h"
#include "vm/states/States.h"
#include "vm/system/RandomSource.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace hv::test {

// One native entered or one event started, as a way saw it.
struct DifferentialRun::Entry {
    char kind = 'n'; // 'n' native, 'e' event
    const UFunction* function = nullptr;
    uint64_t object = 0; // the object's reference bytes (new objects by their place)
    const UStruct* node = nullptr;
    // Stays -1 when no code was running at the entry.
    int64_t offset = -1;
    // Taken before the native or event runs, so it shows what everything earlier did to the
    // watched objects.
    uint64_t digest = 0;
    Image image;              // kept for the first entries only
    std::string result;       // the result's bytes after the native returned
    std::vector<uint8_t> raw; // the result as it lay, to give the second way (plain results)
    std::string text;         // the same for a string result
    // Set only for results that come from outside the object system and could be kept; text or raw
    // then holds the result.
    bool replayable = false;
};

// What one run leaves behind to compare. Only one of finalDigest and finalImage is filled,
// depending on whether the pair is being run again.
struct DifferentialRun::Way {
    std::vector<Entry> entries;
    Image outcome;
    uint64_t finalDigest = 0;
    Image finalImage; // kept when the pair runs again to find where the final values part
    std::string printed;
    // The text of the exception that ended the body; empty when the body finished.
    std::string fault;
    std::vector<std::string> critical;
};

namespace {

// The hooks are plain functions without a context argument, so they find the run here. This is
// also why only one run can exist at a time.
DifferentialRun* activeRun = nullptr;
// Points to the critical list of the way now running and is null between ways; the handler then
// throws without noting the message.
std::vector<std::string>* criticalSink = nullptr;

// The hook stands in for the native's call, so enter has to call the native itself on each of its
// paths.
void watchEnter(NativeFunction native, UObject* object, Frame& frame, void* result, UFunction* function) {
    activeRun->enter(native, object, frame, result, function);
}

void watchEvent(UObject* object, UFunction* function) {
    activeRun->event(object, function);
}

// As with natives, the hook takes over the call: invoke must run it through invokeUnwatched.
void watchInvoke(vm::ScriptCall& call) {
    activeRun->invoke(call);
}

void watchStateCode(UObject* object) {
    activeRun->stateCode(object);
}

// Operators the fast way may compute without entering their native: the checked way enters them, so they
// stay out of the compared order (their effects show in the values).
bool computedInline(const UFunction* function, NativeFunction native) {
    // Without a function or a native index there is nothing to look up in the operation tables, so
    // the native is recorded like others.
    if (!function || function->nativeIndex == 0)
        return false;
    const uint32_t index = function->nativeIndex;
    return verified::fusedOperation(index, native) || verified::vectorOperation(index, native) ||
           verified::stringOperation(index, native) || verified::rotatorOperation(index, native) ||
           verified::isGotoState(index, native) || verified::shortCircuitOperation(index, native);
}

// Natives whose results come from outside the object system.
bool fromOutside(const UFunction* function) {
    if (!function)
        return false;
    // A word counts anywhere in the folded name, so "RandRange" matches through "rand".
    const std::string name = foldedCopy(function->name.str());
    for (const char* word : {"rand", "time", "clock", "spawn", "sound", "file", "date", "seconds"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

// An object made during a way may lie at another address in the other way, so it is known by its
// place among the new ones: index 1005 with newFrom 1000 gives 0xFFFF000000000005. Older objects
// are the same in both ways and keep their address; None gives 0.
uint64_t referenceKey(const UObject* object, uint32_t newFrom) {
    if (object && object->objectIndex >= newFrom)
        return 0xFFFF000000000000ull | (object->objectIndex - newFrom);
    return reinterpret_cast<uintptr_t>(object);
}

std::string nodeName(const UStruct* node) {
    return node ? node->pathName() : std::string("(no code)");
}

int64_t codeOffset(const Frame& frame) {
    return frame.node && frame.code ? frame.code - frame.node->code.data() : -1;
}

// "Label+delta" for the last label of the state's label table at or before the offset; empty when none is.
std::string labelBefore(const UStruct* node, int64_t offset) {
    // Only states, and types derived from them, have a label table; other nodes give an empty
    // label.
    const auto* state = dynamic_cast<const UState*>(node);
    // An entry is a 4-byte name index followed by a 4-byte code offset.
    constexpr size_t entrySize = 8;
    // A table offset of 0xFFFF counts as no table.
    if (!state || offset < 0 || state->labelTableOffset == 0xFFFF)
        return {};
    const std::vector<uint8_t>& code = state->code;
    uint32_t best = 0;
    int64_t bestAt = -1;
    // The bound keeps both reads inside the code even when no end entry follows the last label.
    for (size_t at = state->labelTableOffset; at + entrySize <= code.size(); at += entrySize) {
        uint32_t name = 0;
        uint32_t labelAt = 0;
        // Copied rather than read through a pointer, since the table can start at any byte of the
        // code.
        std::memcpy(&name, code.data() + at, sizeof name);
        std::memcpy(&labelAt, code.data() + at + sizeof name, sizeof labelAt);
        // Name index 0 ends the table.
        if (name == 0)
            break;
        // The labels need not be sorted: the highest one not past the offset wins. With labels at
        // 0, 40 and 12 and offset 30, the one at 12 is chosen and shown with "+18". An index
        // outside the name table is skipped, because it could not be turned into a name.
        if (labelAt <= offset && static_cast<int64_t>(labelAt) > bestAt && name < Name::tableSize()) {
            best = name;
            bestAt = labelAt;
        }
    }
    if (bestAt < 0)
        return {};
    return Name::fromIndex(best).str() + "+" + std::to_string(offset - bestAt);
}

// Where the state code stands: its state (or class) and offset, with the label before it.
std::string statePosition(const StateFrame& frame) {
    if (!frame.code)
        return nodeName(frame.node) + ", code ended";
    const int64_t offset = codeOffset(frame);
    const std::string label = labelBefore(frame.node, offset);
    return nodeName(frame.node) + " at offset " + std::to_string(offset) +
           (label.empty() ? std::string() : " (" + label + ")");
}

// A null entry stands for the way that had no further entry.
std::string describeEntry(const DifferentialRun::Entry* entry) {
    if (!entry)
        return "(none)";
    std::string text = entry->kind == 'n' ? "native " : "event ";
    text += entry->function ? entry->function->pathName() : std::string("(no function)");
    text += " at " + nodeName(entry->node) + "+" + std::to_string(entry->offset);
    // The upper 16 bits tell a new object's key from an address, so they are tested before the key
    // is used as a pointer; the low 32 bits hold its place.
    if ((entry->object >> 48) == 0xFFFF)
        text += " on new object #" + std::to_string(entry->object & 0xFFFFFFFF);
    else
        text += " on " + (entry->object ? reinterpret_cast<const UObject*>(entry->object)->pathName()
                                        : std::string("None"));
    return text;
}

std::optional<Difference> firstSlotDifference(const Image& a, const Image& b, const std::string& function,
                                              int64_t offset, const std::string& what) {
    const std::optional<size_t> at = firstDifference(a, b);
    if (!at)
        return std::nullopt;
    // One image may be shorter, so the slot's name is taken from an image that reaches that far.
    return Difference{function, offset, what + ": " + slotName(a.marks.size() > *at ? a : b, *at),
                      describeSlot(a, *at), describeSlot(b, *at)};
}

// The values a call gives back: its return value and out parameters.
Image callValues(vm::ScriptCall& call, uint32_t newFrom) {
    const UFunction* function = call.function();
    // The values are read from the call's own buffer, so this must run while the call still
    // exists.
    Image values;
    if (const UProperty* returned = function->returnProperty)
        values.add(nullptr, *returned, 0, call.returnValue(), newFrom);
    for (uint64_t i = 0; i < function->parameters.size(); ++i) {
        const UProperty& parameter = *function->parameters[i];
        if (parameter.propertyFlags & PropertyFlags::OutParameter)
            values.add(nullptr, parameter, 0, call.parameterAddress(i), newFrom);
    }
    return values;
}

// Writes one element; looping over arrayDim is left to the caller. The element must already be
// initialised, because strings are assigned over the old value. Kinds not listed here keep the
// value they have.
void fillValue(const UProperty& property, uint8_t* element, const ArgumentTable& table) {
    switch (property.kind) {
    case PropertyKind::Int:
        std::memcpy(element, &table.intValue, sizeof table.intValue);
        return;
    case PropertyKind::Float:
        std::memcpy(element, &table.floatValue, sizeof table.floatValue);
        return;
    case PropertyKind::Byte:
        *element = table.byteValue;
        return;
    case PropertyKind::Bool:
        std::memcpy(element, &table.boolValue, sizeof table.boolValue);
        return;
    case PropertyKind::Str:
    case PropertyKind::String:
        *reinterpret_cast<ScriptString*>(element) = table.text;
        return;
    case PropertyKind::Object: {
        // The default object of the declared class is an object of the right type that exists
        // without being made for the test.
        const UObject* value = table.defaultObjects && property.propertyClass
                                   ? property.propertyClass->defaultObject.get()
                                   : nullptr;
        std::memcpy(element, &value, sizeof value);
        return;
    }
    case PropertyKind::Class: {
        const UObject* value = table.defaultObjects ? property.metaClass : nullptr;
        std::memcpy(element, &value, sizeof value);
        return;
    }
    // Members are filled one by one, leaving out those that do not fit: in a 12-byte struct a
    // 4-byte member at offset 8 is filled (8 + 4 = 12), an 8-byte one there is not.
    case PropertyKind::Struct:
        if (property.structType)
            for (const UProperty* member : property.structType->properties)
                if (member && member->offset >= 0 &&
                    member->offset + member->totalSize().first <= property.elementSize())
                    for (int32_t i = 0; i < member->arrayDim; ++i)
                        fillValue(*member, element + member->offset + i * member->elementSize(), table);
        return;
    // The elements lie one after another, so with 4-byte elements the one at index 3 starts at
    // byte 12.
    case PropertyKind::FixedArray:
        if (const UProperty* inner = property.fixedArrayInner())
            for (int32_t i = 0; i < property.count; ++i)
                fillValue(*inner, element + i * inner->elementSize(), table);
        return;
    default:
        return;
    }
}

} // namespace

// The exception unwinds out of the body to the catch in run, where its text becomes the way's
// fault.
void throwCriticalError(const std::string& message) {
    throw std::runtime_error("critical error: " + message);
}

// An offset of -1 means the difference has no place in the code, such as one in the printed text.
std::string describe(const Difference& difference) {
    return difference.function + " at offset " + std::to_string(difference.offset) + ": " + difference.what +
           "; checked: " + difference.checked + "; fast: " + difference.fast;
}

DifferentialRun::DifferentialRun() {
    // Thrown before anything is changed, so the run already active keeps its hooks.
    if (activeRun)
        throw std::logic_error("one differential run at a time");
    activeRun = this;
    // Only natives and events are watched from here on; watchCalls adds the hooks for calls and
    // state code.
    vm::nativeWatch = {watchEnter, watchEvent};
}

DifferentialRun::~DifferentialRun() {
    // The hooks go first, since they use activeRun without testing it.
    vm::nativeWatch = {};
    activeRun = nullptr;
}

void DifferentialRun::enter(NativeFunction native, UObject* object, Frame& frame, void* result,
                            UFunction* function) {
    // Outside a way, or for an operator the fast way may compute inline, the native just runs and
    // leaves no entry.
    if (!current_ || computedInline(function, native)) {
        native(object, frame, result);
        return;
    }
    Way& way = *current_;
    // The entry is remembered by index, not by reference: the native may enter further natives,
    // and the growing vector can move its elements.
    const size_t index = way.entries.size();
    {
        Entry entry;
        entry.function = function;
        entry.object = referenceKey(object, newFrom_);
        entry.node = frame.node;
        entry.offset = frame.node && frame.code ? frame.code - frame.node->code.data() : -1;
        entry.digest = imageDigest(*objects_, newFrom_);
        // True only in the second pair of runs, at the entry where the first pair's digests
        // parted.
        if (index == imageAt_)
            entry.image = imageOf(*objects_, newFrom_);
        way.entries.push_back(std::move(entry));
        ++entriesSeen_;
    }
    // Natives and events started by this one add their entries during this call, after its own. If
    // it throws, the entry stays with an empty result.
    native(object, frame, result);
    const UProperty* returned = function ? function->returnProperty : nullptr;
    if (!result || !returned)
        return;
    Entry& entry = way.entries[index];
    const bool outside = fromOutside(function);
    const bool text = returned->kind == PropertyKind::Str || returned->kind == PropertyKind::String;
    // In the fast way the native still runs, for its effects, but its result is replaced by the
    // one the checked way recorded. Otherwise a clock or random value would differ and everything
    // computed from it would too.
    if (outside && replay_ && index < replay_->entries.size()) {
        const Entry& recorded = replay_->entries[index];
        // Another function at this index means the order has already parted; nothing is replayed
        // and the comparison reports it.
        if (recorded.function == function && recorded.replayable) {
            if (text)
                *static_cast<ScriptString*>(result) = recorded.text;
            else
                std::memcpy(result, recorded.raw.data(), recorded.raw.size());
        }
    }
    appendValueBytes(entry.result, *returned, result, newFrom_);
    if (outside) {
        entry.result.clear(); // compared through the replay, not as a value
        // Plain bytes can be copied back later; a value that needs destruction cannot, as two
        // owners would then release the same data. Strings are kept apart as text for that reason.
        entry.replayable = text || !returned->needsDestruction();
        if (text)
            entry.text = *static_cast<const ScriptString*>(result);
        else if (entry.replayable)
            entry.raw.assign(static_cast<const uint8_t*>(result),
                             static_cast<const uint8_t*>(result) + returned->elementSize());
    }
}

void DifferentialRun::event(UObject* object, UFunction* function) {
    if (!current_)
        return;
    // The hook gets no frame, so the event is placed where the currently running code stands;
    // without a frame it has no place.
    const Frame* frame = vmGlobals().currentFrame;
    Entry entry;
    entry.kind = 'e';
    entry.function = function;
    entry.object = referenceKey(object, newFrom_);
    entry.node = frame ? frame->node : nullptr;
    entry.offset = frame && frame->node && frame->code ? frame->code - frame->node->code.data() : -1;
    entry.digest = imageDigest(*objects_, newFrom_);
    // Natives and events share one numbering, so imageAt_ can name either.
    if (current_->entries.size() == imageAt_)
        entry.image = imageOf(*objects_, newFrom_);
    current_->entries.push_back(std::move(entry));
    ++entriesSeen_;
}

// From here on, script calls and state code are compared as they happen and their differences
// gather in differences_. The function given names further objects to watch, beyond those
// reachable from the object itself.
void DifferentialRun::watchCalls(std::function<std::vector<UObject*>(const UObject&)> extra) {
    extra_ = std::move(extra);
    vm::nativeWatch.invoke = watchInvoke;
    vm::nativeWatch.stateCode = watchStateCode;
}

void DifferentialRun::stateCode(UObject* object) {
    const StateFrame* frame = object ? object->stateFrame.get() : nullptr;
    // State code that does not run this tick (or runs inside a way) needs no comparison.
    if (current_ || !frame || !frame->code || frame->latentAction != 0 || frame->running || object->pendingKill) {
        runStateCodeUnwatched(object);
        return;
    }
    struct Point {
        std::string node;
        int64_t offset;
        bool waits;
    };
    // Kept as text and number, because the run may move or drop the state frame.
    const Point start{nodeName(frame->node), codeOffset(*frame), false};
    // A body that finishes adds one point, so there are two after one pair of runs and four when
    // the pair runs again.
    std::vector<Point> points;
    // The latent point the run stops at: where the code stands, what it waits for and on which native.
    const auto body = [&](uint32_t) {
        runStateCodeUnwatched(object);
        Image point;
        // Fetched again, since the state code can have replaced or removed the frame.
        const StateFrame* after = object->stateFrame.get();
        if (!after) {
            point.note("state code position", "no state frame");
            points.push_back(start);
            return point;
        }
        point.note("state code position", statePosition(*after));
        char wait[64];
        // Nine significant digits are enough to tell any two floats apart.
        std::snprintf(wait, sizeof wait, "%d, keeping %.9g", after->latentAction,
                      static_cast<double>(after->latentFloat));
        point.note("latent action", wait);
        // The last latent native entered is taken as the one waited for, as later ones overwrite
        // earlier ones.
        const Entry* latent = nullptr;
        if (after->latentAction != 0)
            for (const Entry& entry : current_->entries)
                if (entry.kind == 'n' && entry.function && (entry.function->functionFlags & FunctionFlags::Latent))
                    latent = &entry;
        point.note("latent function", latent ? describeEntry(latent) : std::string("(none)"));
        points.push_back({nodeName(after->node), codeOffset(*after), after->latentAction != 0});
        return point;
    };
    ++stateRunsCompared_;
    const std::vector<UObject*> more = extra_ ? extra_(*object) : std::vector<UObject*>{};
    // The fast way's results are kept (the true argument), so the object has moved on by one run
    // of its state code, as it would without the comparison.
    auto difference =
        run("state code of " + object->pathName(), reachableObjects(object, more), body, true, "latent point");
    if (!points.empty() && points.back().waits)
        ++latentWaitsCompared_;
    if (!difference)
        return;
    // A difference found past the entries is placed where the checked way stopped (or, its code ended,
    // where the run began).
    if (difference->offset < 0) {
        // The checked way runs first in each pair, so when both finish, the last point is the fast
        // way's and the one before it the checked way's.
        const Point& checked = points.size() >= 2 ? points[points.size() - 2] : start;
        const Point& at = checked.offset >= 0 ? checked : start;
        difference->function = at.node;
        difference->offset = at.offset;
    }
    differences_.push_back(std::move(*difference));
}

void DifferentialRun::invoke(vm::ScriptCall& call) {
    UFunction* function = call.function();
    if (current_ || !call.object() || call.object()->pendingKill || !function) {
        call.invokeUnwatched();
        return;
    }
    // The buffer as the caller filled it, put back before each way.
    std::vector<uint8_t> filled(static_cast<size_t>(function->size) + 16, 0);
    // Copying assigns over existing values, so the buffer has to hold initialised ones first.
    function->initStruct(filled.data());
    function->copyStruct(filled.data(), call.locals());
    const auto body = [&](uint32_t newFrom) {
        // The previous way may have changed parameters and locals, so they are set back to what
        // the caller passed.
        function->copyStruct(call.locals(), filled.data());
        call.invokeUnwatched();
        return callValues(call, newFrom);
    };
    ++callsCompared_;
    const std::vector<UObject*> more = extra_ ? extra_(*call.object()) : std::vector<UObject*>{};
    // The fast way runs last and is kept, so the caller finds that way's return value and out
    // parameters in its buffer.
    if (auto difference = run(function->pathName(), reachableObjects(call.object(), more), body, true))
        differences_.push_back(std::move(*difference));
    // The vector frees only its bytes; strings and other owned values inside must be destroyed
    // here.
    function->destroyStruct(filled.data());
}

std::optional<Difference> DifferentialRun::call(UObject* context, UFunction* function,
                                                const std::function<void(vm::ScriptCall&)>& fill,
                                                const std::vector<UObject*>& extra) {
    std::vector<UObject*> more = extra;
    {
        // This call is filled but never invoked. It shows which objects the arguments refer to, so
        // that these are also watched and put back between the ways.
        vm::ScriptCall probe;
        probe.prepareFunction(context, function);
        fill(probe);
        for (uint64_t i = 0; i < function->parameters.size(); ++i) {
            const UProperty& parameter = *function->parameters[i];
            for (UObject* object : referencedObjects(parameter, probe.parameterAddress(i)))
                more.push_back(object);
        }
    }
    const auto body = [&](uint32_t newFrom) {
        // A fresh call for each way. fill therefore runs once for the probe and once per way, up
        // to five times, and must give the same values each time.
        vm::ScriptCall call;
        call.prepareFunction(context, function);
        fill(call);
        call.invokeUnwatched();
        return callValues(call, newFrom);
    };
    return run(function->pathName(), reachableObjects(context, more), body);
}

std::optional<Difference> DifferentialRun::run(const std::string& label, const std::vector<UObject*>& objects,
                                               const std::function<Image(uint32_t)>& body, bool keepFast,
                                               const std::string& outcome) {
    // Taken before either way runs; it is what each later way starts from.
    ObjectSnapshot snapshot(objects);
    const bool preparedCodeWas = vm::preparedCodeEnabled();
    // Both generators are copied whole, so that the two ways draw the same numbers in the same
    // order.
    const std::mt19937 random = vm::randomSource();
    const std::mt19937 labels = extension::labelGenerator();
    // Natives without code are reported once per process: the second way is to report them again.
    const std::set<std::string> reported = vmNameRecords().reportedUnimplemented;
    // A critical error ends the program: here it ends the way's run, as an exception, once noted.
    const vm::CriticalHandler handler = vm::setCriticalHandler([](const std::string& message) {
        if (criticalSink)
            criticalSink->push_back(message);
        throwCriticalError(message);
    });
    // runWay reads this by reference: false in the first pair, true when the pair is run again for
    // images.
    bool keepFinal = false;
    // Only so many warnings are printed per process: each way starts from the count the first began at.
    const int32_t warningsBefore = vm::printedWarningCount();
    const auto runWay = [&](bool fast, const Way* replay) {
        Way way;
        vm::setPrintedWarningCount(warningsBefore);
        current_ = &way;
        replay_ = replay;
        objects_ = &objects;
        // Objects registered from this index on count as made by this way; it is taken anew for
        // each way.
        newFrom_ = static_cast<uint32_t>(allObjects().size());
        criticalSink = &way.critical;
        vm::setPreparedCodeEnabled(fast);
        // Without a capture the printed text stays empty in both ways and so compares equal.
        std::optional<StderrCapture> capture;
        if (comparePrinted_)
            capture.emplace();
        // An exception ends only this way. The entries made up to then stay and are compared with
        // the other way's.
        try {
            way.outcome = body(newFrom_);
        } catch (const std::exception& e) {
            way.fault = e.what();
        }
        if (capture)
            way.printed = capture->text();
        if (keepFinal)
            way.finalImage = imageOf(objects, newFrom_);
        else
            way.finalDigest = imageDigest(objects, newFrom_);
        // These point to the local way, so they are cleared before it is returned. A null current_
        // also lets later calls start a comparison of their own.
        current_ = nullptr;
        replay_ = nullptr;
        criticalSink = nullptr;
        return way;
    };
    // Each pair of runs starts from the same objects and sources.
    const auto bothWays = [&] {
        std::pair<Way, Way> ways;
        ways.first = runWay(false, nullptr);
        snapshot.restore();
        vm::randomSource() = random;
        extension::labelGenerator() = labels;
        vmNameRecords().reportedUnimplemented = reported;
        // The checked way, already stored in the pair, is the source of the replayed results.
        ways.second = runWay(true, &ways.first);
        // With keepFast the objects stay as the fast way left them; otherwise the comparison
        // leaves the watched objects as they were.
        if (!keepFast)
            snapshot.restore();
        return ways;
    };
    // No entry has this index, so the first pair keeps digests only.
    imageAt_ = SIZE_MAX;
    std::pair<Way, Way> ways = bothWays();
    // Values that part at an entry or at the end are found by their digests; the pair runs again to keep
    // them whole there.
    const size_t digests = std::min(ways.first.entries.size(), ways.second.entries.size());
    // Stops at the first entry whose digests differ; later ones mostly follow from it.
    for (size_t i = 0; i < digests && imageAt_ == SIZE_MAX; ++i)
        if (ways.first.entries[i].digest != ways.second.entries[i].digest)
            imageAt_ = i;
    keepFinal = ways.first.finalDigest != ways.second.finalDigest;
    if (imageAt_ != SIZE_MAX || keepFinal) {
        // Set also when only an entry parted, so that the second pair has full final values to
        // compare.
        keepFinal = true;
        // Needed because with keepFast the objects still hold the fast way's results.
        snapshot.restore();
        vm::randomSource() = random;
        extension::labelGenerator() = labels;
        vmNameRecords().reportedUnimplemented = reported;
        ways = bothWays();
        imageAt_ = SIZE_MAX;
    }
    vm::setPreparedCodeEnabled(preparedCodeWas);
    vm::setCriticalHandler(handler);
    const Way& checked = ways.first;
    const Way& fast = ways.second;

    // The checks go in the order things happened, so the earliest difference is the one returned.
    // Within an entry, its identity comes first, then the values before it, then its result.
    const size_t shared = std::min(checked.entries.size(), fast.entries.size());
    for (size_t i = 0; i < shared; ++i) {
        const Entry& a = checked.entries[i];
        const Entry& b = fast.entries[i];
        const std::string where = nodeName(a.node);
        if (a.kind != b.kind || a.function != b.function || a.object != b.object || a.node != b.node ||
            a.offset != b.offset)
            return Difference{where, a.offset, "entry " + std::to_string(i), describeEntry(&a),
                              describeEntry(&b)};
        if (a.digest != b.digest) {
            const std::string what = "values at the entry of " + describeEntry(&a);
            if (auto slot = firstSlotDifference(a.image, b.image, where, a.offset, what))
                return slot;
            // Reached when the digests differ but the images show no differing slot; the digests
            // are then all there is to report.
            return Difference{where, a.offset, what, "digest " + std::to_string(a.digest),
                              "digest " + std::to_string(b.digest)};
        }
        if (a.result != b.result)
            return Difference{where, a.offset, "result of " + describeEntry(&a),
                              a.function && a.function->returnProperty
                                  ? describeValueBytes(*a.function->returnProperty, a.result)
                                  : a.result,
                              b.function && b.function->returnProperty
                                  ? describeValueBytes(*b.function->returnProperty, b.result)
                                  : b.result};
    }
    if (checked.entries.size() != fast.entries.size()) {
        // With 5 and 7 entries, shared is 5 and entry 5 exists only in the longer way; the other
        // is shown as "(none)".
        const Entry* a = shared < checked.entries.size() ? &checked.entries[shared] : nullptr;
        const Entry* b = shared < fast.entries.size() ? &fast.entries[shared] : nullptr;
        // The sizes differ, so at least one of the two pointers is set.
        const Entry& at = a ? *a : *b;
        return Difference{nodeName(at.node), at.offset, "entry " + std::to_string(shared), describeEntry(a),
                          describeEntry(b)};
    }
    // From here on there is no entry to point to, so the offset is -1; stateCode looks for this
    // and puts in a position of its own.
    if (checked.printed != fast.printed)
        return Difference{label, -1, "printed text", checked.printed, fast.printed};
    if (checked.critical != fast.critical) {
        const auto join = [](const std::vector<std::string>& lines) {
            std::string text;
            for (const std::string& line : lines)
                text += line + "\n";
            return text;
        };
        return Difference{label, -1, "critical errors", join(checked.critical), join(fast.critical)};
    }
    if (checked.fault != fast.fault)
        return Difference{label, -1, "fault", checked.fault, fast.fault};
    if (auto slot = firstSlotDifference(checked.outcome, fast.outcome, label, -1, outcome))
        return slot;
    // When the final digests matched and no entry parted, neither way kept an image and there is
    // nothing to differ.
    return firstSlotDifference(checked.finalImage, fast.finalImage, label, -1, "values at the end");
}

const std::vector<ArgumentTable>& argumentTables() {
    // The columns are int, float, byte, bool, text and whether default objects are passed. The
    // rows sit at the edges: both ends of the int range, a NaN, which is not equal even to itself,
    // and -0.0, which equals 0.0 but has other bits.
    static const std::vector<ArgumentTable> tables = {
        {0, 0.0f, 0, 0, "", false},
        {-1, -1.0f, 255, 1, "", true},
        {INT_MIN, std::numeric_limits<float>::quiet_NaN(), 128, 1, "", false},
        {INT_MAX, -0.0f, 1, 0, "", true},
    };
    return tables;
}

void fillArguments(vm::ScriptCall& call, const ArgumentTable& table) {
    const UFunction* function = call.function();
    if (!function)
        return;
    for (uint64_t i = 0; i < function->parameters.size(); ++i) {
        const UProperty& parameter = *function->parameters[i];
        auto* at = static_cast<uint8_t*>(call.parameterAddress(i));
        // Each element of an array parameter gets the same value: with arrayDim 3 and 4-byte
        // elements, at bytes 0, 4 and 8.
        for (int32_t element = 0; element < parameter.arrayDim; ++element)
            fillValue(parameter, at + element * parameter.elementSize(), table);
    }
}

} // namespace hv::test
