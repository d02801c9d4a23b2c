/*
 * Turns live actors and polygon lists into T3D text. The map and single-actor exports both go
 * through ActorWriter, which compares each property element with the class's default object and
 * writes the ones that differ. A brush model met on the way is loaded on demand, and its polygons
 * come from exportPolyList, the same function that serves a bare list. The text is built by
 * appending to one string, so the order of the calls is the order of the output.
 */
#include "mapfiles/T3DWriter.h"

#include "core/PropertyText.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "mapfiles/T3DText.h"
#include "package/ExportObjects.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace hv {

namespace {

constexpr std::string_view lineEnd = "\r\n";
// On an object property: a brush model held there travels with its polygons.
constexpr uint32_t brushPolygonsFlag = 0x8;
// Either bit alone is enough for the test in writtenProperties.
constexpr uint32_t nativeOrTransient = 0x1000 | 0x2000;

// Kinds that writtenProperties drops whole. A property with arrayDim above 1 is not dropped for
// that: its elements are written one by one.
bool isCollection(PropertyKind kind) {
    return kind == PropertyKind::Array || kind == PropertyKind::Map || kind == PropertyKind::FixedArray ||
           kind == PropertyKind::Pointer;
}

// Address of one element inside an object's block; null when the block does not hold it.
const uint8_t* elementOf(const UObject& object, const UProperty& property, int32_t index) {
    const int64_t size = property.elementSize();
    if (object.propertyBlock == nullptr || size <= 0 || property.offset < 0)
        return nullptr;
    // Worked out in 64 bits, so a large index times the size does not wrap. The last start allowed
    // is the block size less one element: with 4-byte elements in a 100-byte block, 96 passes and
    // 97 gives null.
    const int64_t at = property.offset + int64_t{index} * size;
    if (at > object.propertyBlockSize - size)
        return nullptr;
    return object.propertyBlock + at;
}

// The properties written for a class, most derived first, each name once.
std::vector<const UProperty*> writtenProperties(const UClass& cls) {
    std::vector<const UProperty*> written;
    std::unordered_set<Name> seen;
    const Name nameName("Name");
    const Name className("Class");
    for (const UProperty* property : cls.collectProperties()) {
        // The name is recorded before the filters below run, so a derived property that is itself
        // left out still hides a base property of the same name.
        if (!seen.insert(property->name).second)
            continue;
        // A native or transient property that has a category is still written.
        if ((property->propertyFlags & nativeOrTransient) != 0 && property->category.isNone())
            continue;
        // Name and Class already stand in the "Begin Actor" line, so they must not appear again as
        // properties.
        if (property->name == nameName || property->name == className || isCollection(property->kind))
            continue;
        written.push_back(property);
    }
    return written;
}

// A value holding a line break would split its line and let pasted text set other properties.
std::string valueText(const UProperty& property, const uint8_t* element) {
    std::string text = property.exportText(element);
    // Each break character becomes one space, so CR LF turns into two and the length stays the
    // same.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (isStringKind(property.kind))
        return '"' + text + '"';
    return text;
}

// The model an object property holds, with its polygon list, loaded; null when either is missing.
const UModel* brushModelWithPolys(const UProperty& property, const uint8_t* element) {
    if (property.kind != PropertyKind::Object || (property.propertyFlags & brushPolygonsFlag) == 0)
        return nullptr;
    UObject* held = nullptr;
    // The element is raw bytes, so the pointer is copied out instead of being read through a cast
    // address.
    std::memcpy(&held, element, sizeof held);
    if (held == nullptr)
        return nullptr;
    // The order matters: the model is loaded before its polys member is looked at, and the list is
    // loaded before the model is returned, because the caller reads the polygons straight away.
    preloadObject(held);
    flushLoadQueue();
    const auto* model = dynamic_cast<const UModel*>(held);
    if (model == nullptr || model->polys == nullptr)
        return nullptr;
    preloadObject(model->polys);
    flushLoadQueue();
    return model;
}

// Wraps the polygon list in a brush block, indenting each of its lines by seven more spaces; "
// Begin Polygon" ends up with ten. The model's polys must not be null, which brushModelWithPolys
// has checked.
void appendBrushBlock(std::string& text, const UModel& model) {
    text += "    Begin Brush Name=";
    text += model.name.str();
    text += lineEnd;
    const std::string polys = exportPolyList(*model.polys);
    size_t start = 0;
    while (start < polys.size()) {
        size_t end = polys.find('\n', start);
        // The end lies just past the '\n', so the CR LF is copied along with its line: in "ab\r\n"
        // the find gives 3 and the end is 4. Text after the last '\n' would run to the end of the
        // string.
        end = end == std::string::npos ? polys.size() : end + 1;
        text += "       ";
        text.append(polys, start, end - start);
        start = end;
    }
    text += "    End Brush";
    text += lineEnd;
}

// The label brings its own indent and padding; the callers' labels are all 15 characters long,
// which lines up the vectors.
void appendVectorLine(std::string& text, std::string_view label, const Vector& v) {
    text += label;
    text += formatT3DVector(v.x, v.y, v.z);
    text += lineEnd;
}

// Writes actor blocks, finding the written properties of each class once.
class ActorWriter {
public:
    // An actor without a class gets "Class=None" and an empty block, since both the property list
    // and the defaults come from the class.
    void write(std::string& text, const UObject& actor) {
        text += "Begin Actor Class=";
        text += actor.objectClass != nullptr ? actor.objectClass->name.str() : std::string("None");
        text += " Name=";
        text += actor.name.str();
        text += lineEnd;
        if (actor.objectClass != nullptr)
            writeProperties(text, actor, *actor.objectClass);
        text += "End Actor";
        text += lineEnd;
    }

private:
    void writeProperties(std::string& text, const UObject& actor, const UClass& cls) {
        // The list depends on the class alone, so it is built for the first actor of a class and
        // reused for the others. The key is the class's address, so the classes must outlive the
        // writer.
        auto found = written_.find(&cls);
        if (found == written_.end())
            found = written_.emplace(&cls, writtenProperties(cls)).first;
        const UObject* defaults = cls.defaultObject.get();
        for (const UProperty* property : found->second) {
            for (int32_t i = 0; i < property->arrayDim; ++i) {
                const uint8_t* element = elementOf(actor, *property, i);
                if (element == nullptr)
                    continue;
                // Without a default object, or when its block does not hold this element, there is
                // nothing to compare with and the element is written whatever its value.
                const uint8_t* fallback = defaults != nullptr ? elementOf(*defaults, *property, i) : nullptr;
                // Elements are compared one at a time: an array of four in which only element 2
                // differs gives a single line ending its name with "(2)".
                if (fallback != nullptr && property->identicalValue(element, fallback))
                    continue;
                // Elements equal to the default were skipped above, so their models' polygons are
                // not written either.
                if (const UModel* model = brushModelWithPolys(*property, element))
                    appendBrushBlock(text, *model);
                text += "    ";
                text += property->name.str();
                if (property->arrayDim > 1) {
                    text += '(';
                    text += std::to_string(i);
                    text += ')';
                }
                text += '=';
                text += valueText(*property, element);
                text += lineEnd;
            }
        }
    }

    std::unordered_map<const UClass*, std::vector<const UProperty*>> written_;
};

} // namespace

std::string exportT3DMap(const std::vector<UObject*>& actors) {
    std::string text = "Begin Map";
    text += lineEnd;
    ActorWriter writer;
    for (const UObject* actor : actors)
        if (actor != nullptr)
            writer.write(text, *actor);
    text += "End Map";
    text += lineEnd;
    return text;
}

void exportT3DActor(std::string& text, const UObject& actor) {
    // The writer lives for this call only, so the class's property list is built anew each time;
    // exportT3DMap shares one writer among its actors.
    ActorWriter().write(text, actor);
}

std::string exportPolyList(const UPolys& polys) {
    std::string text = "Begin PolyList";
    text += lineEnd;
    for (const Poly& poly : polys.polys) {
        text += "   Begin Polygon";
        // Attributes at their neutral value are left out of the line: no item name, no texture,
        // flags 0, link -1.
        if (!poly.itemName.isNone())
            text += " Item=" + poly.itemName.str();
        if (poly.texture != nullptr)
            text += " Texture=" + poly.texture->name.str();
        // Written as a signed number, so flags with the top bit set come out negative: 0x80000000
        // gives -2147483648, which parseT3DBits turns back into the same bits.
        if (poly.polyFlags != 0)
            text += " Flags=" + std::to_string(static_cast<int32_t>(poly.polyFlags));
        if (poly.link != -1)
            text += " Link=" + std::to_string(poly.link);
        text += lineEnd;
        appendVectorLine(text, "      Origin   ", poly.base);
        appendVectorLine(text, "      Normal   ", poly.normal);
        // One nonzero pan is enough to write both, so U=0 can appear beside a nonzero V.
        if (poly.panU != 0 || poly.panV != 0) {
            text += "      Pan      U=" + std::to_string(poly.panU) + " V=" + std::to_string(poly.panV);
            text += lineEnd;
        }
        appendVectorLine(text, "      TextureU ", poly.textureU);
        appendVectorLine(text, "      TextureV ", poly.textureV);
        for (const Vector& vertex : poly.vertices)
            appendVectorLine(text, "      Vertex   ", vertex);
        text += "   End Polygon";
        text += lineEnd;
    }
    text += "End PolyList";
    text += lineEnd;
    return text;
}

} // namespace hv
