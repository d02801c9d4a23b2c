#include "NativeTest.h"
#include "vm/natives/NativeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace hv::test {
namespace {

constexpr uint16_t probeNative = 3990;

// What the probe native saw: the string it was given and where it lives.
struct Seen {
    std::string content;
    std::string* where = nullptr;
};
std::vector<Seen> seen;

// Reads one string parameter, notes it and writes "written" through it.
void probe(UObject*, Frame& frame, void*) {
    std::string* text = vm::readStringParameter(frame);
    frame.endParameters();
    seen.push_back({*text, text});
    *text = "written";
}

class StringParameter : public NativeTest {
protected:
    StringParameter() {
        registerNative(probeNative, &probe);
        seen.clear();
    }
    std::string* run(const Bytecode& argument) {
        exec(nativeCall(probeNative, {argument}));
        return seen.back().where;
    }
};

TEST_F(StringParameter, AVariableIsAssignedAndAnyOtherExpressionWritesACell) {
    value<std::string>("Label") = "old";
    EXPECT_EQ(run(var("Label")), &value<std::string>("Label"));
    EXPECT_EQ(seen.back().content, "old");
    EXPECT_EQ(value<std::string>("Label"), "written");

    std::string* cell = run(stringArg("literal"));
    EXPECT_EQ(seen.back().content, "literal");
    EXPECT_NE(cell, &value<std::string>("Label"));
    EXPECT_EQ(value<std::string>("Label"), "written");
}

TEST_F(StringParameter, CellsRotateThroughSixteen) {
    std::vector<std::string*> cells;
    for (int i = 0; i < 17; ++i)
        cells.push_back(run(stringArg("s" + std::to_string(i))));
    EXPECT_NE(cells[0], cells[1]);
    EXPECT_EQ(cells[16], cells[0]);
    // The reused cell was emptied before it took the new value.
    EXPECT_EQ(seen.back().content, "s16");

    // Another thread reads into cells of its own.
    Frame& loaded = load(stringArg("elsewhere"));
    loaded.object = thing;
    std::string* other = nullptr;
    std::thread([&] { other = vm::readStringParameter(loaded); }).join();
    for (std::string* cell : cells)
        EXPECT_NE(other, cell);
}

TEST_F(StringParameter, ACallOnAVariableLeavesTheVariableAlone) {
    value<std::string>("Label") = "keep";
    // Caps(Label): its argument leaves Label's address behind, but the call's value is no variable.
    declareNative(235, PropertyKind::String);
    std::string* cell = run(nativeCall(235, {var("Label")}));
    EXPECT_EQ(seen.back().content, "KEEP");
    EXPECT_NE(cell, &value<std::string>("Label"));
    EXPECT_EQ(value<std::string>("Label"), "keep");
}

} // namespace
} // namespace hv::test
