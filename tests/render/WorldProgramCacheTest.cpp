/*
 * Checks the state GLWorldProgram keeps for its two shader programs, index 0 plain and index 1
 * with the alpha test, by reading values back from GL. A setter uploads to the current program and
 * marks the other dirty; flags() picks the program by the AlphaTest bit and brings a dirty one up
 * to date. Lightmap options go to both at once instead. A new GLWorldProgram starts on program 1,
 * which is why the light, clip plane and occlusion tests read that one without calling flags().
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"

#include "render/gl/GLWorldProgram.h"

#include <array>
#include <string>

namespace hv {
namespace {

class WorldProgramCache : public test::GLTest {};

std::array<float, 4> uniform4(GLuint program, const char* name) {
    std::array<float, 4> value{};
    glGetUniformfv(program, glGetUniformLocation(program, name), value.data());
    return value;
}

// Starts at -1 because a failed query leaves the value untouched, so an unknown uniform name can't
// pass for an expected 0.
GLint uniformInt(GLuint program, const char* name) {
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

float uniformFloat(GLuint program, const char* name) {
    float value = -1;
    glGetUniformfv(program, glGetUniformLocation(program, name), &value);
    return value;
}

TEST_F(WorldProgramCache, BuildsBothProgramsFromPrefixedSourcesAndLeavesTheAlphaTestOneCurrent) {
    // The log has to exist before the programs, since the constructor already hands over the
    // shader sources. It joins the strings of one shader with '|'; the four entries are a vertex
    // and a fragment shader for each program.
    test::GLCallLog log;
    GLWorldProgram programs;
    const auto& sources = log.shaderSources();
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[0].rfind("|#version 330 core\n", 0), 0u); // empty prefix, then the vertex source
    EXPECT_EQ(sources[1].rfind("#version 330 core\n|\n", 0), 0u);
    EXPECT_EQ(sources[3].rfind("#version 330 core\n#define ALPHA_TEST\n|\n", 0), 0u);
    EXPECT_EQ(programs.current(), 1);
    GLint bound = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), programs.program(1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(uniformInt(programs.program(i), "uLightmap"), 1);
        EXPECT_EQ(uniformFloat(programs.program(i), "uDetailDistance"), 380.0f);
        EXPECT_EQ(uniform4(programs.program(i), "uTint"), (std::array<float, 4>{1, 1, 1, 1}));
    }
}

TEST_F(WorldProgramCache, ASetterReachesTheOtherProgramWhenFlagsSwitchToIt) {
    GLWorldProgram programs;
    programs.flags(0);
    ASSERT_EQ(programs.current(), 0);
    programs.tint(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(uniform4(programs.program(0), "uTint"), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    // The other program still holds its initial white; only the dirty mark records that it is
    // behind.
    EXPECT_EQ(uniform4(programs.program(1), "uTint"), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(programs.dirty(1));

    programs.flags(ShaderFlags::AlphaTest | ShaderFlags::Textured);
    EXPECT_EQ(programs.current(), 1);
    EXPECT_FALSE(programs.dirty(1));
    // The marks have swapped: the switch brought program 1 up to date, and program 0 is now the
    // one to refresh on the way back.
    EXPECT_TRUE(programs.dirty(0));
    EXPECT_EQ(uniform4(programs.program(1), "uTint"), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(uniformInt(programs.program(1), "uFlags"), 5);

    // The second call with the bit set only uploads the flags.
    test::GLCallLog log;
    // Program 1 is current and clean, so neither glUseProgram nor another uniform upload may
    // appear in the log.
    programs.flags(ShaderFlags::AlphaTest);
    ASSERT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(log.calls()[0].name, "glUniform1i");
    EXPECT_EQ(log.calls()[0].args[0], glGetUniformLocation(programs.program(1), "uFlags"));
    EXPECT_EQ(log.calls()[0].args[1], 4);
}

TEST_F(WorldProgramCache, DynamicLightsKeepTheFirstEight) {
    GLWorldProgram programs;
    std::vector<DeviceLight> lights(10);
    for (size_t i = 0; i < lights.size(); ++i) {
        lights[i].position[0] = static_cast<float>(i);
        lights[i].radius = 100.0f + static_cast<float>(i);
        lights[i].color[1] = 0.5f;
        lights[i].direction[2] = 1.0f;
        lights[i].coneCosine = 0.75f;
    }
    programs.dynamicLights(lights);
    const GLuint program = programs.program(1);
    EXPECT_EQ(uniformInt(program, "uLightCount"), 8);
    // Index 7 is the last light kept. A vec4 packs a vector with a scalar: the position with the
    // radius, 100 + 7 = 107, and the direction with the cone cosine; the colour's fourth component
    // stays 0.
    EXPECT_EQ(uniform4(program, "uLightPosition[7]"), (std::array<float, 4>{7, 0, 0, 107}));
    EXPECT_EQ(uniform4(program, "uLightColor[7]"), (std::array<float, 4>{0, 0.5f, 0, 0}));
    EXPECT_EQ(uniform4(program, "uLightDirection[7]"), (std::array<float, 4>{0, 0, 1, 0.75f}));

    programs.dynamicLights({});
    EXPECT_EQ(uniformInt(program, "uLightCount"), 0);
    // Light 0 had position (0, 0, 0) and radius 100, so it is the last component falling from 100
    // to 0 that shows the old entry was cleared.
    EXPECT_EQ(uniform4(program, "uLightPosition[0]"), (std::array<float, 4>{}));
}

TEST_F(WorldProgramCache, LightmapOptionsSetBothProgramsAndRebindTheCurrentOne) {
    GLWorldProgram programs;
    programs.flags(0);
    EXPECT_EQ(uniformInt(programs.program(1), "uSmoothLightmap"), 0);
    programs.lightmapOptions(true, 512.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(uniformInt(programs.program(i), "uSmoothLightmap"), 1);
        EXPECT_EQ(uniformFloat(programs.program(i), "uDetailDistance"), 512.0f);
    }
    // glUniform calls write to the bound program, so setting both changes the binding. Program 0,
    // chosen by flags(0), has to be bound again afterwards or later draws would use the wrong one.
    GLint bound = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), programs.program(0));
}

TEST_F(WorldProgramCache, ClipPlaneCountsAreClampedToEight) {
    GLWorldProgram programs;
    // Forty floats are ten planes of four, so plane 7 starts at 7 * 4 = 28. A negative count
    // becomes 0.
    std::vector<float> planes(40);
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = static_cast<float>(i);
    programs.clipPlanes(planes.data(), 10);
    EXPECT_EQ(uniformInt(programs.program(1), "uClipCount"), 8);
    EXPECT_EQ(uniform4(programs.program(1), "uClipPlanes[7]"), (std::array<float, 4>{28, 29, 30, 31}));
    programs.clipPlanes(planes.data(), -3);
    EXPECT_EQ(uniformInt(programs.program(1), "uClipCount"), 0);
}

TEST_F(WorldProgramCache, OcclusionAndBlendModes) {
    GLWorldProgram programs;
    programs.occlusion(0.25f);
    EXPECT_EQ(uniformFloat(programs.program(1), "uOcclusion"), 0.25f);

    struct Expected {
        uint8_t mode;
        bool blend;
        GLint source, destination;
        bool depthWrites;
    };
    // The rows run in order on one GL state and depend on it: mode 6 changes nothing and so shows
    // mode 5's factors, while mode 1 turns blending off and depth writes on without touching the
    // factors. Moving a row changes what the following ones must expect.
    const Expected table[] = {{2, true, GL_ONE, GL_ONE_MINUS_SRC_COLOR, false},
                              {3, true, GL_DST_COLOR, GL_SRC_COLOR, false},
                              {4, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false},
                              {5, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false},
                              {6, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false}, // unchanged
                              {1, false, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true},
                              {7, false, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true}}; // unchanged
    for (const Expected& e : table) {
        programs.blendMode(e.mode);
        GLint source = 0, destination = 0;
        GLboolean depthMask = GL_FALSE;
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &destination);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, e.blend) << int(e.mode);
        EXPECT_EQ(source, e.source) << int(e.mode);
        EXPECT_EQ(destination, e.destination) << int(e.mode);
        EXPECT_EQ(depthMask == GL_TRUE, e.depthWrites) << int(e.mode);
    }
}

TEST_F(WorldProgramCache, TextureUnits) {
    GLWorldProgram programs;
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    programs.bindLightmap(textures[1]);
    programs.bindTexture(textures[0]);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[0]);
    // GL_TEXTURE_BINDING_2D reports the active unit only, so unit 1 has to be selected to see the
    // lightmap.
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[1]);
    glDeleteTextures(2, textures);
}

} // namespace
} // namespace hv
