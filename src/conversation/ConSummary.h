#pragma once

#include "conversation/ConModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One line of text per event, as the event list and the preview transcript show it. Empty fields are written
// as empty texts, without placeholders.
namespace hv::compiler {

// The names of the codes of Speech, Move Camera and Check Persona events, indexed by code.
inline constexpr std::array<const char*, 2> conSpeechFontNames = {"Normal", "Computer"};
inline constexpr std::array<const char*, 4> conCameraTypeNames = {"Predefined", "Speakers", "Actor",
                                                                  "Random"};
inline constexpr std::array<const char*, 15> conCameraPositionNames = {"Side Tight",
                                                                       "Side Mid",
                                                                       "Side Above",
                                                                       "Side Above 45",
                                                                       "Shoulder Left",
                                                                       "Shoulder Right",
                                                                       "Head Shot Tight",
                                                                       "Head Shot Mid",
                                                                       "Head Shot Left",
                                                                       "Head Shot Right",
                                                                       "Head Shot Slight Right",
                                                                       "Head Shot Slight Left",
                                                                       "Straight Above Looking Down",
                                                                       "Straight Below Looking Up",
                                                                       "Below Looking Up"};
inline constexpr std::array<const char*, 2> conCameraTransitionNames = {"Jump", "Spline"};
inline constexpr std::array<const char*, 3> conPersonaNames = {"Credits", "Health", "Skill Points"};
inline constexpr std::array<const char*, 5> conConditionTexts = {"<", "<=", "==", ">=", ">"};

// The event's summary; `ownConversationID` decides whether a Jump names its target conversation.
std::string conEventSummary(const ConEvent& event, int32_t ownConversationID);

// Each flag as name=True or name=False, separated by ", ".
std::string conFlagsSummary(const std::vector<ConFlagRef>& flags);

} // namespace hv::compiler
