/*
 * Exercises GLWorldProgram's vertex upload and draw paths in a GL context, along with the shader
 * helpers that report build errors. Most tests upload vertices and then compare the recorded GL
 * calls, argument by argument, and the stream's first vertex, capacity and write position. A
 * GLCallLog is created or cleared right before the calls of interest, so earlier work stays out of
 * the counts. The shader tests use no log and judge thrown messages or pixels.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"

#include "render/gl/GLShaders.h"
#include "render/gl/GLWorldProgram.h"

#include <stdexcept>
#include <string>

namespace hv {
namespace {

class VertexStream : public test::GLTest {};

// Unsynchronised mapping does not wait for the GPU, so it works only while the mapped range holds
// nothing a pending draw still reads; appending keeps to that rule.
constexpr int64_t mapAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
constexpr uint64_t fourMiB = 4194304;

std::vector<WorldVertex> vertices(size_t count) {
    std::vector<WorldVertex> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i].position[0] = static_cast<float>(i);
    return out;
}

TEST_F(VertexStream, ListsAreAppendedUnsynchronisedToABufferOfFourMebibytes) {
    GLWorldProgram programs;
    test::GLCallLog log;
    programs.uploadStreamed(vertices(100));
    EXPECT_EQ(programs.streamedFirst(), 0);
    // The first list took 100 vertices of 68 bytes, so this one is mapped at byte 6800 and begins
    // at vertex 6800 / 68 = 100.
    programs.uploadStreamed(vertices(100));
    EXPECT_EQ(programs.streamedFirst(), 100);

    auto specified = log.named("glBufferData");
    ASSERT_EQ(specified.size(), 1u);
    // The log leaves the data pointer of glBufferData out of args, so index 1 is the size and
    // index 2 the usage.
    EXPECT_EQ(specified[0].args[1], static_cast<int64_t>(fourMiB));
    EXPECT_EQ(specified[0].args[2], GL_STREAM_DRAW);
    auto maps = log.named("glMapBufferRange");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].args, (std::vector<int64_t>{GL_ARRAY_BUFFER, 0, 6800, mapAccess}));
    EXPECT_EQ(maps[1].args, (std::vector<int64_t>{GL_ARRAY_BUFFER, 6800, 6800, mapAccess}));

    log.clear();
    // The range counts from the first vertex of the last upload: 100 + 3 = 103.
    programs.drawStreamedRange(3, 6);
    EXPECT_EQ(log.named("glDrawArrays")[0].args, (std::vector<int64_t>{GL_TRIANGLES, 103, 6}));
}

TEST_F(VertexStream, AListThatDoesNotFitRestartsAtZeroAndALargerOneGrowsTheBuffer) {
    GLWorldProgram programs;
    programs.uploadStreamed(vertices(100));
    test::GLCallLog log;
    // 4194304 / 68 is 61680 rounded down, so this is 61630 vertices or 4190840 bytes. That fits an
    // empty buffer, but behind the 6800 bytes already used it would end at 4197640.
    const size_t almostAll = fourMiB / sizeof(WorldVertex) - 50;
    programs.uploadStreamed(vertices(almostAll));
    EXPECT_EQ(programs.streamedFirst(), 0);
    EXPECT_EQ(programs.streamCapacity(), fourMiB);
    EXPECT_EQ(programs.streamWritePosition(), almostAll * sizeof(WorldVertex));
    // The restart specifies the storage again at the same size. The driver can then hand out fresh
    // memory while earlier draws keep the old, which an unsynchronised write at offset 0 depends
    // on.
    EXPECT_EQ(log.named("glBufferData").size(), 1u);

    // 61690 vertices need 4194920 bytes, 616 more than the capacity; the buffer grows to exactly
    // that size, not to a rounded one.
    const size_t beyond = fourMiB / sizeof(WorldVertex) + 10;
    programs.uploadStreamed(vertices(beyond));
    EXPECT_EQ(programs.streamedFirst(), 0);
    EXPECT_EQ(programs.streamCapacity(), beyond * sizeof(WorldVertex));
    auto specified = log.named("glBufferData");
    ASSERT_EQ(specified.size(), 2u);
    EXPECT_EQ(specified[1].args[1], static_cast<int64_t>(beyond * sizeof(WorldVertex)));
}

TEST_F(VertexStream, AnEmptyListMapsNothingButSetsTheFirstVertex) {
    GLWorldProgram programs;
    programs.uploadStreamed(vertices(7));
    programs.uploadStreamed(vertices(3));
    test::GLCallLog log;
    programs.uploadStreamed({});
    // The first vertex still moves to the write position, 7 + 3 = 10. The mapping has to be
    // skipped because glMapBufferRange with a length of 0 is a GL error.
    EXPECT_EQ(programs.streamedFirst(), 10);
    EXPECT_TRUE(log.named("glMapBufferRange").empty());
    programs.drawStreamed({}, GL_TRIANGLES);
    EXPECT_TRUE(log.named("glDrawArrays").empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VertexStream, StreamedLinesAndTrianglesDrawFromTheirFirstVertex) {
    GLWorldProgram programs;
    programs.uploadStreamed(vertices(5));
    test::GLCallLog log;
    programs.drawStreamed(vertices(3), GL_LINES);
    programs.drawStreamed(vertices(6), GL_TRIANGLES);
    auto draws = log.named("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args, (std::vector<int64_t>{GL_LINES, 5, 3}));
    EXPECT_EQ(draws[1].args, (std::vector<int64_t>{GL_TRIANGLES, 8, 6}));
}

TEST_F(VertexStream, StaticRangesDrawOnceForOneRangeAndMultiDrawOtherwise) {
    GLWorldProgram programs;
    auto [vertexArray, buffer] = programs.createStaticBuffer(vertices(12));
    ASSERT_NE(vertexArray, 0u);
    GLint size = 0;
    // These queries read the bound buffer and the bound vertex array, so they rely on
    // createStaticBuffer leaving both bound.
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 12 * 68);
    GLint stride = 0, components = 0;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
    EXPECT_EQ(stride, 68);
    EXPECT_EQ(components, 4);
    void* offset = nullptr;
    glGetVertexAttribPointerv(5, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(offset), 56u);

    const int firsts[2] = {0, 6};
    const int counts[2] = {3, 6};
    test::GLCallLog log;
    // One range takes glDrawArrays; two ranges, and also none, go through glMultiDrawArrays, where
    // a draw count of 0 draws nothing.
    programs.drawStaticRanges(vertexArray, firsts, counts, 1);
    programs.drawStaticRanges(vertexArray, firsts, counts, 2);
    programs.drawStaticRanges(vertexArray, firsts, counts, 0);
    programs.drawStaticRange(vertexArray, 6, 6);
    auto draws = log.named("glDrawArrays");
    auto multi = log.named("glMultiDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args, (std::vector<int64_t>{GL_TRIANGLES, 0, 3}));
    EXPECT_EQ(draws[1].args, (std::vector<int64_t>{GL_TRIANGLES, 6, 6}));
    ASSERT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi[0].args, (std::vector<int64_t>{GL_TRIANGLES, 2}));
    EXPECT_EQ(multi[1].args, (std::vector<int64_t>{GL_TRIANGLES, 0}));
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
}

TEST_F(VertexStream, ShaderFailuresThrowWithTheDriversLog) {
    try {
        compileShader(GL_FRAGMENT_SHADER, "void main() { undeclared = 1.0; }", "#version 330 core\n");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // With position 0, rfind can match only at the start, so this is a prefix test; the size
        // check then demands some log text after the prefix.
        EXPECT_EQ(message.rfind("shader compile failed: ", 0), 0u);
        EXPECT_GT(message.size(), std::string("shader compile failed: ").size());
    }
    try {
        // Compiles, but has no main to link.
        linkProgram("out vec4 colour; void helper() { colour = vec4(1.0); }", "#version 330 core\n");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("shader link failed: ", 0), 0u);
        EXPECT_GT(message.size(), std::string("shader link failed: ").size());
    }
}

TEST_F(VertexStream, TheFullScreenTriangleCoversTheTarget) {
    test::RenderTarget target(4, 4);
    GLuint program = linkProgram("out vec4 colour; void main() { colour = vec4(1.0, 0.0, 1.0, 1.0); }",
                                 "#version 330 core\n");
    // A core profile needs a vertex array bound to draw, even one without attributes. With none
    // enabled, the three vertices can differ only by gl_VertexID.
    GLuint empty = 0;
    glGenVertexArrays(1, &empty);
    glBindVertexArray(empty);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> pixels = target.bytes();
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)),
                  (std::vector<uint8_t>{255, 0, 255, 255}));
    glDeleteVertexArrays(1, &empty);
    glDeleteProgram(program);
}

} // namespace
} // namespace hv
