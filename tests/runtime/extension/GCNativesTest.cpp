/*
 * Runs the GC's script natives from hand-built bytecode and checks their results, the GC's state
 * and what reaches the recording canvas. A test passes its arguments as bytecode pieces to call,
 * which joins them, runs the native straight from the registry table and checks that the parameter
 * list was read to its end. A counting native used as an argument shows whether a parameter was
 * evaluated, even where its value is ignored. The GC, the canvas and the fonts come from the
 * drawing fixture.
 */
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "extension/gc/GCNatives.h"
#include "extension/gc/UGC.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/GCFixture.h"
#include "runtime/vm/system/NativeTest.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "package/ObjectLookup.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/VmGlobals.h"
#include "core/ScriptValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace g = offsets::GC;
using Values = std::vector<float>;

constexpr uint16_t countingNative = 657; // returns 7 and counts its calls
// Shared by the whole program, so the constructor sets it back to 0 for each test.
int countingCalls = 0;

class GCNatives : public test::NativeTest {
protected:
    GCNatives() {
        registerGCNatives();
        registerNative(countingNative, [](UObject*, Frame& frame, void* result) {
            frame.endParameters();
            ++countingCalls;
            vm::storeResult(result, int32_t{7});
        });
        countingCalls = 0;
        declareNative(countingNative, PropertyKind::Int);
    }

    // Runs the native on the object with the arguments; the whole parameter list must be read.
    template <class R = int32_t> R call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        test::Bytecode code;
        for (const test::Bytecode& arg : args)
            code.append(arg);
        // The end token closes the parameter list. A native that stops early leaves the frame in
        // front of an unread argument, which the peek after the run reports.
        load(code.end());
        // R has to match the type the native stores. It starts as zero, so a native that stores
        // nothing reads as 0.
        R result{};
        vmGlobals().natives[native](on, frame, &result);
        EXPECT_EQ(frame.peekToken(), -1) << "native " << native << " left parameters unread";
        return result;
    }
    static test::Bytecode object(const UObject* value) { return test::Bytecode().objectConst(value); }
    static test::Bytecode counted() { return test::nativeCall(countingNative); }

    test::GCFixture fixture;
    UGC* gc = fixture.gc;
};

TEST_F(GCNatives, StyleFlagsAndTheBlendTheyGive) {
    call(gc, 1212, {test::byteArg(5)});
    EXPECT_EQ(call<uint8_t>(gc, 1213), 5);
    EXPECT_EQ(gc->tileBlend(), 1);
    call(gc, 1212, {test::byteArg(1)});
    call(gc, 1216, {test::boolArg(true)});
    EXPECT_EQ(call<uint8_t>(gc, 1213), 1);
    EXPECT_EQ(call<uint32_t>(gc, 1217), 1u);
    EXPECT_EQ(gc->tileBlend(), 2);
    call(gc, 1218, {test::boolArg(true)});
    call(gc, 1220, {test::boolArg(true)});
    EXPECT_EQ(gc->tileBlend(), 3); // translucent before modulated before masked
    // Style 0 turns the flags off as well: 1219 answers 0 although 1218 was switched on just
    // before.
    call(gc, 1212, {test::byteArg(0)});
    EXPECT_EQ(call<uint32_t>(gc, 1215), 0u);
    EXPECT_EQ(call<uint32_t>(gc, 1219), 0u);

    // Not a GC: parameters read, nothing changed, nothing returned.
    EXPECT_EQ(call<uint8_t>(thing, 1213), 0);
    // The argument is evaluated even though the object is not a GC; skipping it would leave the
    // frame in the middle of the parameter list.
    call(thing, 1210, {counted()});
    EXPECT_EQ(countingCalls, 1);
}

TEST_F(GCNatives, AClipOutsideTheClipLeavesNothingUntilAPop) {
    gc->originX = 100;
    gc->pushClipRect(0, 0, 50, 50);
    // With originX at 100, just one of the two rectangles is moved by the origin, so the spans 0
    // to 50 and 0 to 10 no longer meet. The clip then collapses to equal edges.
    call(gc, 1200, {test::floatArg(0), test::floatArg(0), test::floatArg(10), test::floatArg(10)});
    EXPECT_EQ(gc->clipRect.x0, gc->clipRect.x1);
    gc->drawSolidRect({255, 255, 255, 255}, 1, 0, 0, 800, 600);
    EXPECT_TRUE(fixture.canvas.calls.empty());
    gc->popClipRect();
    gc->drawSolidRect({255, 255, 255, 255}, 1, 0, 0, 10, 10);
    EXPECT_EQ(fixture.canvas.calls.size(), 1u);
}

TEST_F(GCNatives, SavesCountUpAndARestoreByLevelDropsTheLaterOnes) {
    gc->pushClipRect(0, 0, 400, 400);
    const size_t clips = gc->clipStack.size();
    setScriptValueAt(*gc, g::textVSpacing, 3.0f);
    EXPECT_EQ(call(gc, 1271), 1);
    setScriptValueAt(*gc, g::textVSpacing, 4.0f);
    gc->originX = 9;
    gc->pushClipRect(0, 0, 10, 10); // shares the stack with the saves
    EXPECT_EQ(call(gc, 1271), 2);
    EXPECT_EQ(call(gc, 1271), 3);
    // Since the count was taken, the stack has gained four entries: three saves and one pushed
    // clip. Going back to level 1 drops all three saved states, level 1 included, and one stack
    // entry for each, so one of the four remains.
    call(gc, 1272, {test::intArg(1)});
    EXPECT_TRUE(gc->savedStates.empty());
    EXPECT_EQ(gc->clipStack.size(), clips + 1); // three entries fewer than before the restore
    EXPECT_EQ(scriptValueAt<float>(*gc, g::textVSpacing), 3.0f);
    EXPECT_EQ(gc->originX, 0.0f);
    // The level argument is optional: the parameter list here ends at once, while the later call
    // passes an explicit empty argument.
    call(gc, 1272); // nothing saved: nothing changes
    EXPECT_EQ(gc->clipStack.size(), clips + 1);

    // Without a level, the latest.
    call(gc, 1271);
    setScriptValueAt(*gc, g::textVSpacing, 8.0f);
    call(gc, 1271);
    // The latest save was made with the spacing at 8, so that value stays and the earlier save
    // remains on the list.
    call(gc, 1272, {test::Bytecode().nothing()});
    EXPECT_EQ(scriptValueAt<float>(*gc, g::textVSpacing), 8.0f);
    EXPECT_EQ(gc->savedStates.size(), 1u);
}

// The property block holds real std::string objects. Saving it byte by byte would leave two
// strings owning one buffer, so the test changes the live string between saves and restores and
// expects the old text each time.
TEST_F(GCNatives, ASubclassStringSurvivesSavesAndRestores) {
    UClass* labelled = test::ClassBuilder("LabelledGC", test::scriptClass("Extension.GC")).stringProperty("Label").build();
    UGC* labelledGC = fixture.makeGC(labelled);
    // Looks the property up by name on every use and reads its storage as a std::string, which is
    // how the tests reach a property that UGC has no member for.
    auto label = [&] { return reinterpret_cast<std::string*>(labelledGC->propertyValue(Name("Label"))); };
    *label() = std::string(100, 'a'); // longer than any in-place buffer
    call(labelledGC, 1271);
    // Two saves of the same text: each restore below must bring back its own intact copy.
    call(labelledGC, 1271);
    *label() = "changed";
    call(labelledGC, 1272);
    EXPECT_EQ(*label(), std::string(100, 'a'));
    *label() = "again";
    call(labelledGC, 1272);
    EXPECT_EQ(*label(), std::string(100, 'a'));
    call(labelledGC, 1271); // left saved: the GC frees it

    // A copy between GCs is deep too, and from itself a no-op.
    UGC* other = fixture.makeGC(labelled);
    // Native 1270 copies from its argument into the object it is called on. Changing the source
    // afterwards must not show in the copy.
    call(other, 1270, {object(labelledGC)});
    *label() = "source changed";
    EXPECT_EQ(*reinterpret_cast<std::string*>(other->propertyValue(Name("Label"))), std::string(100, 'a'));
    call(labelledGC, 1270, {object(labelledGC)});
    EXPECT_EQ(*label(), "source changed");
}

TEST_F(GCNatives, CopyTakesPropertiesOriginAndSpecialTextButNotTheClip) {
    UGC* source = fixture.makeGC();
    setScriptValueAt(*source, g::HAlign, uint8_t{2});
    source->originY = 7;
    source->specialText = 1;
    source->clipRect = {1, 2, 3, 4};
    call(gc, 1270, {object(source)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*gc, g::HAlign), 2);
    EXPECT_EQ(gc->originY, 7.0f);
    EXPECT_EQ(call<uint32_t>(gc, 1261), 1u);
    // The clip is still the screen's 800, not the source's 3.
    EXPECT_EQ(gc->clipRect.x1, 800.0f);
    // An argument that is not a GC leaves the target as it was.
    call(gc, 1270, {object(thing)});
    EXPECT_EQ(gc->originY, 7.0f);
}

TEST_F(GCNatives, FontHeightAndTextExtent) {
    EXPECT_EQ(call<float>(gc, 1281), 1.0f); // no font: the spacing alone
    // False leaves the line spacing out, so with neither font nor spacing the height is 0. With
    // the font it is 10 + 1 = 11.
    EXPECT_EQ(call<float>(gc, 1281, {test::boolArg(false)}), 0.0f);
    call(gc, 1242, {object(fixture.font)});
    EXPECT_EQ(call<float>(gc, 1281, {test::Bytecode().nothing()}), 11.0f);

    // Starts at a value that neither call should produce, so that a missing write to the out
    // parameter would show.
    value<float>("Ratio") = 5;
    setScriptValueAt(*gc, g::bWordWrap, uint32_t{0});
    call(gc, 1280, {test::floatArg(20), var("Ratio"), test::floatArg(0), test::stringArg("ab cd")});
    // Unwrapped, five glyphs of 6 would measure 30; 12 is the width of one two-letter word on its
    // own line.
    EXPECT_EQ(value<float>("Ratio"), 12.0f); // wrapped at 10, as given, whatever bWordWrap says
    call(thing, 1280, {test::floatArg(0), var("Ratio"), test::floatArg(0), test::stringArg("ab")});
    // The out parameter is still written when the object is not a GC, with 0.
    EXPECT_EQ(value<float>("Ratio"), 0.0f);
}

TEST_F(GCNatives, IgnoredArgumentsAreStillEvaluated) {
    call(gc, 1286, {test::floatArg(0), test::floatArg(0), test::floatArg(10), test::floatArg(10), counted(),
                    counted(), test::floatArg(1), test::Bytecode().none()});
    EXPECT_EQ(countingCalls, 2);
    EXPECT_EQ(fixture.canvas.calls.size(), 4u);
    // An omitted first argument leaves the baseline offset at 2, while the second sets the
    // underline height.
    call(gc, 1262, {test::Bytecode().nothing(), test::floatArg(3)});
    EXPECT_EQ(scriptValueAt<float>(*gc, g::baselineOffset), 2.0f);
    EXPECT_EQ(scriptValueAt<float>(*gc, g::underlineHeight), 3.0f);
    // Checks no result, just that the native runs and finds its parameter list empty.
    call(gc, 1295);
}

TEST_F(GCNatives, BordersComeFromTheStructWhateverSuppliesIt) {
    test::StructBuilder borders("BorderTextures", test::package("Test"));
    // The nine pieces are declared so that the script struct can take the bytes of the C++
    // BorderTextures, which are copied into the property below.
    for (const char* piece : {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "Left", "Right", "Top", "Bottom",
                              "Center"})
        borders.objectProperty(piece);
    UStruct* bordersStruct = borders.build();
    UClass* holderClass =
        test::ClassBuilder("BorderHolder", objectClass).structProperty("Borders", bordersStruct).build();
    const UProperty* property = holderClass->findProperty(Name("Borders"));
    UObject* holder = newObject(holderClass, test::package("Test"), Name("Holder"), 0);
    BorderTextures textures;
    textures.topLeft = fixture.square;
    std::memcpy(holder->propertyBlock + property->offset, &textures, sizeof textures);

    // The struct is supplied through a context expression, as a property of another object, and
    // the five counting arguments around it must be evaluated too.
    call(gc, 1289, {test::floatArg(0), test::floatArg(0), test::floatArg(40), test::floatArg(40), counted(), counted(),
                    counted(), counted(), test::Bytecode().context(object(holder), test::Bytecode().instance(property)),
                    counted()});
    EXPECT_EQ(countingCalls, 5);
    // Eight of the nine textures are null and draw nothing; the top left corner appears at its own
    // size, 16 by 16.
    ASSERT_EQ(fixture.canvas.calls.size(), 1u);
    EXPECT_EQ(fixture.canvas.calls[0].values, (Values{0, 0, 16, 16, 0, 0, 16, 16}));

    // A struct of another shape is read, but none of its bytes become textures.
    call(gc, 1289, {test::floatArg(0), test::floatArg(0), test::floatArg(40), test::floatArg(40), test::intArg(0),
                    test::intArg(0), test::intArg(0), test::intArg(0), var("Position")});
    // The count is unchanged, so the second call added no drawing.
    EXPECT_EQ(fixture.canvas.calls.size(), 1u);
}

TEST_F(GCNatives, TexturesRegionsAndMargins) {
    gc->leftMargin = 5;
    gc->rightMargin = 7;
    gc->marginWindowWidth = 100;
    gc->originX = 20;
    // 1285: an edge-touching span reaches into both margins, its texels moved with its left edge.
    call(gc, 1285, {test::floatArg(0), test::floatArg(0), test::floatArg(100), test::floatArg(4), test::floatArg(3),
                    test::floatArg(0), object(fixture.square)});
    // 1287: widened too, the texel region kept.
    call(gc, 1287, {test::floatArg(0), test::floatArg(0), test::floatArg(100), test::floatArg(4), test::floatArg(0),
                    test::floatArg(0), test::floatArg(56), test::floatArg(2), object(fixture.square)});
    call(gc, 1283, {test::floatArg(1), test::floatArg(2), object(fixture.square)});
    const auto& calls = fixture.canvas.calls;
    ASSERT_EQ(calls.size(), 3u);
    // The span 0 to 100 touches both edges of the 100 wide window. It starts at 20 - 5 = 15 and is
    // 100 + 5 + 7 = 112 wide; its texels start at 3 - 5 = -2, which keeps the pattern in place.
    EXPECT_EQ(calls[0].values, (Values{15, 0, 112, 4, -2, 0, 112, 4}));
    // Here the 56 texels are stretched over the widened 112 units.
    EXPECT_EQ(calls[1].values, (Values{15, 0, 112, 4, 0, 0, 56, 2}));
    // Without a size the texture is drawn as large as it is, at the origin plus (1, 2).
    EXPECT_EQ(calls[2].values, (Values{21, 2, 16, 16, 0, 0, 16, 16}));
}

TEST_F(GCNatives, TheRootGCIsMadeOnceAndDrawsNothingUntilClipped) {
    UGC* root = rootGC();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, Name("RootGC"));
    // A second request returns the same object; the fixture's destructor forgets it, so another
    // test makes its own.
    EXPECT_EQ(rootGC(), root);
    root->drawSolidRect({255, 255, 255, 255}, 1, 0, 0, 10, 10);
    EXPECT_TRUE(fixture.canvas.calls.empty());
}

TEST_F(GCNatives, AnActorIsHandedToTheHostWithTheClipInPixels) {
    std::vector<ActorDrawRequest> requests;
    // The hook refers to a local vector, and the fixture's destructor takes it out of the GUI
    // state again.
    guiState().drawActorHook = [&](Canvas2D&, const ActorDrawRequest& request) { requests.push_back(request); };
    gc->resetClip(10, 20, 30, 40);
    call(gc, 1288, {object(thing), test::boolArg(true), test::Bytecode().nothing(), test::boolArg(true),
                    test::floatArg(2)});
    // Without an actor the host is not called, so one request is expected from two calls.
    call(gc, 1288, {test::Bytecode().none()});
    ASSERT_EQ(requests.size(), 1u);
    const ActorDrawRequest& r = requests[0];
    EXPECT_EQ(r.actor, thing);
    EXPECT_EQ((Values{r.x, r.y, r.w, r.h}), (Values{10, 20, 30, 40}));
    // The omitted flag arrives as 0, and the omitted second value below as 1.
    EXPECT_EQ(r.flags, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(r.values, (std::array<float, 2>{2, 1}));
    EXPECT_EQ(r.reference, nullptr);
}

} // namespace
} // namespace hv::extension
