/*
 * Turns the property values and state of script objects into byte images that two runs can
 * compare, and can save those values and put them back. One walk over the class's properties,
 * limited to those inside the object's block, feeds the images, the reference search and the
 * snapshots. The marks in an image cut its buffer into slots, which the comparison and report
 * functions address by index. Older objects and state pointers are written as addresses, so images
 * are comparable only within one process.
 */
#include "support/ObjectImage.h"

#include "core/StateFrame.h"
#include "core/UClass.h"
#include "core/UField.h"
#include "core/UProperty.h"
#include "core/UState.h"
#include "core/UStruct.h"
#include "package/ObjectSystem.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <set>

namespace hv::test {

namespace {

// The property's elements that lie inside the object's block.
bool inBlock(const UObject& object, const UProperty& property) {
    const auto [total, each] = property.totalSize();
    // All elements must fit: offset 8 with a total of 16 needs a block of at least 24 bytes. A
    // null block, a negative offset or a zero total leaves the property out.
    return object.propertyBlock && property.offset >= 0 && total > 0 &&
           property.offset + total <= object.propertyBlockSize;
}

// Skips null entries and properties outside the block; an object without a class yields nothing.
// The callbacks therefore add the offset to the block pointer without a check of their own.
template <typename Each> void forEachProperty(const UObject& object, Each each) {
    if (!object.objectClass)
        return;
    for (const UProperty* property : object.objectClass->properties)
        if (property && inBlock(object, *property))
            each(*property);
}

void appendPlain(std::string& out, const void* at, size_t size) {
    out.append(static_cast<const char*>(at), size);
}

// Objects at or above newFrom go in by their distance from it: with newFrom 100, index 103 gives
// 0xFFFF000000000003. Others, null included, go in as their address. describeValueBytes relies on
// the top 16 bits to tell the two apart.
void appendReference(std::string& out, const UObject* object, uint32_t newFrom) {
    if (object && object->objectIndex >= newFrom) {
        // A new object: its place among the new ones, marked off from any address.
        const uint64_t place = 0xFFFF000000000000ull | (object->objectIndex - newFrom);
        appendPlain(out, &place, sizeof place);
        return;
    }
    appendPlain(out, &object, sizeof object);
}

// Calls `each` for every object reference in the element.
template <typename Each>
void forEachReference(const UProperty& property, const void* element, const Each& each) {
    switch (property.kind) {
    case PropertyKind::Object:
    case PropertyKind::Class: {
        UObject* object;
        std::memcpy(&object, element, sizeof object);
        if (object)
            each(object);
        return;
    }
    case PropertyKind::Struct:
        if (property.structType)
            for (const UProperty* member : property.structType->properties)
                if (member)
                    for (int32_t i = 0; i < member->arrayDim; ++i)
                        forEachReference(*member,
                                         static_cast<const uint8_t*>(element) + member->offset +
                                             i * member->elementSize(),
                                         each);
        return;
    case PropertyKind::FixedArray:
        if (const UProperty* inner = property.fixedArrayInner())
            for (int32_t i = 0; i < property.count; ++i)
                forEachReference(*inner, static_cast<const uint8_t*>(element) + i * inner->elementSize(),
                                 each);
        return;
    case PropertyKind::Array: {
        const auto& array = *static_cast<const ScriptArray*>(element);
        const UProperty* inner = property.inner;
        if (!inner || (inner->kind != PropertyKind::Object && inner->kind != PropertyKind::Class))
            return;
        // The array's size is in bytes, so the step is one pointer and the bound keeps a short
        // tail from being read.
        for (size_t at = 0; at + sizeof(UObject*) <= array.size(); at += sizeof(UObject*))
            forEachReference(*inner, array.data() + at, each);
        return;
    }
    default:
        return;
    }
}

} // namespace

void appendValueBytes(std::string& out, const UProperty& property, const void* element, uint32_t newFrom) {
    switch (property.kind) {
    case PropertyKind::Object:
    case PropertyKind::Class: {
        const UObject* object;
        std::memcpy(&object, element, sizeof object);
        appendReference(out, object, newFrom);
        return;
    }
    case PropertyKind::Bool: {
        uint32_t word;
        std::memcpy(&word, element, sizeof word);
        appendPlain(out, &word, sizeof word);
        return;
    }
    case PropertyKind::Str:
    case PropertyKind::String: {
        const auto& text = *static_cast<const ScriptString*>(element);
        // The length goes first so that neighbouring strings can't run together: "ab" then "c"
        // would otherwise give the same bytes as "a" then "bc".
        const uint64_t size = text.size();
        appendPlain(out, &size, sizeof size);
        out += text;
        return;
    }
    case PropertyKind::Array: {
        const auto& array = *static_cast<const ScriptArray*>(element);
        const uint64_t size = array.size();
        appendPlain(out, &size, sizeof size);
        const UProperty* inner = property.inner;
        const int64_t step = inner ? inner->elementSize() : 0;
        // Elements go in one at a time so that references among them take the form appendReference
        // gives: 24 bytes at a step of 8 make elements at 0, 8 and 16. The step is tested before
        // the remainder, which would otherwise divide by zero. Arrays that fail a condition are
        // copied as raw storage.
        if (inner && step > 0 && array.size() % static_cast<size_t>(step) == 0 &&
            !inner->needsDestruction()) {
            for (size_t at = 0; at < array.size(); at += static_cast<size_t>(step))
                appendValueBytes(out, *inner, array.data() + at, newFrom);
        } else {
            appendPlain(out, array.data(), array.size());
        }
        return;
    }
    case PropertyKind::Struct:
        // Writing member by member leaves out any padding between them, whose content could differ
        // between equal structs.
        if (property.structType)
            for (const UProperty* member : property.structType->properties)
                if (member)
                    for (int32_t i = 0; i < member->arrayDim; ++i)
                        appendValueBytes(out, *member,
                                         static_cast<const uint8_t*>(element) + member->offset +
                                             i * member->elementSize(),
                                         newFrom);
        return;
    case PropertyKind::FixedArray:
        if (const UProperty* inner = property.fixedArrayInner())
            for (int32_t i = 0; i < property.count; ++i)
                appendValueBytes(out, *inner, static_cast<const uint8_t*>(element) + i * inner->elementSize(),
                                 newFrom);
        return;
    default:
        appendPlain(out, element, static_cast<size_t>(property.elementSize()));
        return;
    }
}

std::string describeValueBytes(const UProperty& property, const std::string& bytes) {
    // Bytes of another length than the type leave the passed zero in place, so a mismatched value
    // reads as 0 instead of overrunning.
    const auto plain = [&](auto value) {
        if (bytes.size() == sizeof value)
            std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    };
    switch (property.kind) {
    case PropertyKind::Int:
        return std::to_string(plain(int32_t{0}));
    case PropertyKind::Byte:
        return std::to_string(plain(uint8_t{0}));
    case PropertyKind::Bool:
        return std::to_string(plain(uint32_t{0}));
    case PropertyKind::Float: {
        const float value = plain(0.0f);
        char text[48];
        // Nine significant digits tell any two different finite floats apart; negative zero is
        // flagged because it equals zero yet has other bytes.
        std::snprintf(text, sizeof text, "%.9g%s", static_cast<double>(value),
                      std::signbit(value) && value == 0 ? " (-0)" : "");
        return text;
    }
    case PropertyKind::Name:
        return Name::fromIndex(plain(uint32_t{0})).str();
    case PropertyKind::Object:
    case PropertyKind::Class: {
        const uint64_t word = plain(uint64_t{0});
        // The tag from appendReference: 0xFFFF000000000003 reads as new object #3. Any other
        // non-zero word is an address that gets dereferenced, so the object must still exist.
        if ((word >> 48) == 0xFFFF)
            return "new object #" + std::to_string(word & 0xFFFFFFFF);
        const auto* object = reinterpret_cast<const UObject*>(word);
        return object ? object->pathName() : "None";
    }
    case PropertyKind::Str:
    case PropertyKind::String:
        // The first 8 bytes are the length that appendValueBytes wrote.
        return bytes.size() >= 8 ? "\"" + bytes.substr(8) + "\"" : "?";
    case PropertyKind::Struct:
        // Members of fixed size one by one, as `(X=1, Y=2, Z=3)`.
        if (property.structType && !property.needsDestruction()) {
            std::string text;
            // The cursor advances by each member's size, and the text is returned only if the
            // members use up exactly all the bytes; otherwise the value falls through to hex.
            size_t at = 0;
            for (const UProperty* member : property.structType->properties) {
                const auto size = static_cast<size_t>(member->elementSize());
                for (int32_t i = 0; i < member->arrayDim && at + size <= bytes.size(); ++i, at += size)
                    text += (text.empty() ? "(" : ", ") + member->name.str() + "=" +
                            describeValueBytes(*member, bytes.substr(at, size));
            }
            if (at == bytes.size())
                return text + ")";
        }
        [[fallthrough]];
    default: {
        std::string hex;
        char pair[4];
        for (const unsigned char c : bytes) {
            std::snprintf(pair, sizeof pair, "%02x", c);
            hex += pair;
        }
        return hex;
    }
    }
}

namespace {

void appendState(std::string& out, const UObject& object) {
    const StateFrame* frame = object.stateFrame.get();
    if (!frame) {
        out += "no state frame";
        return;
    }
    // The code position goes in as an offset from the start of the node's code, so a pointer 12
    // elements in gives 12; -1 stands for a missing node or code pointer.
    const int64_t at = frame->node && frame->code ? frame->code - frame->node->code.data() : -1;
    appendPlain(out, &frame->state, sizeof frame->state);
    appendPlain(out, &frame->node, sizeof frame->node);
    appendPlain(out, &at, sizeof at);
    appendPlain(out, &frame->latentAction, sizeof frame->latentAction);
    appendPlain(out, &frame->latentFloat, sizeof frame->latentFloat);
    appendPlain(out, &frame->disabledProbes, sizeof frame->disabledProbes);
    for (const uint8_t flag : {frame->running, frame->inEndState, frame->stateChanged})
        out += static_cast<char>(flag);
}

} // namespace

void Image::add(const UObject* object, const UProperty& property, int32_t element, const void* at,
                uint32_t newFrom) {
    appendValueBytes(bytes, property, at, newFrom);
    marks.push_back({object, &property, element, bytes.size()});
}

// The label pointer is kept, not the text behind it, so that text must live as long as the image;
// a string literal does.
void Image::note(const char* label, const std::string& value) {
    bytes += value;
    marks.push_back({nullptr, nullptr, 0, bytes.size(), label});
}

std::string Image::slotBytes(size_t i) const {
    // Slots touch: with ends 4 and 12, slot 1 is the 8 bytes from 4. The index must be below the
    // number of marks.
    const size_t begin = i == 0 ? 0 : marks[i - 1].end;
    return bytes.substr(begin, marks[i].end - begin);
}

namespace {

// Appends the objects' values to the bytes; with marks, marks each element.
void appendImage(std::string& bytes, std::vector<ImageMark>* marks, const std::vector<UObject*>& objects,
                 uint32_t newFrom) {
    for (const UObject* object : objects) {
        forEachProperty(*object, [&](const UProperty& property) {
            for (int32_t i = 0; i < property.arrayDim; ++i) {
                appendValueBytes(bytes, property,
                                 object->propertyBlock + property.offset + i * property.elementSize(),
                                 newFrom);
                if (marks)
                    marks->push_back({object, &property, i, bytes.size()});
            }
        });
        // State and pendingKill share one closing slot with a null property, which slotName
        // reports as (state). inSingular is not part of the image.
        appendState(bytes, *object);
        bytes += static_cast<char>(object->pendingKill);
        if (marks)
            marks->push_back({object, nullptr, 0, bytes.size()});
    }
}

} // namespace

Image imageOf(const std::vector<UObject*>& objects, uint32_t newFrom) {
    Image image;
    appendImage(image.bytes, &image.marks, objects, newFrom);
    return image;
}

uint64_t imageDigest(const std::vector<UObject*>& objects, uint32_t newFrom) {
    // The buffer keeps its capacity between calls, which spares allocations; being shared, it
    // rules out overlapping calls.
    static std::string bytes;
    bytes.clear();
    appendImage(bytes, nullptr, objects, newFrom);
    uint64_t digest = 1469598103934665603ull;
    for (const unsigned char c : bytes)
        digest = (digest ^ c) * 1099511628211ull;
    return digest;
}

std::optional<size_t> firstDifference(const Image& a, const Image& b) {
    if (a.bytes == b.bytes && a.marks.size() == b.marks.size())
        return std::nullopt;
    const size_t n = std::min(a.marks.size(), b.marks.size());
    // Both slots can start at the same offset since every earlier end was equal in both images.
    // With 5 and 3 marks whose first three agree the result is 3: a valid slot in the longer image
    // and past the end of the shorter, for which slotName and describeSlot return a placeholder.
    size_t begin = 0;
    for (size_t i = 0; i < n; ++i) {
        const ImageMark& x = a.marks[i];
        const ImageMark& y = b.marks[i];
        if (x.object != y.object || x.property != y.property || x.end != y.end ||
            a.bytes.compare(begin, x.end - begin, b.bytes, begin, y.end - begin) != 0)
            return i;
        begin = x.end;
    }
    return n;
}

std::string slotName(const Image& image, size_t i) {
    if (i >= image.marks.size())
        return "(no value)";
    const ImageMark& mark = image.marks[i];
    // Labels are tested first because a noted value has neither object nor property and would read
    // as a call's state.
    if (mark.label)
        return mark.label;
    std::string name = mark.object ? mark.object->pathName() : std::string("(call)");
    if (!mark.property)
        return name + ".(state)";
    name += "." + mark.property->name.str();
    if (mark.property->arrayDim > 1)
        name += "[" + std::to_string(mark.element) + "]";
    return name;
}

std::string describeSlot(const Image& image, size_t i) {
    if (i >= image.marks.size())
        return "(none)";
    const std::string bytes = image.slotBytes(i);
    if (image.marks[i].label)
        return bytes;
    if (image.marks[i].property)
        return describeValueBytes(*image.marks[i].property, bytes);
    std::string hex = "state bytes ";
    char pair[4];
    for (const unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

std::vector<UObject*> reachableObjects(UObject* context, const std::vector<UObject*>& extra, size_t limit) {
    // Breadth-first walk: an accepted object joins both the result and the queue, so it is
    // expanded once and cycles end. The result keeps discovery order, context and extras ahead of
    // what they lead to; the set serves only for lookup.
    std::vector<UObject*> found;
    std::set<const UObject*> seen;
    std::deque<UObject*> pending;
    const auto visit = [&](UObject* object) {
        // UField objects stop the walk, which keeps it out of classes and other code objects. The
        // insert is tested last, so an object refused for another reason is not recorded as seen.
        if (!object || dynamic_cast<UField*>(object) || found.size() >= limit || !seen.insert(object).second)
            return;
        found.push_back(object);
        pending.push_back(object);
    };
    visit(context);
    for (UObject* object : extra)
        visit(object);
    while (!pending.empty()) {
        UObject* object = pending.front();
        pending.pop_front();
        for (UClass* cls = object->objectClass; cls; cls = cls->superClass())
            visit(cls->defaultObject.get());
        forEachProperty(*object, [&](const UProperty& property) {
            for (int32_t i = 0; i < property.arrayDim; ++i)
                forEachReference(property,
                                 object->propertyBlock + property.offset + i * property.elementSize(), visit);
        });
    }
    return found;
}

// Keeps element order and repeats: a struct naming one object twice yields it twice. Null
// references are left out.
std::vector<UObject*> referencedObjects(const UProperty& property, const void* element) {
    std::vector<UObject*> found;
    forEachReference(property, element, [&](UObject* object) { found.push_back(object); });
    return found;
}

struct ObjectSnapshot::Copy {
    std::unique_ptr<uint8_t[]> block;
    std::unique_ptr<StateFrame> state;
    uint8_t pendingKill = 0;
    uint8_t inSingular = 0;
};

ObjectSnapshot::ObjectSnapshot(std::vector<UObject*> objects) : objects_(std::move(objects)) {
    for (const UObject* object : objects_) {
        auto copy = std::make_unique<Copy>();
        copy->block =
            std::make_unique<uint8_t[]>(static_cast<size_t>(std::max<int64_t>(object->propertyBlockSize, 1)));
        forEachProperty(*object, [&](const UProperty& property) {
            // The copy uses the same offsets as the object's block but starts as raw zero bytes,
            // so values such as strings must be initialised before copyValues assigns to them.
            property.initValues(copy->block.get() + property.offset);
            property.copyValues(copy->block.get() + property.offset, object->propertyBlock + property.offset);
        });
        if (object->stateFrame)
            copy->state = std::make_unique<StateFrame>(*object->stateFrame);
        copy->pendingKill = object->pendingKill;
        copy->inSingular = object->inSingular;
        copies_.push_back(std::move(copy));
    }
}

// The byte block can't destroy the values in it, so this does it property by property. It reads
// the live objects for their class and block size, so they must outlive the snapshot and keep both
// unchanged.
ObjectSnapshot::~ObjectSnapshot() {
    for (size_t i = 0; i < objects_.size(); ++i)
        forEachProperty(*objects_[i], [&](const UProperty& property) {
            property.destroyValues(copies_[i]->block.get() + property.offset);
        });
}

// Copies out of the snapshot without consuming it, so it can be called repeatedly.
void ObjectSnapshot::restore() const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        UObject& object = *objects_[i];
        const Copy& copy = *copies_[i];
        forEachProperty(object, [&](const UProperty& property) {
            property.copyValues(object.propertyBlock + property.offset, copy.block.get() + property.offset);
        });
        // An existing frame is assigned in place and stays at its address; a missing one is
        // created, and one gained since the snapshot is dropped.
        if (copy.state && object.stateFrame)
            *object.stateFrame = *copy.state;
        else if (copy.state)
            object.stateFrame = std::make_unique<StateFrame>(*copy.state);
        else
            object.stateFrame.reset();
        object.pendingKill = copy.pendingKill;
        object.inSingular = copy.inSingular;
    }
}

} // namespace hv::test
