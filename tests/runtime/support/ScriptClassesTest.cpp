/*
 * Checks the script classes that tests build by package: which packages exist after a request, how
 * parents are linked, and what kinds the properties have. Each test first asks for the packages it
 * needs and then looks classes up by name, with or without the package prefix.
 */
#include "core/UClass.h"
#include "core/UProperty.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hv {
namespace {

// Throws on a missing property, so the caller can dereference the result and a wrong name shows up
// in the failure.
const UProperty* property(std::string_view cls, std::string_view name) {
    const UProperty* found = test::scriptClass(cls)->findProperty(Name(name));
    if (!found)
        throw std::logic_error("no property " + std::string(name));
    return found;
}

// The order of the two requests matters. With Extension alone, PlayerPawnExt falls back to Object,
// while ButtonWindow finds TextWindow within its own package. Looking up Engine.Actor has to fail
// until Engine is requested.
TEST(ScriptClasses, PackagesAreBuiltOnRequestWithParentsFallingBackToBuiltAncestors) {
    test::buildScriptClasses({"Extension"});

    EXPECT_EQ(test::scriptClass("Extension.PlayerPawnExt")->superClass(), test::makeObjectClass());
    EXPECT_EQ(test::scriptClass("Extension.ButtonWindow")->superClass(), test::scriptClass("TextWindow"));
    EXPECT_EQ(test::scriptClass("Window")->outermost()->name, Name("Extension"));
    EXPECT_THROW(test::scriptClass("Engine.Actor"), std::logic_error);

    test::buildScriptClasses({"Engine"});

    EXPECT_EQ(test::scriptClass("Engine.Mover")->superClass(), test::scriptClass("Engine.Brush"));
    EXPECT_EQ(test::scriptClass("Engine.LevelInfo")->superClass(), test::scriptClass("Engine.ZoneInfo"));
    EXPECT_NE(test::scriptClass("Engine.Light"), nullptr);
}

TEST(ScriptClasses, PropertiesHavePlausibleKinds) {
    test::buildScriptClasses({"Engine"});

    EXPECT_EQ(property("Actor", "bHidden")->kind, PropertyKind::Bool);
    EXPECT_EQ(property("Actor", "Tag")->kind, PropertyKind::Name);
    EXPECT_EQ(property("Actor", "DrawScale")->kind, PropertyKind::Float);
    EXPECT_EQ(property("Actor", "Owner")->propertyClass, test::scriptClass("Actor"));
    EXPECT_EQ(property("Actor", "Rotation")->structType, test::scriptStruct("Rotator"));
    EXPECT_EQ(property("Pawn", "bZoom")->kind, PropertyKind::Byte); // an input button, not a flag
    EXPECT_EQ(property("Pawn", "Health")->kind, PropertyKind::Int);
    // An array keeps its element type and its length apart: eight vectors in one property.
    const UProperty* keyPos = property("Mover", "KeyPos");
    EXPECT_EQ(keyPos->structType, test::scriptStruct("Vector"));
    EXPECT_EQ(keyPos->arrayDim, 8);
    // Inherited properties are reached from subclasses.
    EXPECT_EQ(property("Mover", "Location"), property("Actor", "Location"));
    EXPECT_EQ(property("Texture", "Format")->kind, PropertyKind::Byte);
}

} // namespace
} // namespace hv
