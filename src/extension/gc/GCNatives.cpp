/*
 * Binds native numbers between 1200 and 1295 to the state, text and drawing operations of a
 * graphics context. A handler takes its arguments off the frame in script order, calls
 * endParameters, and then casts the object and either touches a script property directly or
 * forwards to a UGC method. Three templates serve the plain properties; handlers of their own
 * exist where several values, a native field or a coordinate conversion is involved.
 * registerGCNatives ties the numbers to the handlers, so a handler's read order and its number
 * have to agree with the script declaration.
 */
#include "core/Frame.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "extension/GuiState.h"
#include "extension/NativeRules.h"
#include "extension/VirtualScreen.h"
#include "extension/gc/GCNatives.h"
#include "extension/gc/TextLayout.h"
#include "extension/gc/UGC.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <cstdint>
#include <cstring>
#include <string>

// The natives scripts call on a graphics context. Every one reads all of its parameters first; on an
// object that is no GC it then does nothing, getters giving 0, false or none.
namespace hv::extension {

namespace g = offsets::GC;

namespace {

using vm::readParameter;
using vm::storeResult;

// A null object gives null just like one of another class, so the handlers need a single test for
// both.
UGC* asGC(UObject* object) {
    return dynamic_cast<UGC*>(object);
}

// A native setting one script property of the GC.
template <std::uint64_t const& Offset, class T> void setProperty(UObject* object, Frame& frame, void*) {
    // The value is taken off the frame before the object is looked at, so the frame gets past the
    // arguments even when nothing is stored.
    const T value = readParameter<T>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object)) {
        // A script bool is written as a whole 32-bit word of 0 or 1; storing the C++ bool would
        // write a value of a different size.
        if constexpr (std::is_same_v<T, bool>)
            setScriptValueAt(*gc, Offset, uint32_t{value ? 1u : 0u});
        else
            setScriptValueAt(*gc, Offset, value);
    }
}

// A native returning one script property of the GC.
template <std::uint64_t const& Offset, class T> void getProperty(UObject* object, Frame& frame, void* result) {
    // There are no arguments to read, but the parameter list still has to be closed before the
    // result is stored.
    frame.endParameters();
    const UGC* gc = asGC(object);
    if constexpr (std::is_same_v<T, bool>)
        storeResult(result, gc && scriptBoolAt(*gc, Offset));
    else
        storeResult(result, gc ? scriptValueAt<T>(*gc, Offset) : T{});
}

// A native writing one script property of the GC to an out parameter.
template <std::uint64_t const& Offset, class T> void readOut(UObject* object, Frame& frame, void*) {
    // The pointer leads to the caller's own variable. On an object that is no GC the variable
    // keeps its old value, unlike in textExtent, which clears its outputs first.
    T* out = vm::readInPlace<T>(frame);
    frame.endParameters();
    if (const UGC* gc = asGC(object))
        *out = scriptValueAt<T>(*gc, Offset);
}

// 1200: shrinks the clip rectangle to a rectangle relative to the origin, without saving it.
void intersectClip(UObject* object, Frame& frame, void*) {
    // Separate statements fix the order in which arguments leave the frame; reads placed inside a
    // call's argument list would have no guaranteed order. The position is made absolute here
    // because clipRect is held in absolute units, while w and h are sizes and pass unchanged.
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float w = readParameter<float>(frame);
    const float h = readParameter<float>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->intersectClip(x + gc->originX, y + gc->originY, w, h);
}

// 1212
void setStyle(UObject* object, Frame& frame, void*) {
    // Setting the style goes through UGC::setStyle instead of the property template, while the
    // getter, 1213, reads the Style property directly.
    const auto style = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->setStyle(style);
}

// 1242-1245
void setBothFonts(UObject* object, Frame& frame, void*) {
    // 1242 passes one font for both roles. 1243 and 1244 write a single font property through the
    // template and do not go through setFonts.
    UObject* font = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->setFonts(font, font);
}
// 1245: the normal font comes first, then the bold one.
void setFontPair(UObject* object, Frame& frame, void*) {
    UObject* normal = readParameter<UObject*>(frame);
    UObject* bold = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->setFonts(normal, bold);
}

// 1246
void getFonts(UObject* object, Frame& frame, void*) {
    // Both variables are located before either is written, and both stay untouched when the object
    // is no GC.
    auto** normal = vm::readInPlace<UObject*>(frame);
    auto** bold = vm::readInPlace<UObject*>(frame);
    frame.endParameters();
    if (const UGC* gc = asGC(object)) {
        *normal = scriptValueAt<UObject*>(*gc, g::normalFont);
        *bold = scriptValueAt<UObject*>(*gc, g::boldFont);
    }
}

// 1256, 1257
void setAlignments(UObject* object, Frame& frame, void*) {
    // The horizontal alignment comes first, here and in getAlignments, so values read by 1257 can
    // be passed back to 1256 in the same order.
    const auto h = readParameter<uint8_t>(frame);
    const auto v = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object)) {
        setScriptValueAt(*gc, g::HAlign, h);
        setScriptValueAt(*gc, g::VAlign, v);
    }
}
void getAlignments(UObject* object, Frame& frame, void*) {
    auto* h = vm::readInPlace<uint8_t>(frame);
    auto* v = vm::readInPlace<uint8_t>(frame);
    frame.endParameters();
    if (const UGC* gc = asGC(object)) {
        *h = scriptValueAt<uint8_t>(*gc, g::HAlign);
        *v = scriptValueAt<uint8_t>(*gc, g::VAlign);
    }
}

// 1260, 1261: the native flag, carried by copies, saves and restores.
void setSpecialText(UObject* object, Frame& frame, void*) {
    // specialText is a member of UGC and not a script property, so the offset templates cannot
    // reach it.
    const bool value = readParameter<bool>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->specialText = value ? 1 : 0;
}
void getSpecialText(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UGC* gc = asGC(object);
    // The null test comes first, so an object that is no GC answers false without the member being
    // touched.
    storeResult(result, gc && gc->specialText != 0);
}

// 1262: each of the two only when given.
void setUnderlineMetrics(UObject* object, Frame& frame, void*) {
    float baseline = 0.0f;
    float underline = 0.0f;
    // Whether an argument was given is tracked apart from its value, because 0 is meaningful: an
    // underline height of 0 makes drawGlyph draw no underline, while an omitted one keeps the
    // present height.
    const bool baselineGiven = readOptionalParameterGiven(frame, baseline);
    const bool underlineGiven = readOptionalParameterGiven(frame, underline);
    frame.endParameters();
    UGC* gc = asGC(object);
    if (gc && baselineGiven)
        setScriptValueAt(*gc, g::baselineOffset, baseline);
    if (gc && underlineGiven)
        setScriptValueAt(*gc, g::underlineHeight, underline);
}

// 1270
void copyGC(UObject* object, Frame& frame, void*) {
    // Both the object and the source must be graphics contexts; if either is not, the target stays
    // as it is.
    UObject* source = readParameter<UObject*>(frame);
    frame.endParameters();
    UGC* gc = asGC(object);
    const UGC* from = asGC(source);
    if (gc && from)
        gc->copyFrom(*from);
}

// 1271, 1272
void saveGC(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UGC* gc = asGC(object);
    // The number returned is what a script can hand to 1272 as the level to restore.
    storeResult(result, gc ? gc->saveState() : int32_t{0});
}
void restoreGC(UObject* object, Frame& frame, void*) {
    // An omitted level reaches restoreState as -1, which is also what a script passing -1
    // explicitly gets.
    const auto level = readOptionalParameter<int32_t>(frame, -1);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->restoreState(level);
}

// 1280: the wrap width as given; bWordWrap plays no part here.
void textExtent(UObject* object, Frame& frame, void*) {
    // The two output variables stand between the wrap width and the text in the argument order, so
    // they are located before the text has been read.
    const float wrap = readParameter<float>(frame);
    float* width = vm::readInPlace<float>(frame);
    float* height = vm::readInPlace<float>(frame);
    // The text is read into a string of its own before the outputs are cleared.
    const std::string text = readParameter<std::string>(frame);
    frame.endParameters();
    *width = 0.0f;
    *height = 0.0f;
    // Without a GC the zeros written above are the answer, so the caller is not left with old
    // values in its variables.
    if (const UGC* gc = asGC(object))
        gc->getTextExtent(text, *width, *height, wrap);
}

// 1281
void fontHeightNative(UObject* object, Frame& frame, void* result) {
    // The line spacing counts unless the script passes false: a font height of 12 with a spacing
    // of 2 gives 14 by default and 12 without spacing.
    const bool addSpacing = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    const UGC* gc = asGC(object);
    if (!gc) {
        storeResult(result, 0.0f);
        return;
    }
    // The height is that of the normal font; the bold font plays no part, even if it is taller.
    float height = fontHeight(scriptValueAt<UObject*>(*gc, g::normalFont));
    if (addSpacing)
        height += scriptValueAt<float>(*gc, g::textVSpacing);
    storeResult(result, height);
}

// 1282
void drawText(UObject* object, Frame& frame, void*) {
    // The box is forwarded as the script gave it; this handler does not add the origin.
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float w = readParameter<float>(frame);
    const float h = readParameter<float>(frame);
    const std::string text = readParameter<std::string>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->drawText(text, x, y, w, h);
}

// 1283
void drawIcon(UObject* object, Frame& frame, void*) {
    // The position comes before the texture, the reverse of the order UGC::drawIcon takes them in.
    // That method adds the origin, so adding it here would shift the icon twice.
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    UObject* texture = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->drawIcon(texture, x, y);
}

// The leading arguments shared by 1284, 1285 and 1287: a box relative to the origin and the texel
// its top left corner shows.
struct Region {
    float x, y, w, h, tx, ty;
};
Region readRegion(Frame& frame) {
    // The list of pointers sets the read order, x, y, w, h, tx, ty; reordering it would change
    // which argument lands in which field.
    Region r{};
    for (float* value : {&r.x, &r.y, &r.w, &r.h, &r.tx, &r.ty})
        *value = readParameter<float>(frame);
    return r;
}

// 1284: one texel per unit.
void drawPattern(UObject* object, Frame& frame, void*) {
    // This calls drawTile directly, which expects absolute units, so the origin is added here.
    // Passing r.w and r.h again as the texel size gives the single scale: a 64 by 16 box shows 64
    // by 16 texels.
    const Region r = readRegion(frame);
    UObject* texture = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->drawTile(texture, scriptValueAt<Color>(*gc, g::tileColor), gc->tileBlend(), gc->tileSmoothing(),
                     r.x + gc->originX, r.y + gc->originY, r.w, r.h, r.tx, r.ty, r.w, r.h);
}

// 1285: as 1284, the span widened into the margins and the texels moved with it.
void drawPatternToMargins(UObject* object, Frame& frame, void*) {
    // Not const, unlike in drawPattern, because extendToMargins changes the position and width in
    // place.
    Region r = readRegion(frame);
    UObject* texture = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object)) {
        // The old left edge is kept so that the texel origin can follow the move. If x goes from
        // 10 to 4, tx drops by 6 and the texels already under the old span stay in place;
        // drawTexture takes the widened r.w as its texel width too.
        const float before = r.x;
        gc->extendToMargins(r.x, r.w);
        gc->drawTexture(texture, r.x, r.y, r.w, r.h, r.tx + (r.x - before), r.ty);
    }
}

// 1286: the two values before the thickness are read and dropped.
void drawBox(UObject* object, Frame& frame, void*) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float w = readParameter<float>(frame);
    const float h = readParameter<float>(frame);
    // These two still have to be read, or the thickness would be taken from the first of them.
    readParameter<uint32_t>(frame);
    readParameter<uint32_t>(frame);
    const float thickness = readParameter<float>(frame);
    UObject* texture = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->drawBox(texture, x, y, w, h, thickness);
}

// 1287: stretched over a box widened into the margins; the texel region stays.
void drawStretched(UObject* object, Frame& frame, void*) {
    // The texel size follows the region and comes before the texture, so it is read here and not
    // in readRegion.
    Region r = readRegion(frame);
    const float tw = readParameter<float>(frame);
    const float th = readParameter<float>(frame);
    UObject* texture = readParameter<UObject*>(frame);
    frame.endParameters();
    if (UGC* gc = asGC(object)) {
        // Since tx and tw stay, widening lowers the horizontal scale: 50 texels over 100 units are
        // 0.5 per unit, and over a box widened to 120 about 0.42.
        gc->extendToMargins(r.x, r.w);
        gc->drawStretchedTexture(texture, r.x, r.y, r.w, r.h, r.tx, r.ty, tw, th);
    }
}

// 1288: the host draws the actor into the clip rectangle.
void drawActor(UObject* object, Frame& frame, void*) {
    // Collects the arguments in a request for the host's hook. Omitted flags count as false,
    // omitted values as 1 and an omitted reference as null; the lengths of the two arrays in the
    // request decide how many arguments are read.
    ActorDrawRequest request;
    request.actor = readParameter<UObject*>(frame);
    for (uint8_t& flag : request.flags)
        flag = readOptionalParameter<bool>(frame, false) ? 1 : 0;
    for (float& value : request.values)
        value = readOptionalParameter<float>(frame, 1.0f);
    request.reference = readOptionalParameter<UObject*>(frame, nullptr);
    frame.endParameters();
    const UGC* gc = asGC(object);
    GuiState& state = guiState();
    // These tests come after endParameters, so a missing canvas, hook or actor skips the drawing
    // without leaving arguments unread.
    if (!gc || !state.drawCanvas || !state.drawActorHook || !request.actor)
        return;
    // The hook receives canvas units and a size in place of a far edge: a clip from 10 to 110 at a
    // scale of 2 becomes x = 20 and w = 200.
    const float s = guiScale();
    const ClipRect& clip = gc->clipRect;
    request.x = clip.x0 * s;
    request.y = clip.y0 * s;
    request.w = (clip.x1 - clip.x0) * s;
    request.h = (clip.y1 - clip.y0) * s;
    state.drawActorHook(*state.drawCanvas, request);
}

// The struct argument of 1289. Its nine references are taken only from a variable of a struct of nine
// object references: bytes of any other shape are never read as objects.
BorderTextures readBorderTextures(Frame& frame) {
    // This default set is what the caller gets whenever the argument fails one of the checks
    // below; the argument has been evaluated by then, so the frame has moved on regardless.
    BorderTextures textures;
    // A zeroed buffer with the alignment and size of the result takes the raw argument, so nothing
    // is treated as a reference until the struct's layout has been checked.
    alignas(BorderTextures) uint8_t value[sizeof(BorderTextures)] = {};
    // Asked before stepFrame, which evaluates the expression and moves the frame past it.
    const bool variable = vm::namesVariable(frame);
    // Cleared so that an address left by an earlier argument cannot pass for this one's in the
    // check below.
    frame.lvalueAddress = nullptr;
    stepFrame(frame, frame.object, value, ResultType::scratch(sizeof value));
    const UProperty* property = frame.lvalueProperty;
    // The property is tested before its kind and struct type are read, and the size has to match
    // exactly, since the copy below takes sizeof textures bytes.
    if (!variable || !frame.lvalueAddress || !property || property->kind != PropertyKind::Struct ||
        !property->structType || property->structType->size != static_cast<int64_t>(sizeof textures))
        return textures;
    int objects = 0;
    // A member declared as an array does not count, because it would hold several references under
    // one property.
    for (const UProperty* member : property->structType->properties)
        objects += member->kind == PropertyKind::Object && member->arrayDim == 1 ? 1 : 0;
    // Both tests are needed: nine references beside an extra integer satisfy the first and fail
    // the second, and nine members with one integer among them fail the first.
    if (objects == 9 && property->structType->properties.size() == 9)
        std::memcpy(&textures, value, sizeof textures);
    return textures;
}

// 1289: four values before the textures and two optional flags after them are read and dropped.
void drawBorders(UObject* object, Frame& frame, void*) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float w = readParameter<float>(frame);
    const float h = readParameter<float>(frame);
    // The four words are consumed to bring the frame to the struct argument, which
    // readBorderTextures expects next.
    for (int i = 0; i < 4; ++i)
        readParameter<uint32_t>(frame);
    const BorderTextures textures = readBorderTextures(frame);
    // Both optional arguments have to be taken off the frame before endParameters, even though
    // their values are not used.
    readOptionalParameter<bool>(frame, false);
    readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    if (UGC* gc = asGC(object))
        gc->drawBorders(textures, x, y, w, h);
}

// 1295
void doNothing(UObject*, Frame& frame, void*) {
    // Closing the empty parameter list is all the call needs; the object is not looked at and no
    // result is stored.
    frame.endParameters();
}

} // namespace

// Setters and getters of a property sit on neighbouring numbers, setter first, as in 1210 and
// 1211. The offset and the type in a template entry belong together: the type decides how many
// bytes are read or written at that offset, so a wrong one would reach into neighbouring
// properties or cut the value short.
void registerGCNatives() {
    registerNative(1200, &intersectClip);
    registerNative(1210, &setProperty<g::bSmoothed, bool>);
    registerNative(1211, &getProperty<g::bSmoothed, bool>);
    registerNative(1212, &setStyle);
    registerNative(1213, &getProperty<g::Style, uint8_t>);
    registerNative(1214, &setProperty<g::bDrawEnabled, bool>);
    registerNative(1215, &getProperty<g::bDrawEnabled, bool>);
    registerNative(1216, &setProperty<g::bMasked, bool>);
    registerNative(1217, &getProperty<g::bMasked, bool>);
    registerNative(1218, &setProperty<g::bTranslucent, bool>);
    registerNative(1219, &getProperty<g::bTranslucent, bool>);
    registerNative(1220, &setProperty<g::bModulated, bool>);
    registerNative(1221, &getProperty<g::bModulated, bool>);
    registerNative(1230, &setProperty<g::tileColor, Color>);
    // Colours are handed back through an out parameter, here and for 1241, while the other single
    // property getters return their value as the result.
    registerNative(1231, &readOut<g::tileColor, Color>);
    registerNative(1240, &setProperty<g::TextColor, Color>);
    registerNative(1241, &readOut<g::TextColor, Color>);
    registerNative(1242, &setBothFonts);
    registerNative(1243, &setProperty<g::normalFont, UObject*>);
    registerNative(1244, &setProperty<g::boldFont, UObject*>);
    registerNative(1245, &setFontPair);
    registerNative(1246, &getFonts);
    registerNative(1247, &setProperty<g::bTextTranslucent, bool>);
    registerNative(1248, &getProperty<g::bTextTranslucent, bool>);
    registerNative(1250, &setProperty<g::textVSpacing, float>);
    registerNative(1251, &getProperty<g::textVSpacing, float>);
    registerNative(1252, &setProperty<g::HAlign, uint8_t>);
    registerNative(1253, &getProperty<g::HAlign, uint8_t>);
    registerNative(1254, &setProperty<g::VAlign, uint8_t>);
    registerNative(1255, &getProperty<g::VAlign, uint8_t>);
    registerNative(1256, &setAlignments);
    registerNative(1257, &getAlignments);
    registerNative(1258, &setProperty<g::bWordWrap, bool>);
    registerNative(1259, &getProperty<g::bWordWrap, bool>);
    // The special text pair has handlers of its own because its value lies outside the script
    // properties.
    registerNative(1260, &setSpecialText);
    registerNative(1261, &getSpecialText);
    registerNative(1262, &setUnderlineMetrics);
    registerNative(1270, &copyGC);
    registerNative(1271, &saveGC);
    registerNative(1272, &restoreGC);
    registerNative(1280, &textExtent);
    registerNative(1281, &fontHeightNative);
    registerNative(1282, &drawText);
    registerNative(1283, &drawIcon);
    registerNative(1284, &drawPattern);
    registerNative(1285, &drawPatternToMargins);
    registerNative(1286, &drawBox);
    registerNative(1287, &drawStretched);
    registerNative(1288, &drawActor);
    registerNative(1289, &drawBorders);
    // Registered so that a script calling this number finds a handler, one that changes nothing.
    registerNative(1295, &doNothing);
}

} // namespace hv::extension
