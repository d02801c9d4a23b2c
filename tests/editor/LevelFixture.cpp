/*
 * Brings up an editor on a small SDL OpenGL window for each test and builds tiny map packages for
 * it to open. SetUp goes from the video driver and window through the GL error hook and the
 * runtime to the editor, which comes last because it takes the window. writeMap lays out imports,
 * two actors and, if asked, a level that lists them; registerMap also ties the file to its package
 * name.
 */
#include "BuildPaths.h"
#include "LevelFixture.h"

#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "render/support/GLDebugOutput.h"
#include "render/support/GLDriverPin.h"
#include "support/PackageBytes.h"
#include "vm/startup/Runtime.h"

namespace hv::editor::test {

void LevelFixture::SetUp() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    EditorOptions options;
    options.width = 64;
    options.height = 48;
    ASSERT_TRUE(openProgramWindow(options, program));
    ASSERT_TRUE(hv::test::failTestOnGLErrors());
    hv::test::keepThreadLocalLibrariesLoaded();
    setEditorMode(true);
    startRuntime(HV_GAME_DATA_TREE);
    editor = std::make_unique<Editor>(program.window, options, dir.path() / "halvan");
}

void LevelFixture::TearDown() {
    // The editor goes first, while its window and GL context still exist. GoogleTest runs TearDown
    // even after a fatal failure in SetUp, hence the null checks below.
    editor.reset();
    if (program.context)
        SDL_GL_DeleteContext(program.context);
    if (program.window)
        SDL_DestroyWindow(program.window);
}

std::filesystem::path LevelFixture::writeMap(const std::string& name, bool withLevel, bool brokenLevel) {
    hv::test::PackageLayout p;
    const int32_t none = p.name("None");
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t levelClass = p.addImport("Core", "Class", engine, "Level");
    const int32_t infoClass = p.addImport("Core", "Class", engine, "LevelInfo");
    const int32_t startClass = p.addImport("Core", "Class", engine, "PlayerStart");
    hv::test::PackageBytes noProperties;
    // The name None ends a property list, so this body on its own sets no property.
    noProperties.compact(none);
    const int32_t info = p.addExport(infoClass, "LevelInfo0", 0, noProperties.bytes(), 0x70001);
    const int32_t start = p.addExport(startClass, "PlayerStart0", 0, noProperties.bytes(), 0x70001);
    if (withLevel) {
        hv::test::PackageBytes level;
        level.compact(none).i32(2).i32(2).compact(info).compact(start);
        level.string("").string("").string(name).string("").compact(0).i32(0).u32(1); // URL
        level.compact(0).compact(0).f32(0.0f).compact(0);                             // model, reach, time
        for (int i = 0; i < 16; ++i)
            level.compact(0);
        level.compact(0); // travel pairs
        p.addExport(levelClass, "MyLevel", brokenLevel ? 99 : 0, level.bytes(), 0x70001);
    }
    return dir.write("Maps/" + name + ".hv", p.build());
}

std::filesystem::path LevelFixture::registerMap(const std::string& name, bool withLevel, bool brokenLevel) {
    std::filesystem::path path = writeMap(name, withLevel, brokenLevel);
    setPackageFile(Name(name), path);
    return path;
}

} // namespace hv::editor::test
