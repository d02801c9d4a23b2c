#include "editor/program/Editor.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace hv::editor {

namespace {

// Reaps the children of ours that have ended; only their ids are waited for, never other owners'
// children, and their statuses are not looked at.
void reapEnded(std::vector<pid_t>& children) {
    std::erase_if(children, [](pid_t pid) {
        const pid_t result = waitpid(pid, nullptr, WNOHANG);
        return result == pid || result < 0;
    });
}

} // namespace

bool Editor::playMap(const std::filesystem::path& path) {
    reapEnded(playChildren_);
    std::string program = gameProgramPath_.string();
    std::string map = path.string();
    char* argv[] = {program.data(), map.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game writes to the terminal the editor was started from, not into the Log window.
    const int terminal = logCapture_.writeFd();
    if (terminal >= 0)
        posix_spawn_file_actions_adddup2(&actions, terminal, 2);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        document_.setStatus("cannot start " + program);
        return false;
    }
    playChildren_.push_back(pid);
    document_.setStatus("playing " + path.filename().string());
    return true;
}

} // namespace hv::editor
