/*
 * Builds a small window tree out of script classes, lets renderGui draw it through the GL canvas
 * and compares the picture with a stored one. SetUp makes the classes, offsets and native function
 * that the tree needs, and TearDown clears the GUI state shared by the process. The face window's
 * DrawWindow is script bytecode that calls drawFace, so the picture also depends on the script
 * call and its parameter. The result is written as a PPM, and an outside compare command counts
 * the pixels that differ.
 */
#include "BuildPaths.h"
#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/ExtensionFactories.h"
#include "extension/GuiHost.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/gc/UGC.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "render/gl/GLRenderDevice.h"
#include "render/support/GLContext.h"
#include "render/support/RenderTextures.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace hv {
namespace {

namespace w = offsets::Window;
namespace r = offsets::RootWindow;

constexpr int screenWidth = 160;
constexpr int screenHeight = 120;
// Ties the two ends together: SetUp registers drawFace under this number, and the bytecode of
// DrawWindow calls it by the same number.
constexpr uint16_t drawFaceNative = 662;
// Set by the test before it renders; drawFace has no other way to get the texture.
UTexture* borderTexture = nullptr;

// The DrawWindow of the face window: a line of text and a border, through the GC it is given.
void drawFace(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    const auto& parameters = dynamic_cast<UFunction*>(frame.node)->parameters;
    UObject* gcObject = nullptr;
    // The locals are raw bytes, so the object pointer is copied out at the offset of the first
    // parameter, the GC.
    std::memcpy(&gcObject, frame.locals + parameters[0]->offset, sizeof gcObject);
    auto* gc = dynamic_cast<extension::UGC*>(gcObject);
    auto* window = dynamic_cast<extension::UWindow*>(object);
    // A missing or wrong object draws nothing, and the test then fails on the picture.
    if (!gc || !window)
        return;
    gc->drawText("GUI", 6, 6, 80, 30);
    gc->drawBox(borderTexture, 0, 0, window->width(), window->height(), 2);
}

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// The exit status is not looked at.
std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// RGBA8 rows, bottom first, as a binary PPM, top row first.
void writePpm(const std::filesystem::path& file, const std::vector<uint8_t>& rgba) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << screenWidth << " " << screenHeight << "\n255\n";
    // The last row in memory is the top one, so the rows are written from 119 down to 0. Each
    // pixel gives its first 3 of 4 bytes, as PPM has no alpha.
    for (int y = screenHeight - 1; y >= 0; --y)
        for (int x = 0; x < screenWidth; ++x)
            out.write(reinterpret_cast<const char*>(&rgba[static_cast<size_t>((y * screenWidth + x) * 4)]),
                      3);
}

class GuiImage : public test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        test::prepareEngineAndFireClasses();
        test::buildScriptClasses({"Extension"});
        extension::registerFactories();
        ClassOffsetResolver resolver;
        // Comes after the Extension classes are built, since the offsets are looked up in them.
        bindExtensionOffsets(resolver);
        registerNative(drawFaceNative, drawFace);
    }
    void TearDown() override {
        extension::GuiState& state = extension::guiState();
        // The state outlives the test, so the pointers to this test's root and GC must not stay in
        // it for whatever runs next in the process.
        state.root = nullptr;
        state.rootGC = nullptr;
        state.screenWidth = 800;
        state.screenHeight = 600;
        GLTest::TearDown();
    }
};

// A modal window with a checked background, a face window with text and a border, and the cursor, drawn by
// the host's render entry through the GL canvas.
TEST_F(GuiImage, BackgroundTextBorderAndCursor) {
    // Palette colour i is (i, 255 - i, i / 2).
    std::vector<uint8_t> checks(64);
    // Squares of 4 by 4: column half plus row half, odd or even. Entry 0 gives 200, entry 4 gives
    // 40, and entry 36, in the other half both ways, gives 200 again.
    for (size_t i = 0; i < checks.size(); ++i)
        checks[i] = ((i % 8) / 4 + i / 32) % 2 ? 40 : 200;
    UTexture* background = test::makePalettedTexture("GuiChecks", 8, 8, checks);
    UTexture* page = test::makePalettedTexture("GuiFontPage", 8, 16, std::vector<uint8_t>(128, 100));
    UTexture* cursor = test::makePalettedTexture("GuiCursor", 8, 8, std::vector<uint8_t>(64, 90));
    borderTexture = test::makePalettedTexture("GuiBorder", 1, 1, {128});
    auto* font = test::makeObject<UFont>("GuiFont", test::package("Test"));
    // All 256 character codes get the same 6 by 10 cell of a page in one colour, so each letter
    // comes out as the same solid block and the picture depends on layout, not on letter shapes.
    font->pages.resize(1);
    font->pages[0].texture = page;
    for (int32_t c = 0; c < 256; ++c)
        font->pages[0].glyphs.push_back({0, 0, 6, 10});

    test::ClassBuilder face("GuiFaceWindow", test::scriptClass("Extension.Window"));
    face.function("DrawWindow")
        .param(PropertyKind::Object, "GC")
        .code(test::Bytecode().native(drawFaceNative).end().bytes())
        .build();
    UClass* faceClass = face.build();

    extension::GuiState& state = extension::guiState();
    state.rootGC = dynamic_cast<extension::UGC*>(
        newObject(test::scriptClass("Extension.GC"), findOrCreatePackage(Name("Transient")), Name(), 0x4000));
    auto* root = dynamic_cast<extension::URootWindow*>(newObject(
        test::scriptClass("Extension.RootWindow"), findOrCreatePackage(Name("Transient")), Name(), 0x4000));
    // Both casts give null if the factories did not make the expected C++ types; stopping here
    // keeps the lines below from using a null root.
    ASSERT_TRUE(state.rootGC && root);
    setScriptValueAt(*root, w::bIsVisible, uint32_t{1});
    setScriptValueAt(*root, w::bIsSensitive, uint32_t{1});
    setScriptValueAt(*root, r::bCursorVisible, uint32_t{1});
    state.root = root;

    extension::UWindow* modal =
        extension::UWindow::newChild(root, test::scriptClass("Extension.ModalWindow"), false);
    extension::UWindow::setHardcodedWidth(modal, screenWidth);
    extension::UWindow::setHardcodedHeight(modal, screenHeight);
    setScriptValueAt<UObject*>(*modal, w::Background, background);
    setScriptValueAt(*modal, w::bDrawRawBackground, uint32_t{1});
    setScriptValueAt<UObject*>(*modal, w::defaultCursor, cursor);
    setScriptValueAt(*modal, w::defaultHotX, 0.0f);
    setScriptValueAt(*modal, w::defaultHotY, 0.0f);
    extension::UWindow::setVisibility(modal, true);

    extension::UWindow* faceWindow = extension::UWindow::newChild(modal, faceClass, false);
    faceWindow->setFonts(font);
    // The face window covers x 20 to 120 and y 30 to 80. The pointer at (130, 90) is outside it
    // and over the modal window, whose default cursor is the one set above.
    faceWindow->x() = 20.0f;
    faceWindow->y() = 30.0f;
    extension::UWindow::setHardcodedWidth(faceWindow, 100);
    extension::UWindow::setHardcodedHeight(faceWindow, 50);
    extension::UWindow::setVisibility(faceWindow, true);
    root->mouseX() = 130.0f;
    root->mouseY() = 90.0f;

    test::RenderTarget target(screenWidth, screenHeight);
    GLRenderDevice device;
    device.beginCanvas(screenWidth, screenHeight);
    extension::renderGui(*device.canvas());
    // The canvas still holds its last batch after renderGui, so without this flush the end of the
    // picture would be missing from the bytes.
    device.flushCanvas();

    // One file per process: the suite also runs whole in one process beside the single tests.
    const std::filesystem::path actual =
        std::filesystem::path(::testing::TempDir()) / ("GuiFrame-" + std::to_string(getpid()) + ".ppm");
    // Written before the golden image is looked for, so that the file named in either failure
    // message exists.
    writePpm(actual, target.bytes());
    const std::filesystem::path golden = std::filesystem::path(HV_TEST_DATA_DIR) / "render/data/GuiFrame.png";
    ASSERT_TRUE(std::filesystem::exists(golden)) << "no golden image; this run drew " << actual;
    // The count of differing pixels.
    const std::string differing =
        commandOutput("compare -metric AE '" + golden.string() + "' '" + actual.string() + "' null: 2>&1");
    EXPECT_EQ(differing, "0") << "see " << actual;
    // Only a matching picture is removed; one that differs stays on disk to be looked at.
    if (differing == "0")
        std::filesystem::remove(actual);
}

} // namespace
} // namespace hv
