/*
 * Checks which native type an object gets from its script class, what a newly made resource
 * contains, and that resources do not own the objects they point to. The tests that construct
 * through a class or a factory register the factories themselves first, so they do not depend on
 * another test having run. Types are compared through typeid, which tells a subclass from its
 * base.
 */
#include "package/resources/ResourceFactories.h"
#include "package/NativeFactories.h"
#include "package/resources/UExtString.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UFont.h"
#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPalette.h"
#include "package/resources/UPolys.h"
#include "package/resources/USound.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>
#include <typeinfo>

namespace hv {
namespace {

// The native type that objects of a class of that name get, the class extending Core.Object directly.
std::type_index nativeTypeOf(std::string_view className, UClass* super = nullptr) {
    UClass* cls = test::ClassBuilder(className, super ? super : test::makeObjectClass()).build();
    std::unique_ptr<UObject> object = constructNativeObject(cls);
    // Through a reference to a polymorphic class, typeid gives the type actually constructed and
    // not UObject. The returned index stays valid after the object is destroyed at the end of this
    // function.
    const UObject& made = *object;
    return typeid(made);
}

TEST(ResourceFactories, EachClassNameGetsItsNativeType) {
    registerEngineResources();
    registerMeshResources();

    // The classes are built directly under Object, so the name alone selects the type and no
    // parent can help.
    struct Case {
        const char* className;
        std::type_index type;
    } cases[] = {
        {"Palette", typeid(UPalette)},     {"Texture", typeid(UTexture)},
        {"Font", typeid(UFont)},           {"Sound", typeid(USound)},
        {"Music", typeid(UMusic)},         {"Polys", typeid(UPolys)},
        {"Primitive", typeid(UPrimitive)}, {"Model", typeid(UModel)},
        {"Level", typeid(ULevel)},         {"Mesh", typeid(UMesh)},
        {"LodMesh", typeid(ULodMesh)},     {"FireTexture", typeid(UFireTexture)},
        {"ExtString", typeid(extension::UExtString)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nativeTypeOf(c.className), c.type) << c.className;
}

TEST(ResourceFactories, ScriptSubclassesTakeTheNearestRegisteredClass) {
    registerEngineResources();
    registerMeshResources();
    UClass* texture = test::ClassBuilder("Texture", test::makeObjectClass()).build();
    UClass* fractal = test::ClassBuilder("FractalTexture", texture).build();
    UClass* fire = test::ClassBuilder("FireTexture", fractal).build();

    // The way up from WaterTexture leads through FractalTexture to Texture, which supplies the
    // type.
    EXPECT_EQ(nativeTypeOf("WaterTexture", fractal), typeid(UTexture));
    // FireTexture is nearer to BlueFire than Texture is, so its type wins.
    EXPECT_EQ(nativeTypeOf("BlueFire", fire), typeid(UFireTexture));
}

TEST(ResourceFactories, NewObjectsStartEmptyWithTheirDefaults) {
    registerEngineResources();
    // Calls the factory itself, without a class. A name that was not registered makes at() throw
    // and fails the test.
    std::unique_ptr<UObject> font = objectSystem().factories.at(Name("Font"))();
    std::unique_ptr<UObject> sound = objectSystem().factories.at(Name("Sound"))();
    std::unique_ptr<UObject> level = objectSystem().factories.at(Name("Level"))();
    std::unique_ptr<UObject> model = objectSystem().factories.at(Name("Model"))();

    // The cast to a reference throws if the factory made another type.
    auto& f = dynamic_cast<UFont&>(*font);
    EXPECT_TRUE(f.pages.empty());
    EXPECT_EQ(f.charsPerPage, 256u);
    auto& s = dynamic_cast<USound&>(*sound);
    EXPECT_EQ(s.duration, -1.0f);
    EXPECT_TRUE(s.data.empty());
    auto& l = dynamic_cast<ULevel&>(*level);
    EXPECT_EQ(l.model, nullptr);
    EXPECT_EQ(l.textBlocks[15], nullptr);
    auto& m = dynamic_cast<UModel&>(*model);
    EXPECT_EQ(m.boundingBox.isValid, 0);
    EXPECT_EQ(m.boundingBox.max.z, 0.0f);
    EXPECT_EQ(m.boundingSphere.radius, 0.0f);
    EXPECT_EQ(m.revision, 1u);
    // The 64 zone entries appear when a stored model is read, not on construction.
    EXPECT_TRUE(m.zones.empty());
    // Made, not placed: the caller names, places and registers the object.
    EXPECT_TRUE(font->name.isNone());
    EXPECT_EQ(font->objectClass, nullptr);
    EXPECT_EQ(font->objectIndex, 0u);
}

TEST(ResourceFactories, DestroyingAResourceLeavesTheObjectsItPointsToAlone) {
    auto* texture = test::makeObject<UTexture>("Page");
    texture->mips.push_back({4, 4, 2, 2, std::vector<uint8_t>(16, 7)});
    {
        // Font and level hold plain pointers to the texture, and both are destroyed at the end of
        // this block.
        auto font = std::make_unique<UFont>();
        font->pages.push_back({texture, {{0, 0, 4, 4}}});
        auto level = std::make_unique<ULevel>();
        level->actors.push_back(texture);
    }
    EXPECT_EQ(texture->mips.at(0).data, std::vector<uint8_t>(16, 7));
    // The texture must also still be registered under its own index.
    EXPECT_EQ(allObjects().at(texture->objectIndex), texture);
}

} // namespace
} // namespace hv
