#pragma once

#include "core/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The editor's model of one conversation file: plain value records, copied deeply. One ConEvent carries the
// fields of every event type; an event uses those of its own type and leaves the rest at their defaults.
namespace hv::compiler {

enum class ConEventType : int32_t {
    Speech = 0,
    Choice = 1,
    SetFlag = 2,
    CheckFlag = 3,
    CheckObject = 4,
    TransferObject = 5,
    MoveCamera = 6,
    Animation = 7,
    Trade = 8,
    Jump = 9,
    RandomLabel = 10,
    Trigger = 11,
    AddGoal = 12,
    AddNote = 13,
    AddSkillPoints = 14,
    AddCredits = 15,
    CheckPersona = 16,
    Comment = 17,
    End = 18,
};

inline constexpr int32_t conEventTypeCount = 19;

struct ConPreviewState;

struct ConNameEntry {
    int32_t id = 0; // negative: no name reference uses the entry
    std::string name;
};

struct ConFlagRef {
    int32_t opaqueValue = 0;
    std::string flagName;
    bool value = true; // the value to set or to compare with
    int32_t expiration = 0;
};

struct ConChoice {
    int32_t opaqueValue = 0;
    std::string choiceText;
    bool bDisplayAsSpeech = true;
    bool bRequiresSkill = false;
    int32_t skillID = 0;
    std::string skillNeeded;
    int32_t skillLevelNeeded = 0;
    std::string choiceLabel;
    std::string audioFile;
    std::vector<ConFlagRef> flagRefs; // offered only when these match
};

struct ConEvent {
    int32_t opaqueValue = 0;
    int32_t eventID = 0;
    int32_t eventType = 0; // a ConEventType code
    std::string label;
    // Speech
    std::string speakerName;
    std::string speakingToName;
    std::string speech;
    std::string audioFile;
    bool bContinued = false;
    bool bBold = false;
    int32_t speechFont = 0;
    // Choice
    int32_t choiceOpaqueValue = 0;
    bool bClearScreen = false;
    std::vector<ConChoice> choices;
    // Set Flag, Check Flag
    std::vector<ConFlagRef> flagRefs;
    std::string setLabel;
    // Check Object, Transfer Object
    int32_t objectOpaqueValue = 0;
    std::string objectName;
    std::string failLabel;
    int32_t transferCount = 1;
    std::string fromName;
    std::string toName;
    // Move Camera
    int32_t cameraType = 0;
    int32_t cameraPosition = 0;
    int32_t cameraTransition = 0;
    Rotator rotation;
    float heightModifier = 0.0f;
    float centerModifier = 0.0f;
    float distanceMultiplier = 0.0f;
    Vector cameraOffset;
    // Animation, Trade
    std::string eventOwnerName;
    std::string sequence;
    int32_t animFlags = 0;
    int32_t animOpaqueA = 0;
    int32_t animOpaqueB = 0;
    // Jump, Check Persona
    std::string jumpLabel;
    int32_t conID = -1; // -1: the event's own conversation
    // Random Label
    std::vector<std::string> labels;
    bool bCycleEvents = false;
    bool bCycleOnce = false;
    bool bCycleRandom = false;
    // Trigger
    std::string triggerTag;
    // Add Goal
    std::string goalName;
    bool bGoalCompleted = false;
    std::string goalText;
    bool bPrimaryGoal = false;
    // Add Note
    std::string noteText;
    // Add Skill Points
    int32_t pointsToAdd = 0;
    std::string awardMessage;
    // Add Credits
    int32_t creditsToAdd = 0;
    // Check Persona
    int32_t personaType = 0;
    int32_t condition = 0;
    int32_t value = 0;
    // Comment
    std::string commentText;
};

struct ConConversation {
    int32_t opaqueValue = 0;
    int32_t conversationID = 0;
    std::string conName;
    std::string description;
    std::array<uint8_t, 8> opaqueBytesA{};
    std::string opaqueTextA;
    std::array<uint8_t, 8> opaqueBytesB{};
    std::string opaqueTextB;
    std::string conOwnerName;
    bool bDataLinkCon = false;
    std::string opaqueTextC;
    bool bDisplayOnce = false;
    bool bFirstPerson = false;
    bool bNonInteractive = false;
    bool bRandomCamera = false;
    bool bCanBeInterrupted = false;
    bool bCannotBeInterrupted = false;
    bool bInvokeBump = false;
    bool bInvokeFrob = true;
    bool bInvokeSight = false;
    bool bInvokeRadius = false;
    int32_t radiusDistance = 0;
    std::vector<ConFlagRef> flagRefList;
    std::vector<ConEvent> events; // in playing order

    // Edits; events are addressed by index. The inserted copy gets a fresh `eventID`; the position is
    // clamped to the end.
    void insertEvent(size_t position, const ConEvent& event);
    void removeEvent(size_t index);
    // Moves the event at `from` before the event that is at `to` once it is gone; false when nothing moved.
    bool moveEvent(size_t from, size_t to);
    // The first event whose own label matches ignoring ASCII case; -1 for none and for an empty label.
    int32_t findLabel(const std::string& label) const;
    // Renames the label and every reference to it in this conversation; returns how many fields changed.
    size_t renameLabel(const std::string& oldLabel, const std::string& newLabel);
};

struct ConFile {
    int32_t version = 28;
    std::array<uint8_t, 8> opaqueBytesA{};
    std::string opaqueTextA;
    std::array<uint8_t, 8> opaqueBytesB{};
    std::string opaqueTextB;
    std::string audioPackageName;
    std::string notes;
    std::vector<int32_t> missions;
    // Informational: name references carry their own text, and saving works on a copy of the table.
    std::vector<ConNameEntry> names;
    int32_t opaqueValue = 0;
    std::vector<ConConversation> conversations;

    // Appends a conversation with a fresh id holding one End event.
    ConConversation& addConversation(const std::string& name, const std::string& owner);

    // The preview: starts the conversation at that index, or stops the preview when it has no events;
    // a step runs one event and is false when nothing ran.
    void startPreview(size_t conversationIndex, ConPreviewState& state) const;
    bool previewStep(ConPreviewState& state, int32_t choice) const;
};

// Each byte ASCII upper-cased.
std::string toUpperCopy(const std::string& text);

// Replaces a non-empty field that equals `oldText` ignoring ASCII case with `newText`; true when it did.
bool replaceTextIfSame(std::string& field, const std::string& oldText, const std::string& newText);

} // namespace hv::compiler
