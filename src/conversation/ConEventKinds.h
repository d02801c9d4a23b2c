#pragma once

#include "conversation/ConModel.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Everything that differs between event types, one row per type: its name, its fields in the file, the
// labels it jumps to, its summary, its checks, what it does in the preview, the defaults of a new event and
// the rows of the editor's Event tab. Adding a type is adding its row.
namespace hv::compiler {

struct ConFieldReader;
struct ConFieldWriter;
struct ConPreviewState;

// The fields of a type after the head, in file order; one walk serves both directions.
struct ConFieldWalk {
    void (*read)(ConFieldReader& io, ConEvent& event, int32_t version) = nullptr;
    void (*write)(ConFieldWriter& io, const ConEvent& event, int32_t version) = nullptr;
};

// Where an event stands while its conversation is checked.
struct ConCheckSite {
    const ConFile& file;
    const ConConversation& conversation;
    const std::string& prefix; // "<conversation>: event <index>"
};

// The event a preview step runs, with its file and conversation.
struct ConPreviewRun {
    const ConFile& file;
    const ConConversation& conversation;
    size_t index;
};

// The controls of the editor's Event tab, each over the field the row names.
enum class ConPanelWidget : uint8_t {
    Text,        // a one-line box over `text`
    Lines,       // a box of `lines` lines over `text`
    Actor,       // a box over `text` offering the actor names of the file
    Label,       // a box over `text` offering the labels of the conversation
    Number,      // `number`
    Real,        // `real`
    Check,       // `flag` as a check box
    CheckBeside, // `flag` as a check box on the line of the control before
    List,        // `number` as a drop-down of `items`
    Bit,         // bit `bit` of `number` as a check box
    Caption,     // the label as a line of text
    Note,        // the label as a line of dimmed text
    SpeechAudio, // the path the event's recorded speech is imported from
    Flags,       // the flag table of `flags`, the label its identifier
    Choices,     // the choices, each with its own rows
    JumpTarget,  // the conversation a Jump goes to
    LabelList,   // the boxes of `labels`, with Remove and Add Label
    Rotation,    // the three parts of `rotator`
    Offset,      // the three parts of `vector`
};

struct ConPanelField {
    ConPanelWidget widget = ConPanelWidget::Text;
    const char* label = "";
    std::string ConEvent::*text = nullptr;
    int32_t ConEvent::*number = nullptr;
    bool ConEvent::*flag = nullptr;
    float ConEvent::*real = nullptr;
    std::vector<ConFlagRef> ConEvent::*flags = nullptr;
    std::vector<std::string> ConEvent::*labels = nullptr;
    Rotator ConEvent::*rotator = nullptr;
    Vector ConEvent::*vector = nullptr;
    std::span<const char* const> items;
    float lines = 1.0f;
    int32_t bit = 0;
    // Shown only when this holds of the event; always when null.
    bool (*shown)(const ConEvent& event) = nullptr;
};

// How the package import and export move one field between the file and the event object's properties.
enum class ConObjectOp : uint8_t {
    Int,        // an int property
    Byte,       // a byte property, stored as an int
    Bool,       // a bool property
    Text,       // a string property
    NameText,   // a name property, stored as its text
    NameRef,    // a string property, stored as a name reference
    FlagRefs,   // the chain of flag objects the property starts
    Opaque,     // an int the objects do not keep: skipped, written as 0
    JumpTarget, // an int property the import also keeps, to find the conversation it names
    AnimFlags,  // bFinishAnim and bLoopAnim as bits 1 and 2, then two ints the objects do not keep
    Record,     // a record the import and the export treat whole: `record`
};

enum class ConObjectRecord : uint8_t {
    Speech,       // the speakers, the line object and its audio, and the speech flags
    Choices,      // the choice objects and their audio; the export writes them apart
    Camera,       // the camera codes and the members of the position they select
    RandomLabels, // the native list of labels and the cycle flags
    Comment,      // a Comment text as 16-bit units
};

struct ConObjectStep {
    ConObjectOp op = ConObjectOp::Int;
    ConObjectRecord record = ConObjectRecord::Speech;
    const char* property = nullptr;
    // Files of an older version lack the field; the import then sets `fallback` (a text: the empty one).
    int32_t since = 0;
    int32_t fallback = 0;
    // Present only while the bool step before it is false.
    bool whileLastFalse = false;
};

struct ConEventKind {
    // The display name.
    const char* name = nullptr;
    ConFieldWalk fields;
    // The one label field the type jumps to; null for none.
    std::string ConEvent::*jumpLabel = nullptr;
    // A list of labels the type jumps to (Random Label); null for none.
    std::vector<std::string> ConEvent::*jumpLabelList = nullptr;
    // The type jumps to the labels of its choices (Choice).
    bool jumpsFromChoices = false;
    // The field the editor's "text" word writes; null for a type without one.
    std::string ConEvent::*text = nullptr;
    // The event's line in the event list and the transcript.
    std::string (*summary)(const ConEvent& event, int32_t ownConversationID) = nullptr;
    // The transcript shows the summary alone, without the type's name in brackets.
    bool transcriptBare = false;
    // Lines about the event besides missing jump labels; true when it checked its labels itself. Null: none.
    bool (*check)(const ConCheckSite& site, const ConEvent& event, std::vector<std::string>& lines) = nullptr;
    // What one preview step of the event does after the next event was set; false when the step cannot
    // run (the state then stays at the event). Null: nothing besides going on.
    bool (*preview)(const ConPreviewRun& run, const ConEvent& event, ConPreviewState& state,
                    int32_t choice) = nullptr;
    // Sets the fields a new event of the type starts with; null: all at their defaults.
    void (*defaults)(ConEvent& event) = nullptr;
    std::span<const ConPanelField> panel;
    // The fields in the file as the package import and export move them to and from an event object.
    std::span<const ConObjectStep> objectFields;
};

// The row of the event's type; null for a code outside the types.
const ConEventKind* conEventKind(int32_t type);
inline const ConEventKind* conEventKind(const ConEvent& event) {
    return conEventKind(event.eventType);
}

} // namespace hv::compiler
