// The table of event types: one row a type, in code order. Ahead of it, the parts of rows that are lists: the
// controls of each type's Event tab (…Panel) and the fields the package import and export move (…Object).
#include "conversation/ConEventKinds.h"

#include "conversation/ConAudioPaths.h"
#include "conversation/ConEventRules.h"
#include "conversation/ConFieldIo.h"
#include "conversation/ConPreview.h"
#include "conversation/ConSummary.h"

#include <array>

namespace hv::compiler {

namespace {

// A field walk written once as a generic lambda, made into its reading and its writing function.
template <class Walk> constexpr ConFieldWalk conWalk(Walk) {
    // The argument serves only for its type: Walk{} makes the captureless lambda anew inside each
    // function, so both stay plain function pointers that fit a constant table. As reading and
    // writing run the same body, their field order and conditions cannot drift apart; the event is
    // const only when writing.
    return {.read = [](ConFieldReader& io, ConEvent& e, int32_t version) { Walk{}(io, e, version); },
            .write = [](ConFieldWriter& io, const ConEvent& e, int32_t version) { Walk{}(io, e, version); }};
}

using Widget = ConPanelWidget;
using Ev = ConEvent;

// Rows hold pointers to members of ConEvent, not to an event, so one constant table serves all
// Speech events. Which pointer a row needs depends on its widget, and conPanelFieldComplete checks
// that while compiling.
constexpr ConPanelField speechPanel[] = {
    {.widget = Widget::Actor, .label = "Speaker", .text = &Ev::speakerName},
    {.widget = Widget::Actor, .label = "Speaking to", .text = &Ev::speakingToName},
    {.widget = Widget::Lines, .label = "Speech", .text = &Ev::speech, .lines = 5},
    {.widget = Widget::Text, .label = "Audio", .text = &Ev::audioFile},
    {.widget = Widget::SpeechAudio},
    {.widget = Widget::Check, .label = "Continued", .flag = &Ev::bContinued},
    {.widget = Widget::CheckBeside, .label = "Bold", .flag = &Ev::bBold},
    {.widget = Widget::List, .label = "Font", .number = &Ev::speechFont, .items = conSpeechFontNames},
};
constexpr ConPanelField choicePanel[] = {{.widget = Widget::Choices}};
constexpr ConPanelField setFlagPanel[] = {{.widget = Widget::Flags, .label = "set", .flags = &Ev::flagRefs}};
// The label here is setLabel, taken when the flags match; the object checks below use failLabel,
// taken when the condition does not hold.
constexpr ConPanelField checkFlagPanel[] = {
    {.widget = Widget::Caption, .label = "When all flags match"},
    {.widget = Widget::Flags, .label = "check", .flags = &Ev::flagRefs},
    {.widget = Widget::Label, .label = "Jump to label", .text = &Ev::setLabel},
};
constexpr ConPanelField checkObjectPanel[] = {
    {.widget = Widget::Text, .label = "Object class", .text = &Ev::objectName},
    {.widget = Widget::Label, .label = "Label if missing", .text = &Ev::failLabel},
};
constexpr ConPanelField transferPanel[] = {
    {.widget = Widget::Text, .label = "Object class", .text = &Ev::objectName},
    {.widget = Widget::Number, .label = "Count", .number = &Ev::transferCount},
    {.widget = Widget::Actor, .label = "From", .text = &Ev::fromName},
    {.widget = Widget::Actor, .label = "To", .text = &Ev::toName},
    {.widget = Widget::Label, .label = "Label if it fails", .text = &Ev::failLabel},
};
// Shared by the rows that matter only for camera type 1. It has to agree with the field walk of
// Move Camera, which moves rotation, modifiers and multiplier for type 1 and the offset for type
// 2; a control shown for another type would edit a value that is not written.
constexpr bool (*speakersCamera)(const ConEvent&) = [](const ConEvent& e) { return e.cameraType == 1; };
constexpr ConPanelField cameraPanel[] = {
    {.widget = Widget::List, .label = "Camera", .number = &Ev::cameraType, .items = conCameraTypeNames},
    {.widget = Widget::List,
     .label = "Position",
     .number = &Ev::cameraPosition,
     .items = conCameraPositionNames},
    {.widget = Widget::List,
     .label = "Transition",
     .number = &Ev::cameraTransition,
     .items = conCameraTransitionNames},
    {.widget = Widget::Rotation, .label = "Rotation", .rotator = &Ev::rotation, .shown = speakersCamera},
    {.widget = Widget::Real,
     .label = "Height modifier",
     .real = &Ev::heightModifier,
     .shown = speakersCamera},
    {.widget = Widget::Real,
     .label = "Center modifier",
     .real = &Ev::centerModifier,
     .shown = speakersCamera},
    {.widget = Widget::Real,
     .label = "Distance multiplier",
     .real = &Ev::distanceMultiplier,
     .shown = speakersCamera},
    {.widget = Widget::Offset,
     .label = "Offset",
     .vector = &Ev::cameraOffset,
     .shown = [](const ConEvent& e) { return e.cameraType == 2; }},
};
// Wait and Loop share the one number animFlags, each with its own bit. A Bit row needs a bit other
// than zero, or the completeness check stops the build.
constexpr ConPanelField animationPanel[] = {
    {.widget = Widget::Actor, .label = "Actor", .text = &Ev::eventOwnerName},
    {.widget = Widget::Text, .label = "Sequence", .text = &Ev::sequence},
    {.widget = Widget::Bit, .label = "Wait to finish", .number = &Ev::animFlags, .bit = 1},
    {.widget = Widget::Bit, .label = "Loop", .number = &Ev::animFlags, .bit = 2},
};
constexpr ConPanelField tradePanel[] = {
    {.widget = Widget::Actor, .label = "Trader", .text = &Ev::eventOwnerName}};
constexpr ConPanelField jumpPanel[] = {
    {.widget = Widget::JumpTarget},
    {.widget = Widget::Label, .label = "Jump to label", .text = &Ev::jumpLabel},
};
constexpr ConPanelField randomPanel[] = {
    {.widget = Widget::LabelList, .label = "Label", .labels = &Ev::labels},
    {.widget = Widget::Check, .label = "Cycle", .flag = &Ev::bCycleEvents},
    {.widget = Widget::CheckBeside, .label = "Once", .flag = &Ev::bCycleOnce},
    {.widget = Widget::CheckBeside, .label = "Random", .flag = &Ev::bCycleRandom},
};
constexpr ConPanelField triggerPanel[] = {
    {.widget = Widget::Text, .label = "Event tag", .text = &Ev::triggerTag}};
// A completed goal is stored without its text and its primary mark, so their controls are shown
// only while the goal is open.
constexpr bool (*goalOpen)(const ConEvent&) = [](const ConEvent& e) { return !e.bGoalCompleted; };
constexpr ConPanelField goalPanel[] = {
    {.widget = Widget::Text, .label = "Goal name", .text = &Ev::goalName},
    {.widget = Widget::Check, .label = "Completed", .flag = &Ev::bGoalCompleted},
    {.widget = Widget::Check, .label = "Primary goal", .flag = &Ev::bPrimaryGoal, .shown = goalOpen},
    {.widget = Widget::Lines, .label = "Goal text", .text = &Ev::goalText, .lines = 4, .shown = goalOpen},
};
constexpr ConPanelField notePanel[] = {
    {.widget = Widget::Lines, .label = "Note", .text = &Ev::noteText, .lines = 6}};
constexpr ConPanelField skillPointsPanel[] = {
    {.widget = Widget::Number, .label = "Points", .number = &Ev::pointsToAdd},
    {.widget = Widget::Text, .label = "Award message", .text = &Ev::awardMessage},
};
constexpr ConPanelField creditsPanel[] = {
    {.widget = Widget::Number, .label = "Credits", .number = &Ev::creditsToAdd}};
constexpr ConPanelField personaPanel[] = {
    {.widget = Widget::List, .label = "Value", .number = &Ev::personaType, .items = conPersonaNames},
    {.widget = Widget::List, .label = "Condition", .number = &Ev::condition, .items = conConditionTexts},
    {.widget = Widget::Number, .label = "Compare to", .number = &Ev::value},
    {.widget = Widget::Label, .label = "Jump to label", .text = &Ev::jumpLabel},
};
constexpr ConPanelField commentPanel[] = {
    {.widget = Widget::Lines, .label = "Comment", .text = &Ev::commentText, .lines = 8}};
constexpr ConPanelField endPanel[] = {{.widget = Widget::Note, .label = "Ends the conversation"}};

using Op = ConObjectOp;

// A Record step stands for the whole event and names no property; the other lists spell out their
// steps one by one.
constexpr ConObjectStep speechObject[] = {{.op = Op::Record, .record = ConObjectRecord::Speech}};
constexpr ConObjectStep choiceObject[] = {{.op = Op::Record, .record = ConObjectRecord::Choices}};
constexpr ConObjectStep setFlagObject[] = {{.op = Op::FlagRefs, .property = "flagRef"}};
constexpr ConObjectStep checkFlagObject[] = {{.op = Op::FlagRefs, .property = "flagRef"},
                                             {.op = Op::Text, .property = "setLabel"}};
constexpr ConObjectStep checkObjectObject[] = {{.op = Op::Opaque},
                                               {.op = Op::Text, .property = "ObjectName"},
                                               {.op = Op::Text, .property = "failLabel"}};
// The steps keep the order of this type's field walk, and the count has the same bound, version
// 27, as there. A change to one belongs in the other too.
constexpr ConObjectStep transferObject[] = {
    {.op = Op::Opaque},
    {.op = Op::Text, .property = "ObjectName"},
    {.op = Op::Int, .property = "transferCount", .since = 27, .fallback = 1},
    {.op = Op::NameRef, .property = "fromName"},
    {.op = Op::NameRef, .property = "toName"},
    {.op = Op::Text, .property = "failLabel"},
};
constexpr ConObjectStep cameraObject[] = {{.op = Op::Record, .record = ConObjectRecord::Camera}};
constexpr ConObjectStep animationObject[] = {{.op = Op::NameRef, .property = "eventOwnerName"},
                                             {.op = Op::NameText, .property = "Sequence"},
                                             {.op = Op::AnimFlags}};
constexpr ConObjectStep tradeObject[] = {{.op = Op::NameRef, .property = "eventOwnerName"}};
constexpr ConObjectStep jumpObject[] = {{.op = Op::Text, .property = "jumpLabel"},
                                        {.op = Op::JumpTarget, .property = "conID"}};
constexpr ConObjectStep randomObject[] = {{.op = Op::Record, .record = ConObjectRecord::RandomLabels}};
constexpr ConObjectStep triggerObject[] = {{.op = Op::NameText, .property = "triggerTag"}};
// The completed flag comes first because the two steps after it depend on it, as in the field
// walk: text and primary mark belong to open goals only.
constexpr ConObjectStep goalObject[] = {
    {.op = Op::NameText, .property = "goalName"},
    {.op = Op::Bool, .property = "bGoalCompleted"},
    {.op = Op::Text, .property = "goalText", .whileLastFalse = true},
    {.op = Op::Bool, .property = "bPrimaryGoal", .whileLastFalse = true},
};
constexpr ConObjectStep noteObject[] = {{.op = Op::Text, .property = "noteText"}};
constexpr ConObjectStep skillPointsObject[] = {{.op = Op::Int, .property = "pointsToAdd"},
                                               {.op = Op::Text, .property = "awardMessage", .since = 27}};
constexpr ConObjectStep creditsObject[] = {{.op = Op::Int, .property = "creditsToAdd"}};
constexpr ConObjectStep personaObject[] = {
    {.op = Op::Byte, .property = "personaType"},
    {.op = Op::Byte, .property = "condition"},
    {.op = Op::Int, .property = "Value"},
    {.op = Op::Text, .property = "jumpLabel"},
};
constexpr ConObjectStep commentObject[] = {{.op = Op::Record, .record = ConObjectRecord::Comment}};

// The type code is the index into this array, so rows must stay in the order of the codes: a row
// put in the middle shifts the meaning of all after it. Slots a row does not name stay null or
// empty, such as defaults, which makeConEvent tests before calling.
constexpr std::array<ConEventKind, conEventTypeCount> conEventKinds = {{
    {.name = "Speech",
     .fields = conWalk([](auto& io, auto& e, int32_t) {
         // The arguments stand in the order of the file's fields. Swapping two would still compile
         // when their types agree, but would read existing files into the wrong members.
         conFields(io, conNameRef(e.speakerName), conNameRef(e.speakingToName), e.speech, e.audioFile,
                   e.bContinued, e.bBold, e.speechFont);
     }),
     .text = &Ev::speech,
     .summary = [](const Ev& e, int32_t) { return e.speakerName + ": " + e.speech; },
     .transcriptBare = true,
     .check =
         [](const ConCheckSite& site, const Ev& e, std::vector<std::string>& lines) {
             if (e.speakerName.empty())
                 lines.push_back(site.prefix + " has no speaker");
             return false;
         },
     .defaults = [](Ev& e) { e.speakerName = conPlayerName; },
     .panel = speechPanel,
     .objectFields = speechObject},
    {.name = "Choice",
     .fields = conWalk([](auto& io, auto& e, int32_t) {
         conFields(io, e.choiceOpaqueValue, e.bClearScreen);
         // The inner lambda is generic as well, so the same line reads choices into the event or
         // writes them from a const one.
         io.list(e.choices, [&io](auto& choice) { conChoiceFields(io, choice); });
     }),
     .jumpsFromChoices = true,
     .summary = [](const Ev& e, int32_t) { return conChoicesSummary(e.choices); },
     .check =
         [](const ConCheckSite& site, const Ev& e, std::vector<std::string>& lines) {
             if (e.choices.empty())
                 lines.push_back(site.prefix + " has no choices");
             return false;
         },
     .preview = conPreviewChoice,
     .panel = choicePanel,
     .objectFields = choiceObject},
    {.name = "Set Flag",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, e.flagRefs); }),
     .summary = [](const Ev& e, int32_t) { return conFlagsSummary(e.flagRefs); },
     .preview =
         [](const ConPreviewRun&, const Ev& e, ConPreviewState& s, int32_t) {
             // Assigned in list order, so a flag named twice ends with its last value. The flags
             // stay in the preview state, where a later Check Flag compares against them.
             for (const ConFlagRef& ref : e.flagRefs)
                 s.flags[ref.flagName] = ref.value;
             return true;
         },
     .panel = setFlagPanel,
     .objectFields = setFlagObject},
    {.name = "Check Flag",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, e.flagRefs, e.setLabel); }),
     .jumpLabel = &Ev::setLabel,
     .summary = [](const Ev& e,
                   int32_t) { return "if " + conFlagsSummary(e.flagRefs) + " -> " + e.setLabel; },
     .preview =
         [](const ConPreviewRun& run, const Ev& e, ConPreviewState& s, int32_t) {
             // On a match the preview goes to the index of the label. An empty or unknown label
             // gives -1 from findLabel, the same value an End event sets. Without a match s.event
             // is left as it was.
             if (conFlagsMatch(e.flagRefs, s.flags))
                 s.event = run.conversation.findLabel(e.setLabel);
             return true;
         },
     .panel = checkFlagPanel,
     .objectFields = checkFlagObject},
    {.name = "Check Object",
     .fields = conWalk(
         [](auto& io, auto& e, int32_t) { conFields(io, e.objectOpaqueValue, e.objectName, e.failLabel); }),
     .jumpLabel = &Ev::failLabel,
     .summary = [](const Ev& e, int32_t) { return e.objectName + " else -> " + e.failLabel; },
     .preview =
         [](const ConPreviewRun& run, const Ev& e, ConPreviewState& s, int32_t) {
             // Indexing adds a missing name with a count of 0, so an object the player never
             // received counts as missing and takes the fail label. After a transfer of 2 to the
             // player the count is 2 and no jump is made.
             if (s.objects[e.objectName] <= 0)
                 s.event = run.conversation.findLabel(e.failLabel);
             return true;
         },
     .panel = checkObjectPanel,
     .objectFields = checkObjectObject},
    {.name = "Transfer Object",
     .fields = conWalk([](auto& io, auto& e, int32_t version) {
         // The count sits between object name and actor names, but only from version 27 on.
         // Reading an older version leaves transferCount as the event already had it, and writing
         // one leaves the count out, so the names follow the object name directly.
         conFields(io, e.objectOpaqueValue, e.objectName);
         if (version >= 27)
             conFields(io, e.transferCount);
         conFields(io, conNameRef(e.fromName), conNameRef(e.toName), e.failLabel);
     }),
     .jumpLabel = &Ev::failLabel,
     .summary =
         [](const Ev& e, int32_t) {
             return std::to_string(e.transferCount) + " " + e.objectName + " " + e.fromName + " -> " +
                    e.toName;
         },
     .preview =
         [](const ConPreviewRun&, const Ev& e, ConPreviewState& s, int32_t) {
             // Only the player's side counts; a transfer between others leaves the objects untouched.
             if (e.toName == conPlayerName)
                 s.objects[e.objectName] = conSaturatingAdd(s.objects[e.objectName], e.transferCount);
             else if (e.fromName == conPlayerName)
                 s.objects[e.objectName] =
                     conSaturatingAdd(s.objects[e.objectName], -int64_t{e.transferCount});
             // With the player on both sides the first test has won, so the count was added and
             // nothing taken. The count is widened to 64 bits before its sign is turned, because
             // the smallest 32-bit value has no positive counterpart.
             return true;
         },
     .defaults = [](Ev& e) { e.toName = conPlayerName; },
     .panel = transferPanel,
     .objectFields = transferObject},
    {.name = "Move Camera",
     .fields = conWalk([](auto& io, auto& e, int32_t) {
         // The type must come first, as the branches below test it and on reading it has only just
         // been filled in. Type 1 is followed by six more values, type 2 by the three of the
         // offset, and other types by nothing.
         conFields(io, e.cameraType, e.cameraPosition, e.cameraTransition);
         if (e.cameraType == 1)
             conFields(io, e.rotation.pitch, e.rotation.yaw, e.rotation.roll, e.heightModifier,
                       e.centerModifier, e.distanceMultiplier);
         else if (e.cameraType == 2)
             conFields(io, e.cameraOffset.x, e.cameraOffset.y, e.cameraOffset.z);
     }),
     .summary = [](const Ev& e, int32_t) { return conCameraSummary(e); },
     // A new camera keeps the distance as it is.
     .defaults = [](Ev& e) { e.distanceMultiplier = 1.0f; },
     .panel = cameraPanel,
     .objectFields = cameraObject},
    {.name = "Animation",
     .fields = conWalk([](auto& io, auto& e, int32_t) {
         conFields(io, conNameRef(e.eventOwnerName), e.sequence, e.animFlags, e.animOpaqueA, e.animOpaqueB);
     }),
     .summary = [](const Ev& e, int32_t) { return e.eventOwnerName + " plays " + e.sequence; },
     .panel = animationPanel,
     .objectFields = animationObject},
    {.name = "Trade",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, conNameRef(e.eventOwnerName)); }),
     .summary = [](const Ev& e, int32_t) { return e.eventOwnerName; },
     .panel = tradePanel,
     .objectFields = tradeObject},
    {.name = "Jump",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, e.jumpLabel, e.conID); }),
     .jumpLabel = &Ev::jumpLabel,
     .summary = [](const Ev& e, int32_t ownConversationID) { return conJumpSummary(e, ownConversationID); },
     .check = conCheckJump,
     .preview = conPreviewJump,
     .panel = jumpPanel,
     .objectFields = jumpObject},
    {.name = "Random Label",
     .fields = conWalk([](auto& io, auto& e, int32_t) {
         // Labels precede the cycle flags in the file; each is passed to the reader or writer as a
         // single field.
         io.list(e.labels, [&io](auto& label) { io.field(label); });
         conFields(io, e.bCycleEvents, e.bCycleOnce, e.bCycleRandom);
     }),
     .jumpLabelList = &Ev::labels,
     .summary = [](const Ev& e, int32_t) { return conJoined(e.labels, ", "); },
     // Each event takes its labels in turn.
     .preview =
         [](const ConPreviewRun& run, const Ev& e, ConPreviewState& s, int32_t) {
             // An empty list would make the remainder below divide by zero; such an event leaves
             // s.event alone.
             if (!e.labels.empty()) {
                 // A reference, so that the increment below stays in the preview state. The key
                 // pairs the conversation with the event's index, so two Random Label events
                 // advance separately, and one keeps its place when the preview comes back to it.
                 uint64_t& counter = s.randomCounters[{s.conversation, run.index}];
                 // The counter before its increment picks the label: with A, B and C, four visits
                 // give A, B, C and A again, whatever the cycle flags say.
                 s.event = run.conversation.findLabel(e.labels[counter % e.labels.size()]);
                 ++counter;
             }
             return true;
         },
     .panel = randomPanel,
     .objectFields = randomObject},
    {.name = "Trigger",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, e.triggerTag); }),
     .summary = [](const Ev& e, int32_t) { return e.triggerTag; },
     .panel = triggerPanel,
     .objectFields = triggerObject},
    {.name = "Add Goal",
     .fields = conWalk([](auto& io, auto& e, int32_t) {
         // The flag has to be moved before it is tested: on reading, the test must see the value
         // from the file, not the one the event started with.
         conFields(io, e.goalName, e.bGoalCompleted);
         if (!e.bGoalCompleted)
             conFields(io, e.goalText, e.bPrimaryGoal);
     }),
     .text = &Ev::goalText,
     .summary =
         [](const Ev& e, int32_t) {
             // An open goal gives its name, a colon and its text; a completed one has no stored
             // text to show, so the name is followed by the word completed.
             return e.bGoalCompleted ? e.goalName + " completed" : e.goalName + ": " + e.goalText;
         },
     .panel = goalPanel,
     .objectFields = goalObject},
    {.name = "Add Note",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, e.noteText); }),
     .text = &Ev::noteText,
     .summary = [](const Ev& e, int32_t) { return e.noteText; },
     .panel = notePanel,
     .objectFields = noteObject},
    {.name = "Add Skill Points",
     .fields = conWalk([](auto& io, auto& e, int32_t version) {
         // The award message exists from version 27 on. For an older version just the points are
         // moved, and a message in the event is neither filled nor written.
         conFields(io, e.pointsToAdd);
         if (version >= 27)
             conFields(io, e.awardMessage);
     }),
     .text = &Ev::awardMessage,
     .summary = [](const Ev& e, int32_t) { return std::to_string(e.pointsToAdd) + " " + e.awardMessage; },
     .preview =
         [](const ConPreviewRun&, const Ev& e, ConPreviewState& s, int32_t) {
             // Kept in the preview state, where Check Persona reads it for value types other than
             // 0 and 1. Negative points lower the total.
             s.skillPoints = conSaturatingAdd(s.skillPoints, e.pointsToAdd);
             return true;
         },
     .panel = skillPointsPanel,
     .objectFields = skillPointsObject},
    {.name = "Add Credits",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, e.creditsToAdd); }),
     .summary = [](const Ev& e, int32_t) { return std::to_string(e.creditsToAdd); },
     .preview =
         [](const ConPreviewRun&, const Ev& e, ConPreviewState& s, int32_t) {
             // Later Check Persona events with value type 0 compare against this total.
             s.credits = conSaturatingAdd(s.credits, e.creditsToAdd);
             return true;
         },
     .panel = creditsPanel,
     .objectFields = creditsObject},
    {.name = "Check Persona",
     .fields = conWalk(
         [](auto& io, auto& e, int32_t) { conFields(io, e.personaType, e.condition, e.value, e.jumpLabel); }),
     .jumpLabel = &Ev::jumpLabel,
     .summary =
         [](const Ev& e, int32_t) {
             // Both codes come from the file and may lie outside their name lists, hence the
             // lookup through conClampedName instead of plain indexing. The first name is made a
             // std::string so that the additions after it join text.
             return std::string(conClampedName(conPersonaNames, e.personaType)) + " " +
                    conClampedName(conConditionTexts, e.condition) + " " + std::to_string(e.value) + " -> " +
                    e.jumpLabel;
         },
     .preview =
         [](const ConPreviewRun& run, const Ev& e, ConPreviewState& s, int32_t) {
             // Type 0 tests credits, type 1 health, and any other value skill points. With type 0
             // and 120 credits, v is 120 and is compared with the event's value by its condition.
             const int32_t v = e.personaType == 0 ? s.credits : e.personaType == 1 ? s.health : s.skillPoints;
             if (conPersonaTestHolds(e.condition, v, e.value))
                 s.event = run.conversation.findLabel(e.jumpLabel);
             return true;
         },
     .panel = personaPanel,
     .objectFields = personaObject},
    {.name = "Comment",
     .fields = conWalk([](auto& io, auto& e, int32_t) { conFields(io, conUnits(e.commentText)); }),
     .text = &Ev::commentText,
     .summary = [](const Ev& e, int32_t) { return e.commentText; },
     .panel = commentPanel,
     .objectFields = commentObject},
    {.name = "End",
     .fields = conWalk([](auto&, auto&, int32_t) {}),
     .summary = [](const Ev&, int32_t) { return std::string(); },
     .preview =
         [](const ConPreviewRun&, const Ev&, ConPreviewState& s, int32_t) {
             // No event has index -1, so this marks the end of the run; a jump whose label is not
             // found leaves the same value.
             s.event = -1;
             return true;
         },
     .panel = endPanel},
}};

// Each control has the field it edits.
constexpr bool conPanelFieldComplete(const ConPanelField& f) {
    // Checks that the pointer the widget needs is set; pointers it does not need are not looked
    // at. Each returned member pointer converts to true unless it is null.
    switch (f.widget) {
    case Widget::Text:
    case Widget::Lines:
    case Widget::Actor:
    case Widget::Label:
        return f.text;
    case Widget::Number:
    case Widget::List:
    case Widget::Bit:
        // These three share the number. A List also needs its names, as it would have nothing to
        // offer without them, and a Bit needs its bit, as a zero one could not change the number.
        return f.number && (f.widget != Widget::List || !f.items.empty()) &&
               (f.widget != Widget::Bit || f.bit);
    case Widget::Real:
        return f.real;
    case Widget::Check:
    case Widget::CheckBeside:
        return f.flag;
    case Widget::Flags:
        return f.flags;
    case Widget::LabelList:
        return f.labels;
    case Widget::Rotation:
        return f.rotator;
    case Widget::Offset:
        return f.vector;
    // Captions, notes and the special controls such as Choices, SpeechAudio and JumpTarget need no
    // pointer here. A new widget lands here too and passes unchecked, so one that edits a field
    // needs its own case above.
    default:
        return true;
    }
}

// Each step that moves a property names it.
constexpr bool conObjectStepComplete(const ConObjectStep& step) {
    // Opaque, AnimFlags and Record steps go without a property name. A new operation of that sort
    // has to be added here, or the first row using it stops the build.
    return step.property || step.op == ConObjectOp::Opaque || step.op == ConObjectOp::AnimFlags ||
           step.op == ConObjectOp::Record;
}

// Every code has its row, with its name and its controls: a row left out would leave the last ones empty.
constexpr bool conEveryRowComplete() {
    for (const ConEventKind& kind : conEventKinds) {
        // Rows missing from the initializer are filled with nulls and empty lists, so a missing
        // name or panel shows them up.
        if (!kind.name || kind.panel.empty())
            return false;
        for (const ConPanelField& field : kind.panel)
            if (!conPanelFieldComplete(field))
                return false;
        // An empty list passes, as it does for End, which has no fields of its own to move.
        for (const ConObjectStep& step : kind.objectFields)
            if (!conObjectStepComplete(step))
                return false;
    }
    return true;
}
// Runs while compiling, so an incomplete row fails the build instead of the editor. It cannot tell
// two complete rows in the wrong order; that stays with whoever edits the table.
static_assert(conEveryRowComplete());

} // namespace

const ConEventKind* conEventKind(int32_t type) {
    // The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, far beyond
    // the count.
    if (static_cast<uint32_t>(type) >= static_cast<uint32_t>(conEventTypeCount))
        return nullptr;
    // Points into the constant table, so it stays valid for the whole run and is not the caller's
    // to free.
    return &conEventKinds[static_cast<size_t>(type)];
}

void conEventFields(ConFieldReader& io, ConEvent& event, int32_t version) {
    // The walk is picked by the event, so its type must be set before this call. Without a row for
    // it nothing is read and the reader stays where it is.
    if (const ConEventKind* kind = conEventKind(event))
        kind->fields.read(io, event, version);
}

// An event without a row writes nothing, which matches the reading side: both then treat it as
// having no fields of its own.
void conEventFields(ConFieldWriter& io, const ConEvent& event, int32_t version) {
    if (const ConEventKind* kind = conEventKind(event))
        kind->fields.write(io, event, version);
}

} // namespace hv::compiler
