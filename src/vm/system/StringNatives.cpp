// The string operators and functions, the script log line and script warnings from script code.

#include "core/AsciiCase.h"
#include "core/TokenCodes.h"
#include "vm/ErrorReporting.h"
#include "vm/system/NativeTable.h"
#include "vm/system/NativeTemplates.h"
#include "vm/system/StringOps.h"

#include <cstdio>
#include <string>

namespace hv::vm {
namespace {

using S = std::string;
using I = int32_t;

// The count is optional: when the closing token comes next, midDefaultCount is passed in its
// place. The token is only peeked at, so endParameters still finds it.
void midNative(UObject*, Frame& frame, void* result) {
    const S s = readParameter<S>(frame);
    const I i = readParameter<I>(frame);
    const I n = frame.peekToken() == token::EndOfParameters ? midDefaultCount : readParameter<I>(frame);
    frame.endParameters();
    storeResult(result, midString(s, i, n));
}

// Writes one line to stderr as tag, colon and message. A message of hello with no tag prints
// "ScriptLog: hello".
void logNative(UObject*, Frame& frame, void*) {
    const S message = readParameter<S>(frame);
    const Name tag =
        frame.peekToken() == token::EndOfParameters ? Name("ScriptLog") : readParameter<Name>(frame);
    frame.endParameters();
    // The message ends at its first zero byte, as a C string does.
    std::fprintf(stderr, "%s: %s\n", tag.c_str(), message.c_str());
}

// The list is closed before the warning is raised, so the frame handed over already stands behind
// the call's parameters.
void warnNative(UObject*, Frame& frame, void*) {
    const S message = readParameter<S>(frame);
    frame.endParameters();
    scriptWarning(frame, message);
}

// The ordering operators test only the sign of compareBytes. 122 and 123 compare exactly, while
// 124 ignores case. 112 joins a and b as "ab", 168 as "a b". The length from 125 counts bytes, not
// characters. String results are assigned into the result, so it must point to an already
// constructed string.
const NumberedNative stringTable[] = {
    {112, binaryNative<S, S, [](const S& a, const S& b) { return a + b; }>},
    {168, binaryNative<S, S, [](const S& a, const S& b) { return a + ' ' + b; }>},
    {115, binaryNative<S, S, [](const S& a, const S& b) { return compareBytes(a, b) < 0; }>},
    {116, binaryNative<S, S, [](const S& a, const S& b) { return (compareBytes(a, b) > 0); }>},
    {120, binaryNative<S, S, [](const S& a, const S& b) { return compareBytes(a, b) <= 0; }>},
    {121, binaryNative<S, S, [](const S& a, const S& b) { return (compareBytes(a, b) >= 0); }>},
    {122, binaryNative<S, S, [](const S& a, const S& b) { return a == b; }>},
    {123, binaryNative<S, S, [](const S& a, const S& b) { return a != b; }>},
    {124, binaryNative<S, S, [](const S& a, const S& b) { return equalsIgnoreCase(a, b); }>},
    {125, unaryNative<S, [](const S& s) { return static_cast<I>(s.size()); }>},
    {126, binaryNative<S, S, [](const S& s, const S& t) { return findSubstring(s, t); }>},
    {127, midNative},
    {128, binaryNative<S, I, [](const S& s, I n) { return leftString(s, n); }>},
    {234, binaryNative<S, I, [](const S& s, I n) { return rightString(s, n); }>},
    {235, unaryNative<S, [](const S& s) { return capsString(s); }>},
    {236, unaryNative<I, chrString>},
    {237, unaryNative<S, [](const S& s) { return ascOf(s); }>},
    {231, logNative},
    {232, warnNative},
};

} // namespace

// The table has static storage, so the span can be kept for the whole run.
std::span<const NumberedNative> stringNatives() {
    return stringTable;
}

} // namespace hv::vm
