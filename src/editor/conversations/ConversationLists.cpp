// The left and middle columns: the conversation list with the file's settings, the selected
// conversation's properties and its event list.
#include "editor/conversations/ConversationEditor.h"
#include "editor/conversations/RowWidgets.h"

#include "conversation/ConAudioPaths.h"
#include "conversation/ConEdits.h"
#include "conversation/ConSummary.h"

#include <imgui.h>

#include <algorithm>
#include <sstream>

namespace hv::editor {

namespace {

// The preview's current event row.
constexpr ImU32 previewRowTint = IM_COL32(70, 110, 60, 160);
// The most bytes of an event's summary that one row of the event list draws.
constexpr size_t summaryBytes = 160;

// The words come out in table order, whatever order the flags were set in: bInvokeFrob with
// bDisplayOnce gives "Once Frob". The random camera and the two interruption flags have check
// boxes in the properties panel but no word here.
std::string conversationFlagWords(const compiler::ConConversation& c) {
    const std::pair<bool, const char*> words[] = {
        {c.bDataLinkCon, "DiveRizo"},  {c.bDisplayOnce, "Once"},    {c.bFirstPerson, "1st"},
        {c.bNonInteractive, "NonInt"}, {c.bInvokeFrob, "Frob"},     {c.bInvokeBump, "Bump"},
        {c.bInvokeSight, "Sight"},     {c.bInvokeRadius, "Radius"},
    };
    std::string text;
    for (const auto& [set, word] : words)
        if (set)
            text += (text.empty() ? "" : " ") + std::string(word);
    return text;
}

// Writes the numbers with single spaces between them, so {1, 2, 5} gives "1 2 5", a form that
// conMissionsFromText() reads back to the same list. An empty list gives an empty text.
std::string missionsText(const std::vector<int32_t>& missions) {
    std::string text;
    for (const int32_t mission : missions)
        text += (text.empty() ? "" : " ") + std::to_string(mission);
    return text;
}

// Fits conEventTypeItem() to the getter signature that ImGui::Combo() takes; the user data pointer
// is not needed.
const char* eventTypeItem(void*, int index) {
    return conEventTypeItem(index);
}

} // namespace

std::vector<int32_t> conMissionsFromText(const std::string& text) {
    std::vector<int32_t> missions;
    std::istringstream in(text);
    int32_t mission = 0;
    // Reading ends at the first word that is not a number or does not fit: "1 2 x 4" gives 1 and
    // 2, and "1,2" gives just 1. Duplicates and order are kept, and an empty text gives an empty
    // list.
    while (in >> mission)
        missions.push_back(mission);
    return missions;
}

void ConversationEditor::conConversationList() {
    ConEditorState& s = state_;
    std::vector<compiler::ConConversation>& conversations = s.conFile.conversations;
    if (ImGui::Button("Add")) {
        // The number is the count before the addition, so a file with three conversations gets
        // NewConversation3.
        s.conFile.addConversation("NewConversation" + std::to_string(conversations.size()),
                                  std::string(compiler::conPlayerName));
        selectConversation(static_cast<int32_t>(conversations.size()) - 1, -1);
        s.conModified = true;
    }
    // Fetched after the Add button has run, because growing the vector can move its elements and
    // leave an earlier pointer dangling. It also lets the buttons below act on the selection Add
    // has just made.
    const compiler::ConConversation* selected = selectedConversation();
    ImGui::BeginDisabled(!selected);
    ImGui::SameLine();
    if (ImGui::Button("Duplicate") && selected) {
        // Copied before addConversation() is called: that call can reallocate the vector, after
        // which selected must not be read.
        compiler::ConConversation copy = *selected;
        // A fresh id as a new conversation gets one.
        copy.conversationID = s.conFile.addConversation("", "").conversationID;
        copy.conName += "Copy";
        // Overwrites the blank conversation that addConversation() appended above to obtain the
        // id, so the file grows by one and not by two.
        conversations.back() = std::move(copy);
        selectConversation(static_cast<int32_t>(conversations.size()) - 1, -1);
        s.conModified = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete") && selected) {
        conversations.erase(conversations.begin() + s.conSelectedConversation);
        // The selection stays at the same index, which now holds the next conversation, or falls
        // back to the new last one. Deleting index 2 of three selects 1; deleting the sole
        // conversation gives -1, no selection.
        selectConversation(
            std::min(s.conSelectedConversation, static_cast<int32_t>(conversations.size()) - 1), -1);
        s.conModified = true;
    }
    ImGui::EndDisabled();

    const ImGuiTableFlags tableFlags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                       ImGuiTableFlags_Resizable | ImGuiTableFlags_BordersOuter;
    // A scrolling table needs a height of its own; 62 percent of what remains leaves room for the
    // File section below.
    if (ImGui::BeginTable("conversations", 3, tableFlags,
                          ImVec2(0, ImGui::GetContentRegionAvail().y * 0.62f))) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Owner", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch, 1.4f);
        ImGui::TableSetupColumn("Flags", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (size_t i = 0; i < conversations.size(); ++i) {
            const compiler::ConConversation& c = conversations[i];
            // Owners may repeat or all show as "-", so the row index keeps the widget identifiers
            // apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            const int32_t index = static_cast<int32_t>(i);
            if (ImGui::Selectable(c.conOwnerName.empty() ? "-" : c.conOwnerName.c_str(),
                                  index == s.conSelectedConversation, ImGuiSelectableFlags_SpanAllColumns))
                selectConversation(index, -1);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(c.conName.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(conversationFlagWords(c).c_str());
            ImGui::PopID();
        }
        ImGui::EndTable();
    }

    if (ImGui::CollapsingHeader("File", ImGuiTreeNodeFlags_DefaultOpen)) {
        bool changed = editString("Audio package", s.conFile.audioPackageName);
        // The box edits a temporary text built afresh from the list in each frame; the list itself
        // changes when the user edits that text.
        std::string missions = missionsText(s.conFile.missions);
        if (editString("Missions", missions)) {
            s.conFile.missions = conMissionsFromText(missions);
            changed = true;
        }
        changed |= editMultiline("Notes", s.conFile.notes, 2);
        // Or-ed in, so a frame without an edit does not clear a mark set earlier.
        s.conModified |= changed;
    }
}

// Edits the conversation in place, so there is no apply step: each control writes straight into c,
// and any change marks the file as modified.
void ConversationEditor::conPropertiesPanel(compiler::ConConversation& c) {
    ConEditorState& s = state_;
    if (!ImGui::CollapsingHeader("Conversation", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    bool changed = false;
    if (ImGui::BeginTable("names", 2)) {
        ImGui::TableNextColumn();
        // The |= form calls the control even when changed is already true. A short-circuiting ||
        // would leave out the remaining controls for a frame after an edit.
        changed |= editString("Name", c.conName);
        ImGui::TableNextColumn();
        changed |= editStringWithPicks("Owner", c.conOwnerName, [&] { return conActorNames(s.conFile); });
        ImGui::EndTable();
    }
    changed |= editString("Description", c.description);
    // Each label is paired with the address of its flag, so the check box writes directly into c.
    // The addresses are used within this call alone.
    const std::pair<const char*, bool*> checks[] = {
        {"DiveRizo", &c.bDataLinkCon},
        {"Display once", &c.bDisplayOnce},
        {"First person", &c.bFirstPerson},
        {"Non-interactive", &c.bNonInteractive},
        {"Random camera", &c.bRandomCamera},
        {"Can be interrupted", &c.bCanBeInterrupted},
        {"Cannot be interrupted", &c.bCannotBeInterrupted},
        {"Invoke on frob", &c.bInvokeFrob},
        {"Invoke on bump", &c.bInvokeBump},
        {"Invoke on sight", &c.bInvokeSight},
        {"Invoke in radius", &c.bInvokeRadius},
    };
    if (ImGui::BeginTable("conversationFlags", 3)) {
        for (const auto& [label, value] : checks) {
            ImGui::TableNextColumn();
            changed |= ImGui::Checkbox(label, value);
        }
        ImGui::EndTable();
    }
    // Tested after the check boxes are drawn, so the field appears in the same frame in which the
    // flag is ticked. Clearing the flag hides the radius but keeps its value.
    if (c.bInvokeRadius)
        changed |= editInt("Radius", c.radiusDistance);
    ImGui::TextUnformatted("Required flags");
    changed |= conFlagsEditor("required", c.flagRefList);
    s.conModified |= changed;
}

// c must be the selected conversation, because conSelectedEvent is used as an index into c.events.
void ConversationEditor::conEventList(compiler::ConConversation& c) {
    ConEditorState& s = state_;
    ImGui::SetNextItemWidth(160);
    ImGui::Combo("##newEventType", &s.conNewEventType, eventTypeItem, nullptr, compiler::conEventTypeCount);
    ImGui::SameLine();
    if (ImGui::Button("Add Event"))
        addConversationEvent(s.conNewEventType);

    const bool selected = selectedEvent() != nullptr;
    // Without an event the index may be -1, which would wrap to a huge size_t. The clamp to 0
    // avoids that, and e is used further down only where selected is true.
    const size_t e = static_cast<size_t>(std::max(s.conSelectedEvent, 0));
    ImGui::BeginDisabled(!selected);
    if (ImGui::Button("Duplicate") && selected) {
        compiler::ConEvent copy = c.events[e];
        // A copy never repeats a label.
        copy.label.clear();
        // The copy goes right after its source and becomes the selection: duplicating event 4 puts
        // the copy at 5 and selects 5.
        c.insertEvent(e + 1, copy);
        s.conSelectedEvent = static_cast<int32_t>(e + 1);
        // conLabelEvent is reset wherever this method changes the selected event, as it is after a
        // delete, a move or a click on a row.
        s.conLabelEvent = -1;
        s.conModified = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete") && selected) {
        c.removeEvent(e);
        // Keeps the index, so the following event becomes selected. Deleting the last of five
        // events moves the selection from 4 to 3; deleting the sole event gives -1.
        s.conSelectedEvent = std::min(s.conSelectedEvent, static_cast<int32_t>(c.events.size()) - 1);
        s.conLabelEvent = -1;
        s.conModified = true;
    }
    ImGui::SameLine();
    const bool up = ImGui::ArrowButton("up", ImGuiDir_Up);
    ImGui::SameLine();
    const bool down = ImGui::ArrowButton("down", ImGuiDir_Down);
    // Up needs the e > 0 test because e - 1 would wrap at the first event. Down has no test of its
    // own here and relies on the result of moveEvent(), so the selection follows the event only
    // when it has moved.
    if (selected && ((up && e > 0 && c.moveEvent(e, e - 1)) || (down && c.moveEvent(e, e + 1)))) {
        s.conSelectedEvent = static_cast<int32_t>(up ? e - 1 : e + 1);
        s.conLabelEvent = -1;
        s.conModified = true;
    }
    ImGui::EndDisabled();

    const ImGuiTableFlags tableFlags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                       ImGuiTableFlags_Resizable | ImGuiTableFlags_BordersOuter;
    if (!ImGui::BeginTable("events", 4, tableFlags, ImVec2(0, ImGui::GetContentRegionAvail().y)))
        return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("#", ImGuiTableColumnFlags_WidthFixed, 28);
    ImGui::TableSetupColumn("Label", ImGuiTableColumnFlags_WidthFixed, 110);
    ImGui::TableSetupColumn("Event", ImGuiTableColumnFlags_WidthFixed, 100);
    ImGui::TableSetupColumn("Summary", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    // The sign is tested first, since -1 cast to uint64_t would be a valid-looking large number.
    const bool previewHere = s.conSelectedConversation >= 0 &&
                             s.conPreview.conversation == static_cast<uint64_t>(s.conSelectedConversation);
    // Only the rows in view are built, so a long conversation costs no more than a short one.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(c.events.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const compiler::ConEvent& event = c.events[static_cast<size_t>(row)];
            ImGui::PushID(row);
            ImGui::TableNextRow();
            if (previewHere && row == s.conPreview.event)
                ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, previewRowTint);
            ImGui::TableNextColumn();
            if (ImGui::Selectable(std::to_string(row).c_str(), row == s.conSelectedEvent,
                                  ImGuiSelectableFlags_SpanAllColumns)) {
                s.conSelectedEvent = row;
                s.conLabelEvent = -1;
            }
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(event.label.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(compiler::conEventTypeName(event.eventType));
            ImGui::TableNextColumn();
            const std::string summary = compiler::conEventSummary(event, c.conversationID);
            // Passing a begin and an end pointer cuts the text without copying it: a 500-byte
            // summary shows its first 160 bytes.
            ImGui::TextUnformatted(summary.data(), summary.data() + std::min(summary.size(), summaryBytes));
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

} // namespace hv::editor
