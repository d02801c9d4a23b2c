#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UPalette.h"

#include "support/PackageBytes.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// A palette stored in a package is made by its factory and filled by its own reader after its tagged
// properties, through the object system's ordinary loading.
TEST(ResourceLoading, APaletteExportLoadsItsColours) {
    test::FakeHome home;
    test::TempDir dir;
    test::PackageLayout core;
    core.name("None");
    core.addExport(0, "Object");
    setPackageFile(Name("Core"), dir.write("Core.q", core.build()));
    coreObjectClass();
    registerEngineResources();

    test::PackageLayout pack;
    pack.name("None");
    int32_t engine = pack.addImport("Core", "Package", 0, "Engine");
    int32_t paletteClass = pack.addImport("Core", "Class", engine, "Palette");
    // No tagged properties (the name "None" at index 0), then two colours.
    pack.addExport(paletteClass, "Warm", 0,
                   test::PackageBytes().compact(0).compact(2).u32(0x11223344).u32(7).bytes());
    setPackageFile(Name("Engine"), dir.write("Engine.q", test::PackageLayout{.names = {{"None"}}}.build()));
    Linker* linker = loadPackageFile(Name("Colours"), dir.write("Colours.q", pack.build()), false);
    test::StderrCapture capture;

    auto* palette = dynamic_cast<UPalette*>(linker->objectAt(1));
    ASSERT_NE(palette, nullptr);
    preloadObject(palette);

    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(palette->colors, (std::vector<uint32_t>{0x11223344, 7}));
}

} // namespace
} // namespace hv
