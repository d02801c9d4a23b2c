// A map written by "exportt3d" and read back by "importt3d" in the running editor keeps its brushes: the
// file holds every brush's polygons, and a rebuild of the imported map gives the counts the map gave.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

namespace fs = std::filesystem;

// The status of each "state" line of a run, in order.
std::vector<std::string> statuses(const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& line : linesStarting(out, "state "))
        found.push_back(line.substr(line.find(" status=") + 8));
    return found;
}

// The lines that start with `start` after their leading spaces.
size_t countLines(const std::string& text, const std::string& start) {
    size_t count = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(' ');
        count += first != std::string::npos && line.compare(first, start.size(), start) == 0 ? 1 : 0;
    }
    return count;
}

// Rebuilds what `before` made, reports it, exports it, imports the file as a new map, rebuilds and reports
// again; the two reports and the file.
struct RoundTrip {
    std::string built;
    std::string imported;
    std::string text;
};

RoundTrip roundTrip(const hv::test::TempDir& dir, const std::string& before) {
    const fs::path file = dir.path() / "Room.t3d";
    const ProgramOutcome run =
        runProgram(dir, onGameDataTree,
                   before + " --at '1:exec rebuild' --at 1:state --at '1:exec exportt3d " + file.string() +
                       "' --at '1:expect status exported' --at '2:exec importt3d " + file.string() +
                       "' --at '2:expect status imported' --at '3:exec rebuild' --at 3:state --frames 4");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(" passed, 0 failed"), std::string::npos) << run.out << run.err;
    const std::vector<std::string> reports = statuses(run.out);
    if (reports.size() != 2) {
        ADD_FAILURE() << run.out;
        return {};
    }
    return {reports[0], reports[1], hv::test::readFile(file)};
}

TEST(T3DRoundTripProgram, ARoomOfOneSubtractedCubeComesBackWithItsBrushes) {
    hv::test::TempDir dir;
    const RoundTrip trip =
        roundTrip(dir, "--new Room --at '0:exec brushbuild CubeBuilder Breadth=256 Width=256 Height=128' "
                       "--at '0:exec csgsubtract'");
    // Six faces for the builder brush and six for the subtracted cube.
    EXPECT_EQ(countLines(trip.text, "Begin Polygon"), 12u) << trip.text;
    EXPECT_EQ(countLines(trip.text, "Begin Brush Name="), 2u);
    EXPECT_EQ(trip.built.rfind("geometry: 1 brushes, ", 0), 0u) << trip.built;
    EXPECT_EQ(trip.imported, trip.built);
}

TEST(T3DRoundTripProgram, TheDemoMapComesBackWithTheSameGeometry) {
    hv::test::TempDir dir;
    const RoundTrip trip = roundTrip(dir, "--at '0:expect status opened 01_NYC_TELMARIsland'");
    EXPECT_GT(countLines(trip.text, "Begin Polygon"), 60u);
    EXPECT_EQ(trip.built.rfind("geometry: ", 0), 0u) << trip.built;
    EXPECT_EQ(trip.built.find("geometry: 0 brushes"), std::string::npos) << trip.built;
    EXPECT_EQ(trip.imported, trip.built);
}

} // namespace
} // namespace hv::editor
