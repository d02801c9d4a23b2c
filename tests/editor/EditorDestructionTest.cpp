// The editor's members go in the reverse of their order: the frame calls, the dispatcher, then the log
// capture, which gives descriptor 2 back before the document and its history go.
#include "HiddenWindow.h"

#include "editor/program/Editor.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

using ::testing::ElementsAre;

// The inode of what descriptor 2 is now.
ino_t stderrInode() {
    struct stat status {};
    return fstat(2, &status) == 0 ? status.st_ino : 0;
}

// Writes its name into the log when the member holding it is destroyed, and whether descriptor 2 was
// still the log capture's pipe then.
struct Probe {
    std::vector<std::string>* log;
    std::string name;
    ino_t capturedInode;
    ~Probe() { log->push_back(name + (stderrInode() == capturedInode ? " captured" : " restored")); }
};

class EditorDestruction : public HiddenWindow {};

TEST_F(EditorDestruction, MembersGoInTheReverseOfTheirOrder) {
    std::vector<std::string> log;
    {
        Editor editor(program.window, options, "halvan");
        ASSERT_TRUE(editor.logCapture().start());
        const ino_t captured = stderrInode();
        const auto probe = [&](const char* name) {
            return std::make_shared<Probe>(&log, std::string(name), captured);
        };
        editor.document().selection().setPrimaryChangeHook([held = probe("document")] {});
        editor.commands().setFallback(
            [held = probe("commands")](const CommandLine&, bool&) { return false; });
        editor.frameCalls().command = [held = probe("frame calls")](const std::string&) {};
    }
    EXPECT_THAT(log, ElementsAre("frame calls captured", "commands captured", "document restored"));
}

} // namespace
} // namespace hv::editor
