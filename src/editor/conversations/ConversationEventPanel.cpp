// The Event tab: the selected event's label and the rows of its type, the choices of a Choice event, and
// the flag tables of conversations, events and choices.
#include "editor/conversations/ConversationEditor.h"
#include "editor/conversations/RowWidgets.h"

#include "conversation/ConAudioPaths.h"
#include "conversation/ConEdits.h"
#include "conversation/ConSummary.h"

#include <imgui.h>

#include <array>
#include <iterator>
#include <set>
#include <utility>

namespace hv::editor {

namespace {

using compiler::ConEventType;

constexpr const char* skillClassNames[] = {"SkillComputer",     "SkillDemolition",  "SkillEnviro",
                                           "SkillLockpicking",  "SkillMedicine",    "SkillSwimming",
                                           "SkillTech",         "SkillWeaponHeavy", "SkillWeaponLowTech",
                                           "SkillWeaponPistol", "SkillWeaponRifle"};
constexpr const char* fonts[] = {"Normal", "Computer"};
constexpr const char* cameraTransitions[] = {"Jump", "Spline"};

template <size_t N> bool editList(const char* label, int32_t& value, const char* const (&items)[N]) {
    return editCombo(label, value, items, static_cast<int32_t>(N));
}
template <size_t N>
bool editList(const char* label, int32_t& value, const std::array<const char*, N>& items) {
    return editCombo(label, value, items.data(), static_cast<int32_t>(N));
}

// Bit `bit` of the flags as a check box; the other bits stay.
bool editBit(const char* label, int32_t& flags, int32_t bit) {
    bool on = (flags & bit) != 0;
    if (!ImGui::Checkbox(label, &on))
        return false;
    flags = on ? (flags | bit) : (flags & ~bit);
    return true;
}

// The Jump event's target: the last conversation with that id, or "This conversation".
bool editJumpTarget(const compiler::ConFile& file, compiler::ConEvent& event) {
    const char* shown = "This conversation";
    for (const compiler::ConConversation& c : file.conversations)
        if (event.conID >= 0 && c.conversationID == event.conID)
            shown = c.conName.c_str();
    ImGui::TextUnformatted("Conversation");
    ImGui::SetNextItemWidth(-FLT_MIN);
    bool changed = false;
    if (ImGui::BeginCombo("##jumpConversation", shown)) {
        for (size_t i = 0; i < file.conversations.size(); ++i) {
            const compiler::ConConversation& c = file.conversations[i];
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(c.conName.c_str(), c.conversationID == event.conID)) {
                event.conID = c.conversationID;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

} // namespace

std::vector<std::string> conActorNames(const compiler::ConFile& file) {
    std::set<std::string> names{std::string(compiler::conPlayerName)};
    const auto add = [&names](const std::string& name) {
        if (!name.empty())
            names.insert(name);
    };
    for (const compiler::ConNameEntry& entry : file.names)
        names.insert(entry.name);
    for (const compiler::ConConversation& c : file.conversations) {
        add(c.conOwnerName);
        for (const compiler::ConEvent& e : c.events) {
            add(e.speakerName);
            add(e.speakingToName);
            add(e.fromName);
            add(e.toName);
            add(e.eventOwnerName);
        }
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> conEventLabels(const compiler::ConConversation& conversation) {
    std::vector<std::string> labels;
    for (const compiler::ConEvent& event : conversation.events)
        if (!event.label.empty())
            labels.push_back(event.label);
    return labels;
}

void ConversationEditor::conEventEditor(compiler::ConConversation& c) {
    ConEditorState& s = state_;
    compiler::ConEvent* selected = selectedEvent();
    if (!selected) {
        ImGui::TextDisabled("Select an event");
        return;
    }
    compiler::ConEvent& event = *selected;
    ImGui::Text("%s event %d", compiler::conEventTypeName(event.eventType), s.conSelectedEvent);

    // A half-typed label lives in the box until the box is left.
    if (s.conLabelEvent != s.conSelectedEvent) {
        s.conLabelText = event.label;
        s.conLabelEvent = s.conSelectedEvent;
    }
    ImGui::TextUnformatted("Label");
    ImGui::SetNextItemWidth(-FLT_MIN);
    inputString("##label", s.conLabelText);
    if (ImGui::IsItemDeactivatedAfterEdit() && s.conLabelText != event.label) {
        if (event.label.empty())
            event.label = s.conLabelText;
        else
            c.renameLabel(std::string(event.label), s.conLabelText);
        s.conModified = true;
    }
    ImGui::Separator();
    ImGui::PushID(s.conSelectedEvent);
    s.conModified |= eventRows(c, event);
    ImGui::PopID();
}

bool ConversationEditor::eventRows(compiler::ConConversation& c, compiler::ConEvent& e) {
    const compiler::ConFile& file = state_.conFile;
    const Suggestions actors = [&file] { return conActorNames(file); };
    const Suggestions labels = [&c] { return conEventLabels(c); };
    const size_t index = static_cast<size_t>(state_.conSelectedEvent);
    bool changed = false;
    switch (static_cast<ConEventType>(e.eventType)) {
    case ConEventType::Speech:
        changed |= editStringWithPicks("Speaker", e.speakerName, actors);
        changed |= editStringWithPicks("Speaking to", e.speakingToName, actors);
        changed |= editMultiline("Speech", e.speech, 5);
        changed |= editString("Audio", e.audioFile);
        ImGui::TextDisabled("imports %s", compiler::conSpeechAudioPath(c, index).c_str());
        changed |= ImGui::Checkbox("Continued", &e.bContinued);
        ImGui::SameLine();
        changed |= ImGui::Checkbox("Bold", &e.bBold);
        changed |= editList("Font", e.speechFont, fonts);
        break;
    case ConEventType::Choice:
        changed |= conChoiceEditor(c, e);
        break;
    case ConEventType::SetFlag:
        changed |= conFlagsEditor("set", e.flagRefs);
        break;
    case ConEventType::CheckFlag:
        ImGui::TextUnformatted("When all flags match");
        changed |= conFlagsEditor("check", e.flagRefs);
        changed |= editStringWithPicks("Jump to label", e.setLabel, labels);
        break;
    case ConEventType::CheckObject:
        changed |= editString("Object class", e.objectName);
        changed |= editStringWithPicks("Label if missing", e.failLabel, labels);
        break;
    case ConEventType::TransferObject:
        changed |= editString("Object class", e.objectName);
        changed |= editInt("Count", e.transferCount);
        changed |= editStringWithPicks("From", e.fromName, actors);
        changed |= editStringWithPicks("To", e.toName, actors);
        changed |= editStringWithPicks("Label if it fails", e.failLabel, labels);
        break;
    case ConEventType::MoveCamera:
        changed |= editList("Camera", e.cameraType, compiler::conCameraTypeNames);
        changed |= editList("Position", e.cameraPosition, compiler::conCameraPositionNames);
        changed |= editList("Transition", e.cameraTransition, cameraTransitions);
        if (e.cameraType == 1) {
            changed |= editRow("Rotation", [&] {
                int values[3] = {e.rotation.pitch, e.rotation.yaw, e.rotation.roll};
                if (!ImGui::InputInt3("##value", values))
                    return false;
                e.rotation.pitch = values[0];
                e.rotation.yaw = values[1];
                e.rotation.roll = values[2];
                return true;
            });
            changed |= editFloat("Height modifier", e.heightModifier);
            changed |= editFloat("Center modifier", e.centerModifier);
            changed |= editFloat("Distance multiplier", e.distanceMultiplier);
        } else if (e.cameraType == 2) {
            changed |=
                editRow("Offset", [&] { return ImGui::InputFloat3("##value", &e.cameraOffset.x, "%.3f"); });
        }
        break;
    case ConEventType::Animation:
        changed |= editStringWithPicks("Actor", e.eventOwnerName, actors);
        changed |= editString("Sequence", e.sequence);
        changed |= editBit("Wait to finish", e.animFlags, 1);
        changed |= editBit("Loop", e.animFlags, 2);
        break;
    case ConEventType::Trade:
        changed |= editStringWithPicks("Trader", e.eventOwnerName, actors);
        break;
    case ConEventType::Jump:
        changed |= editJumpTarget(file, e);
        changed |= editStringWithPicks("Jump to label", e.jumpLabel, labels);
        break;
    case ConEventType::RandomLabel:
        for (size_t i = 0; i < e.labels.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            changed |= editStringWithPicks("Label", e.labels[i], labels);
            const bool remove = ImGui::SmallButton("Remove");
            ImGui::PopID();
            if (remove) {
                e.labels.erase(e.labels.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
        if (ImGui::Button("Add Label")) {
            e.labels.emplace_back();
            changed = true;
        }
        changed |= ImGui::Checkbox("Cycle", &e.bCycleEvents);
        ImGui::SameLine();
        changed |= ImGui::Checkbox("Once", &e.bCycleOnce);
        ImGui::SameLine();
        changed |= ImGui::Checkbox("Random", &e.bCycleRandom);
        break;
    case ConEventType::Trigger:
        changed |= editString("Event tag", e.triggerTag);
        break;
    case ConEventType::AddGoal:
        changed |= editString("Goal name", e.goalName);
        changed |= ImGui::Checkbox("Completed", &e.bGoalCompleted);
        if (!e.bGoalCompleted) {
            changed |= ImGui::Checkbox("Primary goal", &e.bPrimaryGoal);
            changed |= editMultiline("Goal text", e.goalText, 4);
        }
        break;
    case ConEventType::AddNote:
        changed |= editMultiline("Note", e.noteText, 6);
        break;
    case ConEventType::AddSkillPoints:
        changed |= editInt("Points", e.pointsToAdd);
        changed |= editString("Award message", e.awardMessage);
        break;
    case ConEventType::AddCredits:
        changed |= editInt("Credits", e.creditsToAdd);
        break;
    case ConEventType::CheckPersona:
        changed |= editList("Value", e.personaType, compiler::conPersonaNames);
        changed |= editList("Condition", e.condition, compiler::conConditionTexts);
        changed |= editInt("Compare to", e.value);
        changed |= editStringWithPicks("Jump to label", e.jumpLabel, labels);
        break;
    case ConEventType::Comment:
        changed |= editMultiline("Comment", e.commentText, 8);
        break;
    case ConEventType::End:
        ImGui::TextDisabled("Ends the conversation");
        break;
    }
    return changed;
}

bool ConversationEditor::conChoiceEditor(compiler::ConConversation& c, compiler::ConEvent& e) {
    bool changed = ImGui::Checkbox("Clear screen", &e.bClearScreen);
    const Suggestions labels = [&c] { return conEventLabels(c); };
    const Suggestions skills = [] {
        return std::vector<std::string>(std::begin(skillClassNames), std::end(skillClassNames));
    };
    for (size_t i = 0; i < e.choices.size(); ++i) {
        compiler::ConChoice& choice = e.choices[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
        const bool open = ImGui::TreeNode("choice", "Choice %zu: %s", i + 1, choice.choiceText.c_str());
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70);
        const bool up = ImGui::SmallButton("^");
        ImGui::SameLine();
        const bool down = ImGui::SmallButton("v");
        ImGui::SameLine();
        const bool remove = ImGui::SmallButton("x");
        if (open) {
            changed |= editMultiline("Text", choice.choiceText, 2);
            changed |= editStringWithPicks("Jump to label", choice.choiceLabel, labels);
            changed |= ImGui::Checkbox("Display as speech", &choice.bDisplayAsSpeech);
            changed |= ImGui::Checkbox("Requires skill", &choice.bRequiresSkill);
            if (choice.bRequiresSkill) {
                changed |= editStringWithPicks("Skill", choice.skillNeeded, skills);
                changed |= editInt("Skill level", choice.skillLevelNeeded);
            }
            changed |= editString("Audio", choice.audioFile);
            ImGui::TextDisabled(
                "imports %s",
                compiler::conChoiceAudioPath(c, static_cast<size_t>(state_.conSelectedEvent), i).c_str());
            ImGui::TextUnformatted("Show only if");
            changed |= conFlagsEditor("flags", choice.flagRefs);
            ImGui::TreePop();
        }
        ImGui::PopID();
        if (remove) {
            e.choices.erase(e.choices.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (up && i > 0) {
            std::swap(e.choices[i], e.choices[i - 1]);
            changed = true;
        } else if (down && i + 1 < e.choices.size()) {
            std::swap(e.choices[i], e.choices[i + 1]);
            changed = true;
        }
    }
    if (ImGui::Button("Add Choice")) {
        compiler::ConChoice choice;
        choice.choiceText = "New choice";
        choice.bDisplayAsSpeech = true;
        e.choices.push_back(choice);
        changed = true;
    }
    return changed;
}

bool ConversationEditor::conFlagsEditor(const char* identifier, std::vector<compiler::ConFlagRef>& flags) {
    ImGui::PushID(identifier);
    bool changed = false;
    const ImGuiTableFlags tableFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV;
    if (ImGui::BeginTable("flags", 4, tableFlags)) {
        ImGui::TableSetupColumn("Flag", ImGuiTableColumnFlags_WidthStretch, 3.0f);
        ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthFixed, 40);
        ImGui::TableSetupColumn("Expires", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 20);
        ImGui::TableHeadersRow();
        for (size_t i = 0; i < flags.size(); ++i) {
            compiler::ConFlagRef& flag = flags[i];
            ImGui::PushID(static_cast<int>(i));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            changed |= inputString("##name", flag.flagName);
            ImGui::TableNextColumn();
            changed |= ImGui::Checkbox("##value", &flag.value);
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            changed |= ImGui::InputInt("##expires", &flag.expiration, 0, 0);
            ImGui::TableNextColumn();
            const bool remove = ImGui::SmallButton("x");
            ImGui::PopID();
            if (remove) {
                flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
        ImGui::EndTable();
    }
    if (ImGui::SmallButton("Add Flag")) {
        compiler::ConFlagRef flag;
        flag.flagName = "NewFlag";
        flag.value = true;
        flag.expiration = 0;
        flags.push_back(flag);
        changed = true;
    }
    ImGui::PopID();
    return changed;
}

} // namespace hv::editor
