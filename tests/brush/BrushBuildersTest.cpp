// The script brush builders: the BrushBuilder natives run from a fixture builder's Build event, the
// parameter objects and the run.

#include "BrushFixture.h"

#include "brush/BrushBuilders.h"
#include "brush/BuilderGeometry.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/PackageRegistry.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "vm/offsets/Offsets.h"

#include <functional>
#include <map>

namespace hv {
namespace {

using K = PropertyKind;
using test::Bytecode;
using test::ClassBuilder;

// Fixture that declares a BrushBuilder class in package Editor and derives classes from it whose
// Build event is hand-assembled bytecode. A test passes a lambda to builderClass, gets the object
// from transientObjectOf, runs it with runBrushBuilder, and then reads results from the object's
// variables and from its brushBuilderState.
class BrushBuilderNatives : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        // No package Editor here: the list is empty, but the natives are registered all the same.
        EXPECT_TRUE(brushBuilderClasses().empty());
        ClassBuilder base("BrushBuilder", test::makeObjectClass(), test::package("Editor"));
        // No parameters are declared for these natives, just the kind of their result. The
        // arguments are whatever expressions the bytecode places between the call and its end
        // token, so each test must write them in the order the native reads them.
        for (const char* name : {"BeginBrush", "GetVertexCount", "GetPolyCount", "Vertexv", "Vertex3f",
                                 "Poly3i", "Poly4i", "PolyBegin", "Polyi", "PolyEnd"})
            natives_[name] = base.function(name).functionFlags(FunctionFlags::Native).returns(K::Int).build();
        for (const char* name : {"EndBrush", "BadParameters"})
            natives_[name] = base.function(name).functionFlags(FunctionFlags::Native).returns(K::Bool).build();
        // A vector result can't be named by a kind as above, so the return value is declared as a
        // struct property carrying both the Parameter and the ReturnValue flag.
        natives_["GetVertex"] = base.function("GetVertex")
                                    .functionFlags(FunctionFlags::Native)
                                    .structProperty("ReturnValue", test::scriptStruct("Vector"))
                                    .flags(PropertyFlags::Parameter | PropertyFlags::ReturnValue)
                                    .build();
        base_ = base.build();
    }

    // A call of a BrushBuilder native; the arguments and the end of the list follow.
    Bytecode call(const char* native) const { return Bytecode().op(token::FinalFunction).object(natives_.at(native)); }
    // Instance variable R<i> (int), V<i> (vector) or B (bool) of the builder running the code.
    Bytecode var(const std::string& name) const { return Bytecode().instance(class_->findProperty(Name(name))); }
    // An assignment is the let token, the destination and then the value expression. A call used
    // as the value must already be closed with end(), or the code after it would be read as
    // further arguments.
    Bytecode let(const std::string& name, const Bytecode& value) const {
        return Bytecode().let().append(var(name)).append(value);
    }

    // A builder class whose Build event runs the code made by `body` and then returns what the last
    // part of it says.
    UClass* builderClass(const std::function<Bytecode()>& body) {
        // The counter gives each class made within one test a name of its own. It starts at 0
        // again in the next test, since googletest makes a new fixture object for each.
        ClassBuilder builder("FixtureBuilder" + std::to_string(classes_++), base_);
        for (int i = 0; i < 10; ++i)
            builder.intProperty("R" + std::to_string(i));
        builder.structProperty("V0", test::scriptStruct("Vector")).structProperty("V1", test::scriptStruct("Vector"));
        UFunction* build = builder.function("Build").returns(K::Bool).build();
        class_ = builder.build();
        // The body runs after the class is built because var() looks properties up through class_.
        // Made any earlier, the code would refer to the previous class, or to none at all.
        build->code = body().bytes();
        return class_;
    }
    // Returns a copy of the variable. Tests that need to write one call test::valueOf directly,
    // which gives a reference.
    template <class T> T value(UObject* object, const char* name) { return test::valueOf<T>(object, name); }

    std::map<std::string, UFunction*> natives_;
    UClass* base_ = nullptr;
    UClass* class_ = nullptr;
    int classes_ = 0;
};

// The usual end of a Build body: its result is what runBrushBuilder reports when the run itself
// goes well.
Bytecode returnTrue() {
    return Bytecode().op(token::Return).boolConst(true);
}

TEST_F(BrushBuilderNatives, VerticesAreCountedAndReadBack) {
    UObject* builder = transientObjectOf(builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(false).nameConst(Name("G")).end());
        // Each Vertex3f call returns the index of the vertex it added, so R0 to R6 receive 0 to 6.
        // The x coordinate equals the index, which lets a later read show which vertex it got.
        for (int i = 0; i < 7; ++i)
            code.append(let("R" + std::to_string(i),
                            call("Vertex3f").floatConst(float(i)).floatConst(1).floatConst(-2.5f).end()));
        // Both ways of adding a vertex fill the same list: after seven Vertex3f calls this one
        // gets index 7, and the count read next is 8.
        code.append(let("R7", call("Vertexv").vectorConst(7, 8, 9).end()));
        code.append(let("R8", call("GetVertexCount").end()));
        code.append(let("R9", call("GetPolyCount").end()));
        // Index 7 is the last valid one of eight and reads the Vertexv entry. Index 3 reads a
        // Vertex3f entry, (3, 1, -2.5).
        code.append(let("V0", call("GetVertex").intConst(7).end()));
        code.append(let("V1", call("GetVertex").intConst(3).end()));
        return code.append(returnTrue());
    }));
    ASSERT_TRUE(runBrushBuilder(builder));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(test::valueOf<int32_t>(builder, "R" + std::to_string(i)), i);
    EXPECT_EQ(value<int32_t>(builder, "R8"), 8);
    EXPECT_EQ(value<int32_t>(builder, "R9"), 0);
    EXPECT_EQ(value<Vector>(builder, "V0"), (Vector{7, 8, 9}));
    EXPECT_EQ(value<Vector>(builder, "V1"), (Vector{3, 1, -2.5f}));
    // The two BeginBrush arguments end up in the state: the bool as mergeCoplanars, the name as
    // the group.
    const BrushBuilderState& state = brushBuilderState(builder);
    EXPECT_EQ(state.group, Name("G"));
    EXPECT_FALSE(state.mergeCoplanars);
}

TEST_F(BrushBuilderNatives, VerticesOutsideTheListReadAsZero) {
    UObject* builder = transientObjectOf(builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(true).nameConst(Name("G")).end());
        code.append(call("Vertex3f").floatConst(1).floatConst(2).floatConst(3).end());
        // With one vertex in the list 0 is the sole valid index, so -1 and 1 test the nearest miss
        // on either side.
        code.append(let("V0", call("GetVertex").intConst(-1).end()));
        code.append(let("V1", call("GetVertex").intConst(1).end()));
        return code.append(returnTrue());
    }));
    // The variables start at a value other than zero, so the zero vectors checked below must have
    // been written by GetVertex and can't be leftovers of a fresh object. Setting them before the
    // run works because the run uses this same object.
    test::valueOf<Vector>(builder, "V0") = {5, 5, 5};
    test::valueOf<Vector>(builder, "V1") = {5, 5, 5};
    ASSERT_TRUE(runBrushBuilder(builder));
    EXPECT_EQ(value<Vector>(builder, "V0"), Vector{});
    EXPECT_EQ(value<Vector>(builder, "V1"), Vector{});
    EXPECT_TRUE(brushBuilderState(builder).mergeCoplanars);
}

TEST_F(BrushBuilderNatives, PolysByCornersOrOneIndexAtATime) {
    UObject* builder = transientObjectOf(builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(false).nameConst(Name("G")).end());
        // With no poly begun there is nothing to add the index to. The call must neither fail nor
        // start a poly, which the final count of 5 confirms.
        code.append(call("Polyi").intConst(5).end()); // no poly yet: nothing
        code.append(call("PolyBegin").intConst(1).end());
        for (int i = 0; i < 3; ++i)
            code.append(call("Polyi").intConst(i).end());
        code.append(call("PolyEnd").end());
        // The first argument is the direction and the corners follow. The item name and the flags
        // are optional: here the list ends early and they read as no name and 0. The poly comes
        // out the same as the one put together index by index above.
        code.append(call("Poly3i").intConst(1).intConst(0).intConst(1).intConst(2).end());
        code.append(call("Poly4i").intConst(-1).intConst(0).intConst(1).intConst(2).intConst(3)
                        .nameConst(Name("Wall")).intConst(0x108).end());
        // The brush has no vertices at all, yet indices 7, 8 and 9 are stored as given. Poly calls
        // don't check corners against the vertex list; EndBrush does.
        code.append(call("Poly3i").intConst(2).intConst(7).intConst(8).intConst(9).nameConst(Name("Cap")).end());
        // A poly that gets no Polyi calls still counts and keeps an empty index list, along with
        // its direction, name and flags.
        code.append(call("PolyBegin").intConst(-3).nameConst(Name("Loose")).intConst(4).end());
        code.append(let("R0", call("GetPolyCount").end()));
        return code.append(returnTrue());
    }));
    ASSERT_TRUE(runBrushBuilder(builder));
    EXPECT_EQ(value<int32_t>(builder, "R0"), 5);
    // The reference points into the builder's state, so nothing that begins a new brush on this
    // object may run while it is in use.
    const std::vector<BuilderPoly>& polys = brushBuilderState(builder).polys;
    ASSERT_EQ(polys.size(), 5u);
    // One row for each poly, in the order Build added them. The first two rows are equal on
    // purpose, as they come from the two ways of making the same triangle.
    const struct {
        std::vector<int32_t> indices;
        int32_t direction;
        Name item;
        uint32_t flags;
    } expected[] = {
        {{0, 1, 2}, 1, Name(), 0},
        {{0, 1, 2}, 1, Name(), 0},
        {{0, 1, 2, 3}, -1, Name("Wall"), 0x108},
        {{7, 8, 9}, 2, Name("Cap"), 0},
        {{}, -3, Name("Loose"), 4},
    };
    for (size_t i = 0; i < polys.size(); ++i) {
        EXPECT_EQ(polys[i].indices, expected[i].indices) << i;
        EXPECT_EQ(polys[i].direction, expected[i].direction) << i;
        EXPECT_EQ(polys[i].itemName, expected[i].item) << i;
        EXPECT_EQ(polys[i].polyFlags, expected[i].flags) << i;
    }
}

TEST_F(BrushBuilderNatives, BadParametersSetsItsMessageAndFails) {
    // Each case finishes the argument list of the same call, so the first one ends it with no
    // argument at all and gets the default message, while the last one supplies its own text.
    const struct {
        std::function<Bytecode(Bytecode)> arguments;
        const char* message;
    } cases[] = {
        {[](Bytecode c) { return c.end(); }, "Bad parameters in brush builder"},
        {[](Bytecode c) { return c.stringConst("").end(); }, "Bad parameters in brush builder"},
        {[](Bytecode c) { return c.stringConst("Too thin").end(); }, "Too thin"},
    };
    for (const auto& c : cases) {
        UObject* builder = transientObjectOf(builderClass([&] {
            Bytecode code;
            // R0 marks that the body was entered. A run that failed before reaching Build would
            // also return false, and this tells the two apart.
            code.append(let("R0", Bytecode().intConst(1)));
            // The result of BadParameters is Build's own return value, so its false becomes the
            // result of the run.
            return code.op(token::Return).append(c.arguments(call("BadParameters")));
        }));
        EXPECT_FALSE(runBrushBuilder(builder)) << c.message;
        EXPECT_EQ(value<int32_t>(builder, "R0"), 1) << "Build ran";
        EXPECT_EQ(brushBuilderError(), c.message);
    }
}

TEST_F(BrushBuilderNatives, BeginBrushForgetsAndEachObjectHasItsOwnState) {
    UClass* cls = builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(false).nameConst(Name("G")).end());
        code.append(call("Vertex3f").floatConst(1).floatConst(2).floatConst(3).end());
        code.append(call("Poly3i").intConst(1).intConst(0).intConst(0).intConst(0).end());
        return code.append(returnTrue());
    });
    UObject* first = transientObjectOf(cls);
    // There is one transient object for a class: asking again gives the same pointer, and with it
    // the same builder state. A null class gives null.
    EXPECT_EQ(transientObjectOf(cls), first);
    EXPECT_EQ(transientObjectOf(nullptr), nullptr);
    EXPECT_EQ(first->outer->name, Name("Transient"));
    EXPECT_EQ(first->objectFlags, 0u);
    EXPECT_EQ(first->loaded, 1);

    // The second run would leave two vertices and two polys if BeginBrush did not clear what the
    // first had added. Both lists hold one entry afterwards.
    ASSERT_TRUE(runBrushBuilder(first));
    ASSERT_TRUE(runBrushBuilder(first));
    EXPECT_EQ(brushBuilderState(first).vertices.size(), 1u);
    EXPECT_EQ(brushBuilderState(first).polys.size(), 1u);

    UObject* second = test::makeScriptObject("Engine.Brush", "NotABuilder"); // any object takes a state
    // The state is looked up by object and starts out empty for one not seen before. Adding a
    // vertex to it must leave the first object's list at one entry.
    EXPECT_TRUE(brushBuilderState(second).vertices.empty());
    brushBuilderState(second).vertices.push_back({1, 1, 1});
    EXPECT_EQ(brushBuilderState(first).vertices.size(), 1u);
}

TEST_F(BrushBuilderNatives, EndBrushWritesTheTargetAndKeepsTheState) {
    UClass* cls = builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(false).nameConst(Name("Tri")).end());
        code.append(call("Vertex3f").floatConst(0).floatConst(0).floatConst(0).end());
        code.append(call("Vertex3f").floatConst(0).floatConst(64).floatConst(0).end());
        code.append(call("Vertex3f").floatConst(64).floatConst(0).floatConst(0).end());
        code.append(call("Poly3i").intConst(1).intConst(0).intConst(1).intConst(2).nameConst(Name("Face")).end());
        // EndBrush runs twice in this Build. The first result is kept in R0, where success reads
        // as 1, and the vertex count is read after it to show that EndBrush leaves the lists
        // alone.
        code.append(let("R0", call("EndBrush").end()));
        code.append(let("R1", call("GetVertexCount").end()));
        // The second EndBrush writes the same brush again and gives Build its result. The target
        // still holds one poly afterwards, so the polys are replaced and not appended.
        return code.op(token::Return).append(call("EndBrush").end());
    });
    UObject* builder = transientObjectOf(cls);
    UObject* brush = brushActor();
    // EndBrush writes to this target, which must be set before the run. It is state outside the
    // builder object and outlives the run, as the next check shows.
    setBuilderTarget(brush);
    ASSERT_TRUE(runBrushBuilder(builder));
    EXPECT_EQ(builderTarget(), brush) << "the target stays";
    EXPECT_EQ(value<int32_t>(builder, "R0"), 1);
    EXPECT_EQ(value<int32_t>(builder, "R1"), 3);
    ASSERT_EQ(polysOf(brush).size(), 1u);
    // With direction 1 the corners come out in the order of the indices, each index replaced by
    // its vertex.
    EXPECT_EQ(polysOf(brush)[0].vertices, (std::vector<Vector>{{0, 0, 0}, {0, 64, 0}, {64, 0, 0}}));
    EXPECT_EQ(polysOf(brush)[0].itemName, Name("Face"));
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("Tri"));
    // The state still refers to vertices by index; turning them into positions happened in the
    // target's copy.
    EXPECT_EQ(brushBuilderState(builder).polys[0].indices, (std::vector<int32_t>{0, 1, 2}));

    // A target without a model: false and no message.
    setBuilderTarget(moverActor());
    EXPECT_FALSE(runBrushBuilder(builder));
    EXPECT_EQ(brushBuilderError(), "");
}

TEST_F(BrushBuilderNatives, EndBrushRefusesIndicesOutsideTheVertices) {
    UObject* builder = transientObjectOf(builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(false).nameConst(Name("Bad")).end());
        // The points (0,0,0), (1,1,0) and (2,4,0) don't lie on one line, so a flat poly can't be
        // the cause of the refusal. That leaves index 99, with three vertices present.
        for (int i = 0; i < 3; ++i)
            code.append(call("Vertex3f").floatConst(float(i)).floatConst(float(i * i)).floatConst(0).end());
        code.append(call("Poly3i").intConst(1).intConst(0).intConst(1).intConst(99).end());
        return code.op(token::Return).append(call("EndBrush").end());
    }));
    // The target starts with a known poly, so a partial write would show: after the refusal its
    // corners are the same and its group is still unset.
    const Poly before = test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    UObject* brush = brushActor({before});
    setBuilderTarget(brush);
    EXPECT_FALSE(runBrushBuilder(builder));
    EXPECT_EQ(brushBuilderError(), "Bad parameters in brush builder");
    ASSERT_EQ(polysOf(brush).size(), 1u);
    EXPECT_EQ(polysOf(brush)[0].vertices, before.vertices);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name());
}

TEST_F(BrushBuilderNatives, AClassWithoutBuildFailsWithoutText) {
    // Text from an earlier failure must not be taken for this run's, so an old message is planted
    // first to show that the run clears it.
    setBrushBuilderError("left over");
    UObject* plain = transientObjectOf(ClassBuilder("NoBuild", base_).build());
    EXPECT_FALSE(runBrushBuilder(plain));
    EXPECT_EQ(brushBuilderError(), "");
    EXPECT_FALSE(runBrushBuilder(nullptr));
}

TEST_F(BrushBuilderNatives, TooManyPolysEndTheRunWithTheBoundsText) {
    UObject* builder = transientObjectOf(builderClass([&] {
        Bytecode code;
        code.append(call("BeginBrush").boolConst(false).nameConst(Name("G")).end());
        // PolyBegin alone adds a poly, so three calls are enough to pass the limit of 2 set below.
        for (int i = 0; i < 3; ++i)
            code.append(call("PolyBegin").intConst(1).end());
        return code.append(returnTrue());
    }));
    // The limit is shared by all builders and not part of the fixture. It is put back right after
    // the run, ahead of the checks, so that later tests see the normal value.
    setBuilderPolyLimit(2);
    test::StderrCapture capture;
    const bool built = runBrushBuilder(builder);
    setBuilderPolyLimit(maxBuilderPolys);
    EXPECT_FALSE(built);
    EXPECT_NE(capture.text().find("The brush would have more than 2 polygons"), std::string::npos);
    EXPECT_EQ(brushBuilderError(), "The brush would have more than 2 polygons");
    // The third poly was refused before it was added, so the state holds exactly as many as the
    // limit allows.
    EXPECT_EQ(brushBuilderState(builder).polys.size(), 2u);
}

// Package Editor as an empty file, its classes made in memory: the builders are found by name in their
// fixed order, the missing and the underived ones passed over.
TEST_F(BrushBuilderNatives, TheBuilderListKeepsItsOrderAndSkipsWhatIsMissing) {
    test::TempDir dir;
    const std::vector<uint8_t> empty = test::PackageLayout().build();
    setPackageFile(Name("Editor"), dir.write("Editor.q", std::vector<unsigned char>(empty.begin(), empty.end())));
    // The classes are made in a different order from the one expected, so the list can't simply
    // follow creation. This one derives from BrushBuilder through SolidBuilder, which shows that
    // indirect descent counts.
    UClass* tetrahedron = ClassBuilder("TetrahedronBuilder", ClassBuilder("SolidBuilder", base_).build()).build();
    UClass* sheet = ClassBuilder("SheetBuilder", base_).build();
    ClassBuilder("ConeBuilder", test::makeObjectClass(), test::package("Editor")).build(); // not a builder
    UClass* cube = ClassBuilder("CubeBuilder", base_).build();

    // The counter isn't reset between tests, so the checks compare against its value at the start.
    const size_t loads = brushBuilderPackageLoads();
    EXPECT_EQ(brushBuilderClasses(), (std::vector<UClass*>{cube, sheet, tetrahedron}));
    EXPECT_EQ(brushBuilderPackageLoads(), loads + 1);
    EXPECT_EQ(brushBuilderClasses(), (std::vector<UClass*>{cube, sheet, tetrahedron}));
    EXPECT_EQ(brushBuilderPackageLoads(), loads + 1) << "a loaded package is not loaded again";
}

// The panel asks every frame: a package file that does not read is said once and not read again.
TEST_F(BrushBuilderNatives, AnUnreadablePackageIsTriedOnce) {
    test::TempDir dir;
    setPackageFile(Name("Editor"), dir.write("Editor.q", std::string_view("not a package")));
    // Taken before the first request, so one attempt, even a failed one, raises the count by
    // exactly one over the two calls.
    const size_t loads = brushBuilderPackageLoads();
    test::StderrCapture capture;
    EXPECT_TRUE(brushBuilderClasses().empty());
    EXPECT_TRUE(brushBuilderClasses().empty());
    EXPECT_EQ(brushBuilderPackageLoads(), loads + 1);
    const std::string said = capture.text();
    EXPECT_NE(said.find("cannot load package Editor"), std::string::npos) << said;
    // The first and the last place where the message occurs are the same, so it was written once.
    EXPECT_EQ(said.find("cannot load package Editor"), said.rfind("cannot load package Editor")) << said;
}

} // namespace
} // namespace hv
