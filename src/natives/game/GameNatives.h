#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {

struct Frame;
class UObject;

// Registers the natives of the game's own packages (Halvan and RidAru).
void registerGameNatives();

// The attitude of a Halvan.ScriptedPawn toward an alliance: 0 friendly, 1 neutral, 2 hostile. The first
// AlliancesEx entry naming the alliance decides; none gives neutral, which bLikesNeutral makes friendly,
// and bReverseAlliances swaps friendly and hostile.
uint8_t allianceAttitude(UObject& pawn, Name alliance);

namespace natives {

// Alliances and carcasses of scripted pawns.
void nativeIsHostileTarget(UObject* self, Frame& frame, void* result);
void nativeAllianceAttitude(UObject* self, Frame& frame, void* result);
void nativePawnAllianceAttitude(UObject* self, Frame& frame, void* result);
void nativeHasCarcass(UObject* self, Frame& frame, void* result);
void nativeAddCarcass(UObject* self, Frame& frame, void* result);

// 3017: one tick of a Halvan.ParticleIterator's particles (ParticleUpdate.cpp).
void nativeUpdateParticles(UObject* self, Frame& frame, void* result);

// Stubs that keep the caller's code in step.
void nativeIgnoreParameter(UObject* self, Frame& frame, void* result);
void nativeReturnEmptyString(UObject* self, Frame& frame, void* result);
void nativeReturnZero(UObject* self, Frame& frame, void* result);
void nativeSkipParameters(UObject* self, Frame& frame, void* result);

// Save slots and saving.
void nativeSaveGame(UObject* self, Frame& frame, void* result);
void nativeDeleteSaveDirectory(UObject* self, Frame& frame, void* result);
void nativeNextSaveSlot(UObject* self, Frame& frame, void* result);
void nativeSaveSlotDirectory(UObject* self, Frame& frame, void* result);
void nativeNewSaveSlotDirectory(UObject* self, Frame& frame, void* result);
void nativeReadSaveInfo(UObject* self, Frame& frame, void* result);
void nativeFreeSaveSpace(UObject* self, Frame& frame, void* result);
void nativeSaveSlotSizeKB(UObject* self, Frame& frame, void* result);

// Halvan.GameDirectory: listings of maps and save slots.
void nativeRefreshDirectory(UObject* self, Frame& frame, void* result);
void nativeDirectoryCount(UObject* self, Frame& frame, void* result);
void nativeDirectoryEntry(UObject* self, Frame& frame, void* result);
void nativeSetDirectoryType(UObject* self, Frame& frame, void* result);
void nativeSetDirectoryFilter(UObject* self, Frame& frame, void* result);
void nativeDirectorySaveInfo(UObject* self, Frame& frame, void* result);
void nativeTempSaveInfo(UObject* self, Frame& frame, void* result);

// Factories, the version text, the flag bridge and the time stamp.
void nativeCreateConHistory(UObject* self, Frame& frame, void* result);
void nativeCreateConHistoryEvent(UObject* self, Frame& frame, void* result);
void nativeCreateHalvanLog(UObject* self, Frame& frame, void* result);
void nativeCreateGameDirectory(UObject* self, Frame& frame, void* result);
void nativeCreateDataVaultImageNote(UObject* self, Frame& frame, void* result);
void nativeCreateDumpLocation(UObject* self, Frame& frame, void* result);
void nativeVersionString(UObject* self, Frame& frame, void* result);
void nativeSetFlagBool(UObject* self, Frame& frame, void* result);
void nativeSetTimeStamp(UObject* self, Frame& frame, void* result);

// 2100-2102: the actor's list of the mission conversations it owns, made afresh.
void nativeRebindConListItems(UObject* self, Frame& frame, void* result);

} // namespace natives

} // namespace hv
