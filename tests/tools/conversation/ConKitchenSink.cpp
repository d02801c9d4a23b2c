/*
 * Builds, purely in memory, a conversation file model that exercises many event types and field
 * shapes at once. kitchenSinkModel joins the file's own data with two conversations: gateTalk,
 * which runs through the event types, and the short diveRizo. Their events start out in the event
 * helper, which speech and camera extend with fields derived from their arguments. Within each
 * conversation the ids count up from 0 in order, so an event inserted in the middle means
 * renumbering those after it.
 */
#include "ConKitchenSink.h"

#include <utility>

namespace hv::compiler::test {

namespace {

// The opaque value follows from the id, 1003 for event 3, so a value that lands in the wrong event
// can be recognised.
ConEvent event(int32_t id, ConEventType type, std::string label = {}) {
    ConEvent e;
    e.opaqueValue = 1000 + id;
    e.eventID = id;
    e.eventType = static_cast<int32_t>(type);
    e.label = std::move(label);
    return e;
}

// The flags and the font vary with the id so that neighbouring lines differ: id 0 is continued and
// bold with font 0, id 1 is neither with font 1, and id 2 is continued but not bold with font 0.
ConEvent speech(int32_t id, std::string speaker, std::string to, std::string line) {
    ConEvent e = event(id, ConEventType::Speech);
    e.speakerName = std::move(speaker);
    e.speakingToName = std::move(to);
    e.speech = std::move(line);
    e.audioFile = "Audio\\" + std::to_string(id);
    e.bContinued = id % 2 == 0;
    e.bBold = id % 3 == 0;
    e.speechFont = id % 2;
    return e;
}

// Type 1 adds a rotation and modifiers, type 2 an offset, and other types carry only the three
// common fields. The position falls as the type rises: type 0 gives 14, type 7 gives 7.
ConEvent camera(int32_t id, int32_t type) {
    ConEvent e = event(id, ConEventType::MoveCamera);
    e.cameraType = type;
    e.cameraPosition = 14 - type;
    e.cameraTransition = type % 2;
    if (type == 1) {
        // No 16-bit field, signed or unsigned, can hold both -16384 and 65535, so narrowing a
        // rotation would show.
        e.rotation = {-16384, 65535, 7};
        e.heightModifier = 0.25f;
        e.centerModifier = -1.5f;
        e.distanceMultiplier = 3.0e7f;
    } else if (type == 2) {
        e.cameraOffset = {1.0f, -2.5f, 1.0e-3f};
    }
    return e;
}

ConConversation gateTalk() {
    ConConversation c;
    c.opaqueValue = -9;
    c.conversationID = 4;
    c.conName = "GateTalk";
    c.description = "At the gate";
    c.opaqueBytesA = {1, 2, 3, 4, 5, 6, 7, 8};
    c.opaqueTextA = "ta";
    // Zeros, 0x1A and bytes above 0x7F would suffer if these were handled as text or as signed
    // characters.
    c.opaqueBytesB = {0xFF, 0, 0x80, 0x7F, 0x1A, 0, 0, 9};
    c.opaqueTextB = "tb";
    c.conOwnerName = "Guard";
    c.opaqueTextC = "tc";
    c.bDisplayOnce = true;
    c.bNonInteractive = true;
    // Both are set although they sound like opposites: they are separate fields, and version 26
    // files lack the second.
    c.bCanBeInterrupted = true;
    c.bCannotBeInterrupted = true;
    c.bInvokeFrob = false;
    c.bInvokeSight = true;
    c.bInvokeRadius = true;
    c.radiusDistance = 320;
    c.flagRefList = {{.opaqueValue = 3, .flagName = "MetGuard", .value = false, .expiration = 0},
                     {.opaqueValue = -1, .flagName = "Night", .value = true, .expiration = 86400}};

    std::vector<ConEvent>& events = c.events;
    events.push_back(speech(0, "Guard", "RKHollis", "Halt."));
    events.push_back(speech(1, "RKHollis", "Guard", "Let me through."));
    events.push_back(speech(2, "", "", "(silence)"));

    ConEvent choice = event(3, ConEventType::Choice, "Ask");
    choice.choiceOpaqueValue = 55;
    choice.bClearScreen = true;
    ConChoice plain;
    plain.opaqueValue = 8;
    plain.choiceText = "Please?";
    plain.choiceLabel = "Polite";
    plain.audioFile = "c1";
    plain.flagRefs = {{.opaqueValue = 0, .flagName = "Asked", .value = false, .expiration = 2}};
    // Has no sound and no flags where the choice before it has one of each, so a filled and an
    // empty list follow one another.
    ConChoice skilled;
    skilled.choiceText = "I know the code.";
    skilled.bDisplayAsSpeech = false;
    skilled.bRequiresSkill = true;
    skilled.skillID = 3;
    skilled.skillNeeded = "SkillComputer";
    skilled.skillLevelNeeded = 2;
    skilled.choiceLabel = "Code";
    choice.choices = {plain, skilled};
    events.push_back(choice);

    ConEvent set = event(4, ConEventType::SetFlag, "Polite");
    set.flagRefs = {{.opaqueValue = 1, .flagName = "WasPolite", .value = true, .expiration = 0}};
    events.push_back(set);
    ConEvent check = event(5, ConEventType::CheckFlag);
    check.flagRefs = {{.opaqueValue = 0, .flagName = "Night", .value = false, .expiration = 0},
                      {.opaqueValue = 2, .flagName = "WasPolite", .value = true, .expiration = 0}};
    check.setLabel = "Code";
    events.push_back(check);
    ConEvent object = event(6, ConEventType::CheckObject);
    object.objectOpaqueValue = 12;
    object.objectName = "Halvan.Keycard";
    object.failLabel = "NoCard";
    events.push_back(object);
    ConEvent transfer = event(7, ConEventType::TransferObject, "Code");
    transfer.objectOpaqueValue = 13;
    transfer.objectName = "Halvan.Credits";
    transfer.transferCount = 5;
    transfer.fromName = "Guard";
    transfer.toName = "RKHollis";
    transfer.failLabel = "Full";
    events.push_back(transfer);
    // Camera types 0 to 3 become events 8 to 11, with positions 14 down to 11.
    for (int32_t type = 0; type < 4; ++type)
        events.push_back(camera(8 + type, type));
    events.push_back(camera(12, 7)); // a camera type without further fields
    ConEvent animation = event(13, ConEventType::Animation);
    animation.eventOwnerName = "Paul";
    animation.sequence = "Salute";
    animation.animFlags = 0x7;
    animation.animOpaqueA = -4;
    animation.animOpaqueB = 99;
    events.push_back(animation);
    ConEvent trade = event(14, ConEventType::Trade);
    trade.eventOwnerName = "Merchant";
    events.push_back(trade);
    ConEvent jump = event(15, ConEventType::Jump, "NoCard");
    jump.jumpLabel = "Intro";
    // This is diveRizo's conversationID, so the jump leads out of the conversation.
    jump.conID = 9;
    events.push_back(jump);
    ConEvent random = event(16, ConEventType::RandomLabel, "Full");
    random.labels = {"Intro", "Polite", ""};
    random.bCycleEvents = true;
    random.bCycleRandom = true;
    events.push_back(random);
    ConEvent trigger = event(17, ConEventType::Trigger);
    trigger.triggerTag = "GateDoor";
    events.push_back(trigger);
    ConEvent open = event(18, ConEventType::AddGoal);
    open.goalName = "PassGate";
    open.goalText = "Get past the guard.";
    open.bPrimaryGoal = true;
    events.push_back(open);
    ConEvent done = event(19, ConEventType::AddGoal);
    done.goalName = "PassGate";
    done.bGoalCompleted = true;
    done.goalText = "not stored"; // a completed goal stores neither
    // Set together with the text so that storing either by mistake would be noticed. A comparison
    // with a model read back has to allow for both fields.
    done.bPrimaryGoal = true;
    events.push_back(done);
    ConEvent note = event(20, ConEventType::AddNote);
    note.noteText = "Code: 0451";
    events.push_back(note);
    ConEvent points = event(21, ConEventType::AddSkillPoints);
    points.pointsToAdd = 150;
    points.awardMessage = "Gate passed";
    events.push_back(points);
    ConEvent credits = event(22, ConEventType::AddCredits);
    // Negative, so the amount has to be kept as a signed number.
    credits.creditsToAdd = -20;
    events.push_back(credits);
    ConEvent persona = event(23, ConEventType::CheckPersona);
    persona.personaType = 2;
    persona.condition = 4;
    persona.value = 1000;
    persona.jumpLabel = "Rich";
    events.push_back(persona);
    ConEvent comment = event(24, ConEventType::Comment);
    // In UTF-8 the euro sign takes three bytes and the accented e two, but each is a single unit
    // in the two-byte form that comments are stored in.
    comment.commentText = "Costs \xE2\x82\xAC 5, caf\xC3\xA9";
    events.push_back(comment);
    ConEvent latin = event(25, ConEventType::Comment);
    // A lone E9 is an accented e in Latin-1 but not valid UTF-8, so this text cannot be decoded
    // the way the previous one is.
    latin.commentText = "caf\xE9";
    events.push_back(latin);
    events.push_back(event(26, ConEventType::End, "Rich"));
    return c;
}

// Leaves owner, description and the opaque fields at their defaults, so anything carried over from
// the conversation before it would show. The flags it sets are ones that gateTalk does not touch.
ConConversation diveRizo() {
    ConConversation c;
    c.conversationID = 9;
    c.conName = "Signal";
    c.bDataLinkCon = true;
    c.bFirstPerson = true;
    c.bRandomCamera = true;
    c.bInvokeBump = true;
    c.events.push_back(speech(0, "Operator", "RKHollis", "Can you hear me?"));
    c.events.push_back(event(1, ConEventType::End));
    return c;
}

} // namespace

// The version is only recorded; the content is the same for each value. Fields that an older
// format lacks, such as transferCount in 26, are set regardless and will not come back from a
// written file.
ConFile kitchenSinkModel(int32_t version) {
    ConFile file;
    file.version = version;
    file.opaqueBytesA = {0xDE, 0xAD, 0xBE, 0xEF, 0, 1, 2, 3};
    file.opaqueTextA = "A";
    file.opaqueBytesB = {9, 8, 7, 6, 5, 4, 3, 2};
    file.opaqueTextB = "B";
    file.audioPackageName = "Mission01";
    // The line break is two bytes and has to survive as such.
    file.notes = "first line\r\nsecond line";
    file.missions = {1, 2, -7};
    file.names = {{.id = 2, .name = "Guard"}, {.id = -1, .name = "Retired"}, {.id = 7, .name = "Nobody"}};
    // Four different bytes, so a wrong byte order cannot go unnoticed.
    file.opaqueValue = 0x12345678;
    file.conversations = {gateTalk(), diveRizo()};
    return file;
}

} // namespace hv::compiler::test
