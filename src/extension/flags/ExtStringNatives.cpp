#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "extension/NativeRules.h"
#include "extension/flags/FlagNatives.h"
#include "package/resources/UExtString.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

// The natives of extension strings: a long text set, appended and read back whole or in parts, the
// parts of a speech 255 bytes each. On an object that is no extension string they change nothing and the
// readers give the empty string and 0.
namespace hv::extension {

namespace {

using vm::readParameter;
using vm::storeResult;

constexpr int64_t textPageSize = 255;

// The text of the object when it is an extension string with a "Text" string; null otherwise.
std::string* textOf(UObject* object) {
    return dynamic_cast<UExtString*>(object) ? extStringText(object) : nullptr;
}

// Bytes [from, from + count) of the text.
std::string partOf(const std::string& text, int64_t from, int64_t count) {
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

// Writes the part to the out string (which may be the text itself) and gives its length.
void deliverPart(std::string* out, std::string part, void* result) {
    const auto length = static_cast<int32_t>(part.size());
    *out = std::move(part);
    storeResult(result, length);
}

// 1140
void setText(UObject* object, Frame& frame, void*) {
    const std::string value = readParameter<std::string>(frame);
    frame.endParameters();
    if (std::string* text = textOf(object))
        *text = value;
}

// 1141
void appendText(UObject* object, Frame& frame, void*) {
    const std::string value = readParameter<std::string>(frame);
    frame.endParameters();
    if (std::string* text = textOf(object))
        *text += value;
}

// 1142
void getText(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const std::string* text = textOf(object);
    storeResult(result, text ? *text : std::string());
}

// 1143
void getLength(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const std::string* text = textOf(object);
    storeResult(result, text ? static_cast<int32_t>(std::min<size_t>(text->size(), INT32_MAX)) : int32_t{0});
}

// 1144: bytes [start, start + count) clamped to the text; start + count wraps in 32 bits as scripts do.
void getPart(UObject* object, Frame& frame, void* result) {
    const int32_t start = readParameter<int32_t>(frame);
    const int32_t count = readParameter<int32_t>(frame);
    std::string* out = vm::readStringParameter(frame);
    frame.endParameters();
    std::string part;
    if (const std::string* text = textOf(object)) {
        const auto length = static_cast<int64_t>(text->size());
        const int64_t from = std::clamp<int64_t>(start, 0, length);
        const auto end = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(count));
        part = partOf(*text, from, std::clamp<int64_t>(end, from, length) - from);
    }
    deliverPart(out, std::move(part), result);
}

// 1145: page 0, the first 255 bytes.
void firstPage(UObject* object, Frame& frame, void* result) {
    std::string* out = vm::readStringParameter(frame);
    frame.endParameters();
    std::string part;
    if (const std::string* text = textOf(object)) {
        setScriptValueAt(*object, offsets::ExtString::speechPage, int32_t{0});
        part = partOf(*text, 0, std::min<int64_t>(textPageSize, static_cast<int64_t>(text->size())));
    }
    deliverPart(out, std::move(part), result);
}

// 1146: the next page. The page number goes up first and stays up when it runs past the text; it is kept
// below the int range so that a script that set it there cannot wrap it to a page before the text.
void nextPage(UObject* object, Frame& frame, void* result) {
    std::string* out = vm::readStringParameter(frame);
    frame.endParameters();
    std::string part;
    if (const std::string* text = textOf(object)) {
        const int64_t page =
            std::min<int64_t>(int64_t{scriptValueAt<int32_t>(*object, offsets::ExtString::speechPage)} + 1,
                              std::numeric_limits<int32_t>::max());
        setScriptValueAt(*object, offsets::ExtString::speechPage, static_cast<int32_t>(page));
        const int64_t offset = page * textPageSize;
        const auto length = static_cast<int64_t>(text->size());
        if (offset >= 0 && offset < length)
            part = partOf(*text, offset, std::min(textPageSize, length - offset));
    }
    deliverPart(out, std::move(part), result);
}

} // namespace

void registerExtStringNatives() {
    registerNative(1140, &setText);
    registerNative(1141, &appendText);
    registerNative(1142, &getText);
    registerNative(1143, &getLength);
    registerNative(1144, &getPart);
    registerNative(1145, &firstPage);
    registerNative(1146, &nextPage);
}

} // namespace hv::extension
