// SIGTERM during a long rebuild: the editor abandons it, says so, quits without saving and ends with the
// status 128 + 15; the map file stays as it was.
#include "BuildPaths.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace hv::editor {
namespace {

// A prism of `sides` walls around the z axis, radius `radius`, 256 high, as brush polygons: each wall a
// quad, each cap a fan of pieces of at most 16 corners around its centre; every poly faces out.
std::string prismPolyList(int sides, float radius) {
    std::vector<std::pair<float, float>> rim;
    for (int k = 0; k < sides; ++k) {
        const double a = 2 * M_PI * k / sides;
        rim.emplace_back(static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)));
    }
    std::string text = "Begin PolyList\r\n";
    auto polygon = [&](const std::vector<std::array<float, 3>>& corners) {
        text += "   Begin Polygon\r\n";
        char line[128];
        for (const auto& c : corners) {
            std::snprintf(line, sizeof line, "      Vertex   %+013.6f,%+013.6f,%+013.6f\r\n", c[0], c[1], c[2]);
            text += line;
        }
        text += "   End Polygon\r\n";
    };
    for (int k = 0; k < sides; ++k) {
        const auto [x0, y0] = rim[static_cast<size_t>(k)];
        const auto [x1, y1] = rim[static_cast<size_t>((k + 1) % sides)];
        polygon({{x0, y0, -128}, {x1, y1, -128}, {x1, y1, 128}, {x0, y0, 128}});
    }
    for (int first = 0; first < sides; first += 14) {
        std::vector<std::array<float, 3>> top{{0, 0, 128}};
        std::vector<std::array<float, 3>> bottom{{0, 0, -128}};
        for (int k = first; k <= first + 14 && k <= sides; ++k) {
            const auto [x, y] = rim[static_cast<size_t>(k % sides)];
            top.push_back({x, y, 128});
            bottom.insert(bottom.begin() + 1, {x, y, -128});
        }
        polygon(top);
        polygon(bottom);
    }
    return text + "End PolyList\r\n";
}

// Starts the editor with stdout on a pipe and stderr in a file; the child's id, or -1.
pid_t spawnEditor(const hv::test::TempDir& dir, const std::vector<std::string>& args, int& out) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string& set :
         {"HOME=" + dir.path().string(), "XDG_DATA_HOME=" + (dir.path() / "data").string(),
          std::string("SDL_VIDEODRIVER=offscreen"), std::string("SDL_AUDIODRIVER=dummy"),
          std::string("HALVAN_GAME_DATA=" HV_GAME_DATA_TREE)})
        env.push_back(set);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvText{HV_QUARNELED};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string errPath = (dir.path() / "err.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    out = pipeEnds[0];
    return failed == 0 ? pid : -1;
}

// Reads the pipe until the text has come or the time is up; everything read.
std::string readUntil(int fd, const std::string& wanted, std::chrono::seconds limit) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Waits for the child up to the limit; its raw wait status, or -1 after killing it when the time ran out.
int waitWithin(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

TEST(StopSignalProgram, SigtermAbandonsALongRebuildAndQuitsWithoutSaving) {
    hv::test::TempDir dir;
    dir.write("prism.t3d", prismPolyList(4096, 4000));
    const std::string map = (dir.path() / "Prism.hv").string();
    // The fixture: the prism carved out of a new level, saved.
    const ProgramOutcome made = runProgram(
        dir, onGameDataTree,
        "--new Prism --at '0:exec brushimport prism.t3d' --at '0:expect status imported ' "
        "--at '0:exec csgsubtract' --at '0:exec saveas " + map + "' --at '0:expect status saved' --frames 1");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::string before = hv::test::readFile(map);
    ASSERT_FALSE(before.empty());

    int out = -1;
    const pid_t pid = spawnEditor(
        dir, {map, "--at", "1:state", "--at", "1:exec rebuild", "--at", "1:exec save", "--frames", "3"}, out);
    ASSERT_GT(pid, 0);
    // The state line comes just before the rebuild starts, in the same frame.
    const std::string printed = readUntil(out, "state ", std::chrono::seconds(60));
    ASSERT_NE(printed.find("state "), std::string::npos) << printed;
    kill(pid, SIGTERM);
    const int status = waitWithin(pid, std::chrono::seconds(60));
    close(out);
    const std::string err = hv::test::readFile(dir.path() / "err.txt");
    ASSERT_NE(status, -1) << "still running a minute after SIGTERM\n" << err;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << err;
    EXPECT_NE(err.find("stopped by signal 15: the operation is abandoned, quitting without saving\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("geometry: "), std::string::npos) << err;
    // The abandoned rebuild leaves nothing allocated behind (a leak would also change the status).
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(err.find(report), std::string::npos) << err;
    EXPECT_EQ(hv::test::readFile(map), before);
}

} // namespace
} // namespace hv::editor
