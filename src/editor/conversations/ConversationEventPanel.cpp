// The Event tab: the selected event's label and the controls its type's row lists, the choices of a Choice
// event, and the flag tables of conversations, events and choices.
#include "editor/conversations/ConversationEditor.h"
#include "editor/conversations/RowWidgets.h"

#include "conversation/ConAudioPaths.h"
#include "conversation/ConEdits.h"
#include "conversation/ConEventKinds.h"

#include <imgui.h>

#include <iterator>
#include <set>
#include <utility>

namespace hv::editor {

namespace {

// Draws the Event tab afresh each frame with ImGui and writes edits straight into the open file.
// conEventEditor handles the label, then eventRows walks the fields listed for the event's type
// and eventRow picks a control for each. The row and list helpers return true when they changed
// something, and these results are gathered into conModified. The label is the exception to direct
// editing: it waits in conLabelText until its box is left. Lists are edited while they are being
// drawn, so a removal ends that list's loop for the frame.
constexpr const char* skillClassNames[] = {"SkillComputer",     "SkillDemolition",  "SkillEnviro",
                                           "SkillLockpicking",  "SkillMedicine",    "SkillSwimming",
                                           "SkillTech",         "SkillWeaponHeavy", "SkillWeaponLowTech",
                                           "SkillWeaponPistol", "SkillWeaponRifle"};
// Bit `bit` of the flags as a check box; the other bits stay.
bool editBit(const char* label, int32_t& flags, int32_t bit) {
    // The bit is a mask, not a position. With flags 5 and bit 4 the box shows ticked, and clearing
    // it leaves 5 & ~4 = 1.
    bool on = (flags & bit) != 0;
    if (!ImGui::Checkbox(label, &on))
        return false;
    flags = on ? (flags | bit) : (flags & ~bit);
    return true;
}

// The boxes of a list of labels, each with its Remove button, and Add Label under them.
bool editLabelList(const char* label, std::vector<std::string>& labels, const Suggestions& picks) {
    bool changed = false;
    for (size_t i = 0; i < labels.size(); ++i) {
        // The rows share one label, and ImGui tells controls apart by id, so each row needs its
        // index on the id stack.
        ImGui::PushID(static_cast<int>(i));
        // The |= always evaluates its right side, so the row is drawn even when an earlier one has
        // changed. A short-circuiting || would make it vanish for that frame.
        changed |= editStringWithPicks(label, labels[i], picks);
        const bool remove = ImGui::SmallButton("Remove");
        ImGui::PopID();
        // The click is acted on after PopID, so leaving the loop keeps the id stack balanced. The
        // remaining rows have shifted by one and are drawn again next frame.
        if (remove) {
            labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            break;
        }
    }
    if (ImGui::Button("Add Label")) {
        labels.emplace_back();
        changed = true;
    }
    return changed;
}

// The Jump event's target: the last conversation with that id, or "This conversation".
bool editJumpTarget(const compiler::ConFile& file, compiler::ConEvent& event) {
    const char* shown = "This conversation";
    // A negative id, or one that no conversation has, leaves the default text. The shown pointer
    // borrows a name from the file, which stays unchanged for the whole function.
    for (const compiler::ConConversation& c : file.conversations)
        if (event.conID >= 0 && c.conversationID == event.conID)
            shown = c.conName.c_str();
    ImGui::TextUnformatted("Conversation");
    ImGui::SetNextItemWidth(-FLT_MIN);
    bool changed = false;
    // EndCombo belongs inside this branch, since ImGui wants it only when BeginCombo returned
    // true.
    if (ImGui::BeginCombo("##jumpConversation", shown)) {
        for (size_t i = 0; i < file.conversations.size(); ++i) {
            const compiler::ConConversation& c = file.conversations[i];
            // Conversations may have equal names, so the index keeps their entries apart.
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
    // The set both sorts the names and drops repeats, and starting it with the player's name makes
    // that one present even for an empty file.
    std::set<std::string> names{std::string(compiler::conPlayerName)};
    const auto add = [&names](const std::string& name) {
        if (!name.empty())
            names.insert(name);
    };
    for (const compiler::ConNameEntry& entry : file.names)
        names.insert(entry.name);
    for (const compiler::ConConversation& c : file.conversations) {
        add(c.conOwnerName);
        // All five name fields are read whatever the event's type.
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
    // This asks about the control drawn last, so nothing may be drawn between the box and the
    // test. Waiting until the box is left avoids a rename for every keystroke, and the comparison
    // skips an edit that ended where it began.
    if (ImGui::IsItemDeactivatedAfterEdit() && s.conLabelText != event.label) {
        if (event.label.empty())
            event.label = s.conLabelText;
        else
            c.renameLabel(std::string(event.label), s.conLabelText);
        s.conModified = true;
    }
    ImGui::Separator();
    // The event's index goes into the ids, so a control being edited for one event is not taken
    // for the same control of the next one selected.
    ImGui::PushID(s.conSelectedEvent);
    s.conModified |= eventRows(c, event);
    ImGui::PopID();
}

bool ConversationEditor::eventRows(compiler::ConConversation& c, compiler::ConEvent& e) {
    const compiler::ConEventKind* kind = compiler::conEventKind(e);
    // An event whose type has no kind gets no rows and counts as unchanged.
    if (!kind)
        return false;
    bool changed = false;
    // A field without a shown test is always drawn. The test is made just before each row, so an
    // edit in one row can show or hide a later one within the same frame.
    for (const compiler::ConPanelField& field : kind->panel)
        if (!field.shown || field.shown(e))
            changed |= eventRow(c, e, field);
    return changed;
}

bool ConversationEditor::eventRow(compiler::ConConversation& c, compiler::ConEvent& e,
                                  const compiler::ConPanelField& field) {
    using W = compiler::ConPanelWidget;
    const compiler::ConFile& file = state_.conFile;
    const char* label = field.label;
    // Each widget reads the member pointer that fits it, such as text, number or flags. A panel
    // row must therefore fill in the pointer its widget uses, because none is tested for null
    // here.
    switch (field.widget) {
    case W::Text:
        return editString(label, e.*field.text);
    case W::Lines:
        return editMultiline(label, e.*field.text, field.lines);
    case W::Actor:
        // The suggestions are passed as a function, so the names are gathered only if the control
        // calls it.
        return editStringWithPicks(label, e.*field.text, [&file] { return conActorNames(file); });
    case W::Label:
        return editStringWithPicks(label, e.*field.text, [&c] { return conEventLabels(c); });
    case W::Number:
        return editInt(label, e.*field.number);
    case W::Real:
        return editFloat(label, e.*field.real);
    case W::CheckBeside:
        // The box joins the line of the control before it, so such a field belongs directly after
        // another row.
        ImGui::SameLine();
        return ImGui::Checkbox(label, &(e.*field.flag));
    case W::Check:
        return ImGui::Checkbox(label, &(e.*field.flag));
    case W::List:
        return editCombo(label, e.*field.number, field.items.data(),
                         static_cast<int32_t>(field.items.size()));
    case W::Bit:
        return editBit(label, e.*field.number, field.bit);
    case W::Caption:
        ImGui::TextUnformatted(label);
        return false;
    case W::Note:
        ImGui::TextDisabled("%s", label);
        return false;
    case W::SpeechAudio:
        // The path is found by the selected index rather than from the event passed in, so this
        // row is right only while that event is the selected one. conEventEditor keeps to that.
        ImGui::TextDisabled(
            "imports %s",
            compiler::conSpeechAudioPath(c, static_cast<size_t>(state_.conSelectedEvent)).c_str());
        return false;
    case W::Flags:
        return conFlagsEditor(label, e.*field.flags);
    case W::Choices:
        return conChoiceEditor(c, e);
    case W::JumpTarget:
        return editJumpTarget(file, e);
    case W::LabelList:
        return editLabelList(label, e.*field.labels, [&c] { return conEventLabels(c); });
    case W::Rotation:
        return editRow(label, [&] {
            Rotator& r = e.*field.rotator;
            // InputInt3 edits an array of three ints, so the angles are copied out and written
            // back only after a change.
            int values[3] = {r.pitch, r.yaw, r.roll};
            if (!ImGui::InputInt3("##value", values))
                return false;
            r.pitch = values[0];
            r.yaw = values[1];
            r.roll = values[2];
            return true;
        });
    case W::Offset:
        // The address of x is taken as the start of three floats, which relies on the vector's
        // components lying next to each other.
        return editRow(label, [&] { return ImGui::InputFloat3("##value", &(e.*field.vector).x, "%.3f"); });
    }
    return false;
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
        // A choice starts unfolded, and after that the user's own folding is kept.
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
        // The fixed "choice" is the node's id and the rest only its caption, so typing in the
        // choice's text does not make it a different node. Captions count from 1: index 0 shows as
        // "Choice 1".
        const bool open = ImGui::TreeNode("choice", "Choice %zu: %s", i + 1, choice.choiceText.c_str());
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70);
        // The three clicks are only noted here and acted on after PopID. Moving or erasing at once
        // would leave the choice reference below pointing at another choice while its controls are
        // still drawn.
        const bool up = ImGui::SmallButton("^");
        ImGui::SameLine();
        const bool down = ImGui::SmallButton("v");
        ImGui::SameLine();
        const bool remove = ImGui::SmallButton("x");
        // The buttons are drawn for a folded choice as well, but the fields and the matching
        // TreePop belong to an open node only.
        if (open) {
            changed |= editMultiline("Text", choice.choiceText, 2);
            changed |= editStringWithPicks("Jump to label", choice.choiceLabel, labels);
            changed |= ImGui::Checkbox("Display as speech", &choice.bDisplayAsSpeech);
            changed |= ImGui::Checkbox("Requires skill", &choice.bRequiresSkill);
            // Clearing the box hides the skill fields without resetting them, so ticking it again
            // brings back the old values.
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
        // The function returns straight after the erase, so the later choices and the Add Choice
        // button are next drawn in the following frame.
        if (remove) {
            e.choices.erase(e.choices.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        // The first choice cannot go up nor the last one down. Writing i + 1 < size avoids
        // subtracting from an unsigned size.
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
    // The table and its button have fixed names, so the identifier keeps apart flag lists that are
    // drawn in the same window.
    ImGui::PushID(identifier);
    bool changed = false;
    const ImGuiTableFlags tableFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV;
    // BeginTable may return false, for instance when the table is scrolled out of view, and
    // EndTable is then not allowed. Add Flag stands outside, so it does not depend on this.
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
            // Text after ## serves as an id and is not displayed; the column headers name the
            // fields instead.
            changed |= inputString("##name", flag.flagName);
            ImGui::TableNextColumn();
            changed |= ImGui::Checkbox("##value", &flag.value);
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Steps of 0 leave out the plus and minus buttons, which keeps the narrow column for
            // the number.
            changed |= ImGui::InputInt("##expires", &flag.expiration, 0, 0);
            ImGui::TableNextColumn();
            const bool remove = ImGui::SmallButton("x");
            ImGui::PopID();
            // Erasing invalidates the flag reference, so the loop ends here. EndTable still runs
            // after the break, and the other rows return next frame.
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
