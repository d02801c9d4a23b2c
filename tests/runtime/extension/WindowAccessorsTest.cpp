/*
 * Tests the native view of script-defined window data. Accessors such as width() return references
 * that read and write the property block of the script object, so each test writes through one
 * side and reads through the other. Coordinate conversion relies on the layout offsets of a window
 * and its parents instead. The last tests look up the actor list of a pawn by its property layout,
 * and shrink a property block to check the bounds.
 */
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "extension/ActorListLayout.h"
#include "extension/UWindow.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "runtime/extension/WindowFixture.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hv::extension {
namespace {

namespace o = offsets::Window;
namespace r = offsets::RootWindow;

class WindowAccessors : public ::testing::Test {
protected:
    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();

    UObject* make(UClass* cls) {
        return newObject(cls, findOrCreatePackage(Name("Transient")), Name(), 0x4000);
    }
};

TEST_F(WindowAccessors, GeometryReferencesReadAndWriteTheScriptProperties) {
    UWindow* window = UWindow::newChild(root, fixture.plainClass, false);
    window->x() = 12.5f;
    window->y() = -3.0f;
    window->width() = 640.0f;
    // Assigning one reference to another has to copy the value, 640, into Height rather than make
    // the left side refer to Width.
    window->height() = window->width();
    EXPECT_EQ(scriptValueAt<float>(*window, o::X), 12.5f);
    EXPECT_EQ(scriptValueAt<float>(*window, o::Y), -3.0f);
    EXPECT_EQ(scriptValueAt<float>(*window, o::Width), 640.0f);
    EXPECT_EQ(scriptValueAt<float>(*window, o::Height), 640.0f);
    const UWindow& seen = *window;
    EXPECT_EQ(seen.x() + seen.y() + seen.width() + seen.height(), 1289.5f);

    root->mouseX() = 100.0f;
    root->mouseY() = 75.0f;
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseX), 100.0f);
    EXPECT_EQ(static_cast<const URootWindow&>(*root).mouseY(), 75.0f);
}

TEST_F(WindowAccessors, AReferencePastAShortPropertyBlockReadsZeroAndKeepsNoWrite) {
    UWindow* window = UWindow::newChild(root, fixture.plainClass, false);
    const int64_t size = window->propertyBlockSize;
    // The block now ends exactly where Width starts, so the write below is dropped and the read
    // gives zero. Restoring the size afterwards shows that the memory behind the cut was not
    // touched either.
    window->propertyBlockSize = static_cast<int64_t>(o::Width); // Width is the first property cut off
    window->width() = 5.0f;
    EXPECT_EQ(window->width().get(), 0.0f);
    window->propertyBlockSize = size;
    EXPECT_EQ(window->width().get(), 0.0f);
}

TEST_F(WindowAccessors, MoveCursorTableFollowsTheNativeOrder) {
    UObject* textures[5];
    auto cursors = moveCursorRefs(*root);
    for (int i = 0; i < 5; ++i) {
        // Each slot gets a texture of its own, so two swapped entries in the table would show up
        // in the comparison below.
        textures[i] = make(test::scriptClass("Engine.Texture"));
        cursors[i] = textures[i];
    }
    const std::uint64_t order[] = {r::DefaultMoveCursor, r::defaultHorizontalMoveCursor,
                                   r::defaultVerticalMoveCursor, r::defaultTopLeftMoveCursor,
                                   r::defaultTopRightMoveCursor};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scriptValueAt<UObject*>(*root, order[i]), textures[i]) << i;
}

TEST_F(WindowAccessors, ConvertCoordinatesGoesThroughBothAbsolutePositions) {
    // Absolute positions are the sums up the parent chain: root (120, 0), panel (130, 20), button
    // (135, 26). A point is moved by the difference: from button to panel, 1 + 135 - 130 = 6 and 2
    // + 26 - 20 = 8. A null window stands for the absolute origin.
    root->layoutX = 120.0f;
    UWindow* panel = UWindow::newChild(root, fixture.plainClass, false);
    UWindow* button = UWindow::newChild(panel, fixture.plainClass, false);
    panel->layoutX = 10.0f;
    panel->layoutY = 20.0f;
    button->layoutX = 5.0f;
    button->layoutY = 6.0f;
    struct Case {
        const UWindow *from, *to;
        float x, y; // expected, worked out from the layout offsets above for the point (1, 2)
    };
    const Case cases[] = {
        {button, panel, 6.0f, 8.0f},      {panel, button, -4.0f, -4.0f},     {button, root, 16.0f, 28.0f},
        {button, nullptr, 136.0f, 28.0f}, {nullptr, panel, -129.0f, -18.0f}, {nullptr, nullptr, 1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        // No expected result is -1, so an output that was never written fails the check.
        float x = -1.0f;
        float y = -1.0f;
        convertCoordinates(c.from, c.to, 1.0f, 2.0f, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(WindowAccessors, ActorListLayoutOfThePlayerPawnExtension) {
    const ActorListLayout layout = findActorListLayout(make(test::scriptClass("Extension.PlayerPawnExt")));
    ASSERT_NE(layout.property, nullptr);
    EXPECT_EQ(layout.offset, layout.property->offset);
    // An object reference, then an int padded to the reference's alignment.
    EXPECT_EQ(layout.actorOffset, 0);
    EXPECT_EQ(layout.refCountOffset, 8);
    EXPECT_EQ(layout.elementSize, 16);
    EXPECT_EQ(layout.arrayDim, 32);
}

// Each pawn breaks one condition: no actorList at all, a struct without RefCount, an Actor that is
// not an object reference, and a list that is not a struct. A null pawn must give the empty layout
// too, which callers recognise by its null property.
TEST_F(WindowAccessors, ActorListLayoutIsEmptyForPawnsWithoutAUsableList) {
    UClass* pawn = test::scriptClass("Engine.Pawn");
    UStruct* noCount = test::StructBuilder("NoCountReference").objectProperty("Actor").build();
    UStruct* intActor =
        test::StructBuilder("IntActorReference").intProperty("Actor").intProperty("RefCount").build();
    UClass* missingMember =
        test::ClassBuilder("MissingMemberPawn", pawn).structProperty("actorList", noCount).dim(4).build();
    UClass* wrongKind =
        test::ClassBuilder("WrongKindPawn", pawn).structProperty("actorList", intActor).dim(4).build();
    UClass* notStruct = test::ClassBuilder("IntListPawn", pawn).intProperty("actorList").dim(4).build();
    EXPECT_EQ(findActorListLayout(nullptr).property, nullptr);
    for (UClass* cls : {pawn, missingMember, wrongKind, notStruct})
        EXPECT_EQ(findActorListLayout(make(cls)).property, nullptr) << cls->name.str();

    // A property block that ends inside the array.
    UObject* shortPawn = make(test::scriptClass("Extension.PlayerPawnExt"));
    const ActorListLayout whole = findActorListLayout(shortPawn);
    ASSERT_NE(whole.property, nullptr);
    // The list takes 16 x 32 = 512 bytes. One byte less than its end makes it unusable as a whole,
    // while a block that ends exactly with the last element is accepted.
    shortPawn->propertyBlockSize = whole.offset + whole.elementSize * whole.arrayDim - 1;
    EXPECT_EQ(findActorListLayout(shortPawn).property, nullptr);
    shortPawn->propertyBlockSize += 1;
    EXPECT_NE(findActorListLayout(shortPawn).property, nullptr);
}

} // namespace
} // namespace hv::extension
