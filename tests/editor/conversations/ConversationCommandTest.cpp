// The davizoz command through the editor's dispatcher: its words, checks, status texts and state, and the
// file operations it shares with the Conversation Editor window.
#include "../LevelFixture.h"

#include "conversation/ConFileFormat.h"
#include "core/UserData.h"

#include <sstream>

namespace hv::editor::test {
namespace {

namespace fs = std::filesystem;
using compiler::ConEventType;

// Each test sends davizoz lines through the editor's dispatcher and reads the outcome back from
// the ConEditorState, the document's status and the files on disk. The state lasts through a test,
// so every line works on the file, selection and modified flag left by the lines before it, and
// reordering them changes what later lines should give.
class ConversationCommand : public LevelFixture {
protected:
    ConEditorState& state() { return editor->conversations().state(); }
    // Gives a reference into the open file's list, so fetch it again after a command that may add
    // or replace conversations. An index past the end throws and fails the test rather than
    // reading stray memory.
    const compiler::ConConversation& conversation(size_t index = 0) {
        return state().conFile.conversations.at(index);
    }
    int32_t typeAt(size_t event) { return conversation().events.at(event).eventType; }

    // Runs the lines in order; each gives its result, the status it leaves ("before" when unchanged) and
    // whether the file is then marked modified.
    struct Line {
        const char* line;
        bool result;
        const char* status;
        bool modified;
    };
    // The modified flag is not reset between lines, so that column carries over from one line to
    // the next: once true, it stays true until a line such as save or open clears it. The checks
    // are EXPECTs, so a mismatch does not stop the lines after it.
    void run(std::initializer_list<Line> lines) {
        for (const Line& l : lines) {
            SCOPED_TRACE(l.line);
            // A known text has to go in first; otherwise a command that sets no status could pass
            // on a text left by the previous line.
            editor->document().setStatus("before");
            // Closed before each line, so that finding it open afterwards proves this very line
            // opened it.
            editor->ui().setConversationEditorOpen(false);
            EXPECT_EQ(editor->command(l.line), l.result);
            EXPECT_EQ(editor->document().status(), l.status);
            EXPECT_EQ(state().conModified, l.modified);
            // Every davizoz line shows the window, a failing one too.
            EXPECT_TRUE(editor->ui().conversationEditorOpen());
        }
    }
};

TEST_F(ConversationCommand, WordsChecksAndStatusTexts) {
    // With no conversation selected, even the unknown word bogus is answered with the missing
    // selection: that check comes before the word is looked at.
    run({
        {"davizoz", true, "before", false},
        {"davizoz show", true, "before", false},
        {"davizoz addevent SetFlag", false, "no conversation selected", false},
        {"davizoz bogus", false, "no conversation selected", false},
        {"davizoz select 0", false, "no such conversation or event", false},
        {"davizoz new", true, "before", true},
    });
    // The new command only chooses a path under the user's data folder. Nothing is written until a
    // save, hence the check that the file does not exist.
    EXPECT_EQ(state().conFilePath, userDataHome() / "MyConversations" / "MyConversations.con");
    EXPECT_FALSE(fs::exists(state().conFilePath));
    // The text fields are character buffers; turning them into strings compares their contents up
    // to the terminator.
    EXPECT_EQ(std::string(state().conPathText.data()), state().conFilePath.string());
    EXPECT_EQ(std::string(state().conCompileText.data()), "MyConversations");
    EXPECT_EQ(state().conFile.audioPackageName, "Mod");
    ASSERT_EQ(state().conFile.conversations.size(), 1u);
    EXPECT_EQ(conversation().conName, "NewConversation");
    EXPECT_EQ(conversation().conOwnerName, "RKHollis");
    ASSERT_EQ(conversation().events.size(), 1u);
    EXPECT_EQ(typeAt(0), static_cast<int32_t>(ConEventType::End));
    EXPECT_EQ(state().conSelectedConversation, 0);
    // -1 stands for no selected event. The next addevent depends on it, since without a selection
    // the event goes before the End.
    EXPECT_EQ(state().conSelectedEvent, -1);

    // Cleared by hand because new had set it; only then does the column show that the two refused
    // lines leave it alone and that addevent sets it.
    state().conModified = false;
    // Now that a conversation is selected, bogus gets as far as the event check. Event type names
    // match in any case (speech here, Jump further down), but "set flag" with a space is no type.
    run({
        {"davizoz bogus", false, "no event selected", false},
        {"davizoz addevent set flag", false, "unknown event type", false},
        {"davizoz addevent speech", true, "before", true},
    });
    // Before the End, selected, spoken by the owner to the player.
    ASSERT_EQ(conversation().events.size(), 2u);
    EXPECT_EQ(typeAt(0), static_cast<int32_t>(ConEventType::Speech));
    EXPECT_EQ(state().conSelectedEvent, 0);
    EXPECT_EQ(conversation().events[0].speakerName, "RKHollis");
    EXPECT_EQ(conversation().events[0].speakingToName, "RKHollis");
    EXPECT_EQ(state().conTabRequest, "event");

    state().conModified = false;
    // There are two events, so 0 and 1 are valid and 2 is refused. The x is not a number and
    // counts as no event given, which clears the event selection. Selecting never marks the file
    // modified here.
    run({
        {"davizoz select 0 2", false, "no such conversation or event", false},
        {"davizoz select 0 x", true, "before", false},
    });
    EXPECT_EQ(state().conSelectedEvent, -1);
    // Event 1 is the End, so addchoice is not a word it knows; that refused line is also the one
    // after which the flag reads true. Command words are matched by exact case, so Delete is
    // unknown although event types ignore case. In the name, the extra leading space goes and the
    // trailing one stays.
    run({
        {"davizoz select 0 1", true, "before", false},
        {"davizoz addchoice Start Hello", false, "unknown davizoz command addchoice", true},
        {"davizoz addevent Jump", true, "before", true},
        {"davizoz text hello", false, "event has no text", true},
        {"davizoz target Start", true, "before", true},
        {"davizoz Delete", false, "unknown davizoz command Delete", true},
        {"davizoz conversation title X", false, "unknown conversation field", true},
        {"davizoz conversation name  Intro Talk ", true, "before", true},
    });
    // The Jump went after the selected event, at 2, and names its own conversation.
    ASSERT_EQ(conversation().events.size(), 3u);
    EXPECT_EQ(typeAt(2), static_cast<int32_t>(ConEventType::Jump));
    EXPECT_EQ(conversation().events[2].jumpLabel, "Start");
    EXPECT_EQ(conversation().events[2].conID, conversation().conversationID);
    EXPECT_EQ(state().conSelectedEvent, 2);
    EXPECT_EQ(conversation().conName, "Intro Talk ");
}

TEST_F(ConversationCommand, EventEdits) {
    ASSERT_TRUE(editor->command("davizoz new"));
    ASSERT_TRUE(editor->command("davizoz addevent speech"));
    // Only the word false, in any case, clears a flag's value: "no" and a missing value both give
    // true. Naming Met twice adds a second entry instead of changing the first. The Speech starts
    // at 0, so up is refused; the first down puts it at 1, after the End, and the second has
    // nowhere to go.
    run({
        {"davizoz text \tHello  there ", true, "before", true},
        {"davizoz flag Met FALSE", true, "before", true},
        {"davizoz flag Met no", true, "before", true},
        {"davizoz flag Seen", true, "before", true},
        {"davizoz speaker Paul", true, "before", true},
        {"davizoz label Start", true, "before", true},
        {"davizoz up", false, "before", true},
        {"davizoz down", true, "before", true},
        {"davizoz down", false, "before", true},
    });
    // This reference is used only before the next addevent, which can grow the event list and
    // leave it dangling; the later checks call conversation() again.
    const compiler::ConEvent& speech = conversation().events.at(1);
    // A tab stays at the front of the rest of the line; only spaces go.
    EXPECT_EQ(speech.speech, "\tHello  there ");
    ASSERT_EQ(speech.flagRefs.size(), 3u);
    EXPECT_EQ(speech.flagRefs[0].flagName, "Met");
    EXPECT_FALSE(speech.flagRefs[0].value);
    EXPECT_TRUE(speech.flagRefs[1].value);
    EXPECT_TRUE(speech.flagRefs[2].value);
    EXPECT_EQ(speech.speakerName, "Paul");
    EXPECT_EQ(speech.speakingToName, "RKHollis");
    // The selection moved along with the event from 0 to 1, so the addevent below puts its Jump at
    // 2.
    EXPECT_EQ(state().conSelectedEvent, 1);

    // Renaming a label renames the jumps that name it, in any case.
    ASSERT_TRUE(editor->command("davizoz addevent jump"));
    ASSERT_TRUE(editor->command("davizoz target START"));
    // Adding the Jump selected it, so the Speech must be selected again or the new label would go
    // to the Jump.
    ASSERT_TRUE(editor->command("davizoz select 0 1"));
    ASSERT_TRUE(editor->command("davizoz label Begin"));
    EXPECT_EQ(conversation().events.at(1).label, "Begin");
    EXPECT_EQ(conversation().events.at(2).jumpLabel, "Begin");

    // The selection stays where it was, or on the new last event.
    ASSERT_TRUE(editor->command("davizoz delete"));
    // The events were End, Speech, Jump with 1 selected. Removing the Speech leaves the Jump at 1;
    // removing that leaves only the End, at 0; removing the End leaves nothing, so the selection
    // becomes -1.
    EXPECT_EQ(state().conSelectedEvent, 1);
    ASSERT_TRUE(editor->command("davizoz delete"));
    EXPECT_EQ(state().conSelectedEvent, 0);
    ASSERT_TRUE(editor->command("davizoz delete"));
    EXPECT_EQ(state().conSelectedEvent, -1);
    EXPECT_TRUE(conversation().events.empty());
}

TEST_F(ConversationCommand, PreviewStepsThroughAChoiceToTheEnd) {
    ASSERT_TRUE(editor->command("davizoz new"));
    ASSERT_TRUE(editor->command("davizoz select 0 0"));
    ASSERT_TRUE(editor->command("davizoz label Bye"));
    // Drops the selection of the End, so that the choice goes before it. With the End still
    // selected the choice would land after it and the preview would start at the End.
    ASSERT_TRUE(editor->command("davizoz select 0"));
    ASSERT_TRUE(editor->command("davizoz addevent choice"));
    // The first word is the label to jump to and the rest is the choice's text. No event is
    // labelled Nowhere, while Bye is the End, so only the second choice leads anywhere.
    ASSERT_TRUE(editor->command("davizoz addchoice Nowhere First choice"));
    ASSERT_TRUE(editor->command("davizoz addchoice Bye Second choice"));
    ASSERT_EQ(conversation().events.at(0).choices.size(), 2u);
    EXPECT_TRUE(conversation().events[0].choices[1].bDisplayAsSpeech);

    run({{"davizoz step", false, "preview is not running", true}});
    ASSERT_TRUE(editor->command("davizoz preview"));
    EXPECT_EQ(state().conTabRequest, "preview");
    // The preview stands at the Choice and needs a valid index. A missing one, a non-number and 2,
    // which is past the choices 0 and 1, are all refused without moving the preview or adding to
    // the transcript.
    run({
        {"davizoz step", false, "choose an available choice", true},
        {"davizoz step x", false, "choose an available choice", true},
        {"davizoz step 2", false, "choose an available choice", true},
    });
    EXPECT_TRUE(state().conTranscript.empty());
    // Choice 1 leads to the label Bye, which is event 1. Stepping over that End gives -1, the
    // value for a preview that is not running, so a third step is refused.
    run({
        {"davizoz step 1", true, "preview at event 1", true},
        {"davizoz step", true, "preview at event -1", true},
        {"davizoz step", false, "preview is not running", true},
    });
    // The choice adds one line and the End adds two: its own and the closing note.
    ASSERT_EQ(state().conTranscript.size(), 3u);
    EXPECT_EQ(state().conTranscript[0], "RKHollis chose: Second choice");
    EXPECT_TRUE(state().conTranscript[1].starts_with("[End] ")) << state().conTranscript[1];
    EXPECT_EQ(state().conTranscript[2], "(conversation ended)");

    // Events deleted under a running preview end it rather than being read past.
    ASSERT_TRUE(editor->command("davizoz preview"));
    ASSERT_TRUE(editor->command("davizoz select 0 0"));
    // The first delete removes the Choice and leaves the End selected at 0, so the second one
    // empties the conversation while the preview still runs.
    ASSERT_TRUE(editor->command("davizoz delete"));
    ASSERT_TRUE(editor->command("davizoz delete"));
    run({{"davizoz step", false, "preview is not running", true}});
    EXPECT_EQ(state().conPreview.event, -1);
}

// The transcript shows a Speech as its speaker and line, any other type by its name and its summary.
TEST_F(ConversationCommand, TranscriptLinesByType) {
    ASSERT_TRUE(editor->command("davizoz new"));
    ASSERT_TRUE(editor->command("davizoz select 0"));
    ASSERT_TRUE(editor->command("davizoz addevent speech"));
    ASSERT_TRUE(editor->command("davizoz speaker Guard"));
    ASSERT_TRUE(editor->command("davizoz text Halt."));
    ASSERT_TRUE(editor->command("davizoz addevent comment"));
    ASSERT_TRUE(editor->command("davizoz text Mind the dog"));
    ASSERT_TRUE(editor->command("davizoz preview"));
    // The three steps cover the Speech, the Comment and the End. The last adds two lines, which
    // makes four in the transcript.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editor->command("davizoz step"));
    EXPECT_EQ(state().conTranscript, (std::vector<std::string>{"Guard: Halt.", "[Comment] Mind the dog",
                                                               "[End] ", "(conversation ended)"}));
}

TEST_F(ConversationCommand, CheckAndRefusedCompiles) {
    ASSERT_TRUE(editor->command("davizoz new"));
    // The refused package name is compared without regard to case, so both spellings give the same
    // answer.
    run({
        {"davizoz check", true, "0 conversation problems", true},
        {"davizoz compile HalvanConversations", false, "choose a mod package name to compile into", true},
        {"davizoz compile halvanconversations", false, "choose a mod package name to compile into", true},
    });
    EXPECT_EQ(state().conTabRequest, "check");
    // One entry for each refused compile; a check that finds no problems adds none.
    EXPECT_EQ(state().conLog, std::vector<std::string>(2, "choose a mod package name to compile into"));
    EXPECT_FALSE(fs::exists(state().conFilePath));
}

TEST_F(ConversationCommand, RestOfLineDropsOnlyLeadingSpaces) {
    std::istringstream in("word  \t a b \nnext");
    std::string word;
    in >> word;
    // Reading the word stops at the two spaces. They are dropped, the tab ends the dropping, and
    // the line break ends the text, so "next" is not taken.
    EXPECT_EQ(restOfLine(in), "\t a b ");
    std::istringstream empty("word");
    // This read already reaches the end of the stream, and restOfLine must then give an empty
    // string.
    empty >> word;
    EXPECT_EQ(restOfLine(empty), "");
}

// ---- Files ----

TEST_F(ConversationCommand, SavesAndCompilesANewFile) {
    // The save clears the modified flag and the compile does not set it again. The package name
    // MyMod gives the file MyModText.q.
    run({
        {"davizoz new", true, "before", true},
        {"davizoz addevent speech", true, "before", true},
        {"davizoz text Hello", true, "before", true},
        {"davizoz save", true, "saved MyConversations.con", false},
        {"davizoz compile MyMod", true, "compiled 1 conversations into MyModText.q", false},
    });
    const fs::path system = userDataHome() / "System";
    EXPECT_TRUE(fs::is_regular_file(system / "MyModText.q"));
    EXPECT_EQ(state().conLog.back(), "compiled 1 conversations into " + (system / "MyModText.q").string());
    EXPECT_EQ(state().conTabRequest, "check");

    // The saved file reads back with the edit.
    compiler::ConFile file;
    // Read into a separate ConFile, so the check sees what is on disk and not the editor's copy.
    ASSERT_TRUE(compiler::loadConFile(state().conFilePath, file));
    ASSERT_EQ(file.conversations.size(), 1u);
    EXPECT_EQ(file.conversations[0].events.at(0).speech, "Hello");

    // Loading it back takes the folder as the package to compile into and resets the rest.
    ASSERT_TRUE(editor->command("davizoz preview"));
    // The preview started above gives the open something to reset. The joined string is a
    // temporary that lives until the whole run call ends, so its c_str() stays valid.
    run({{("davizoz open " + state().conFilePath.string()).c_str(), true,
          "loaded 1 conversations from MyConversations.con", false}});
    EXPECT_EQ(std::string(state().conCompileText.data()), "MyConversations");
    EXPECT_EQ(state().conPreview.event, -1);
    EXPECT_EQ(state().conSelectedConversation, 0);
}

// A bare name is a file beside the open one (in MyConversations before any file has a folder), never in the
// folder the editor happened to be started from; a path with a folder stands as typed.
TEST_F(ConversationCommand, BareNamesGoBesideTheOpenFile) {
    const fs::path mine = userDataHome() / "MyConversations";
    // The first save comes before any new or open, so there is no folder to go by yet and
    // MyConversations is used.
    run({
        {"davizoz save Early.con", true, "saved Early.con", false},
        {"davizoz new", true, "before", true},
        {"davizoz save Talky.con", true, "saved Talky.con", false},
        {"davizoz open Talky.con", true, "loaded 1 conversations from Talky.con", false},
    });
    EXPECT_TRUE(fs::is_regular_file(mine / "Early.con"));
    EXPECT_TRUE(fs::is_regular_file(mine / "Talky.con"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "Talky.con"));
    EXPECT_EQ(state().conFilePath, mine / "Talky.con");

    // The test does not create this folder; the save has to make it. From then on it is the folder
    // for bare names.
    const fs::path elsewhere = dir.path() / "Elsewhere";
    run({{("davizoz save " + (elsewhere / "A.con").string()).c_str(), true, "saved A.con", false},
         {"davizoz save B.con", true, "saved B.con", false}});
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "B.con"));
    EXPECT_EQ(std::string(state().conPathText.data()), (elsewhere / "B.con").string());
    // Talky.con is not beside B.con: the open fails and B.con stays open.
    EXPECT_FALSE(editor->command("davizoz open Talky.con"));
    EXPECT_EQ(state().conFilePath, elsewhere / "B.con");
}

TEST_F(ConversationCommand, CompileFailsWhenThePackageCannotBeSaved) {
    ASSERT_TRUE(editor->command("davizoz new"));
    // A folder where the text package goes makes its save fail.
    fs::create_directories(userDataHome() / "System" / "MyModText.q");
    editor->document().setStatus("before");
    EXPECT_FALSE(editor->command("davizoz compile MyMod"));
    // A count of -1 marks the failed compile. Only the start of the text is compared.
    EXPECT_TRUE(editor->document().status().starts_with("compiled -1 conversations"))
        << editor->document().status();
}

TEST_F(ConversationCommand, FailedLoadsAndSavesAreLogged) {
    const std::string missing = (dir.path() / "missing.con").string();
    editor->document().setStatus("before");
    EXPECT_FALSE(editor->command("davizoz open " + missing));
    EXPECT_NE(editor->document().status(), "before");
    // The wording of a failed load is left open, but the log must hold exactly the line shown as
    // the status.
    EXPECT_EQ(state().conLog, std::vector<std::string>{editor->document().status()});
    // The failed open set no path, so a save without a name has nothing to write to. It adds the
    // second log entry.
    run({{"davizoz save", false, "no file name", false}});
    EXPECT_EQ(state().conLog.size(), 2u);
    editor->document().setStatus("before");
    EXPECT_FALSE(editor->command("davizoz package NoSuchMod a.con"));
    EXPECT_EQ(editor->document().status(), "cannot export a.con from NoSuchMod");
    EXPECT_EQ(state().conLog.back(), "cannot export a.con from NoSuchMod");
}

} // namespace
} // namespace hv::editor::test
