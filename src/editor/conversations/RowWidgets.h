#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ImGuiInputTextCallbackData;

// The conversation editor's rows: a field's label on a line of its own and under it one control over the
// panel's full width, under an identifier scope made from the label. Each returns true when the user
// changed the value in this frame.
namespace hv::editor {

bool editRow(const char* label, const std::function<bool()>& control);
bool editInt(const char* label, int32_t& value);
bool editFloat(const char* label, float& value);
// Shows nothing for a value outside the list, and keeps it until an item is picked.
bool editCombo(const char* label, int32_t& value, const char* const* items, int32_t count);
bool editString(const char* label, std::string& text);
bool editMultiline(const char* label, std::string& text, float lines);
// A text box with a drop-down arrow beside it offering the suggestions. The suggestions may be given as a
// function, asked only while the drop-down is open.
using Suggestions = std::function<std::vector<std::string>()>;
bool editStringWithPicks(const char* label, std::string& text, const Suggestions& suggestions);
bool editStringWithPicks(const char* label, std::string& text, const std::vector<std::string>& suggestions);

// Keeps a text box and the string it edits the same length; other callbacks are ignored.
int stringResizeCallback(ImGuiInputTextCallbackData* data);

// A text box over a growable string, no length cap: the control the rows and the panels' tables use.
bool inputString(const char* id, std::string& text);
bool inputMultiline(const char* id, std::string& text, float width, float height);

// The event type drop-down's item texts.
const char* conEventTypeItem(int index);

} // namespace hv::editor
