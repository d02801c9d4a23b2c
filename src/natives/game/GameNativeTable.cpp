/*
 * Pairs the numbers by which scripts call the game's natives with the functions that carry them
 * out, and hands the whole table to the native registrar in one call. Nothing is registered while
 * the program's globals are built: the initialiser at the end just files the registration as a
 * start step, which does the work when its stage runs. Several numbers share one function, and
 * many go to stubs that differ in the result they leave: an empty string, a zero or nothing. A
 * row's stub has to suit the result type the script expects, since one treats the result as a
 * string object and another writes four bytes to it.
 */
#include "natives/NativeTables.h"
#include "natives/game/GameNatives.h"

#include "vm/startup/LayerStartSteps.h"

namespace hv {

namespace natives {

namespace {

// Rows without a function are the natives still to be built.
constexpr vm::NumberedNative gameTable[] = {
    {1099, nativeVersionString},
    {2100, nativeRebindConListItems}, // 2100 to 2102 are one function
    {2101, nativeRebindConListItems},
    {2102, nativeRebindConListItems},
    {2105, nativeIsHostileTarget},
    {2106, nativeAllianceAttitude},
    {2107, nativePawnAllianceAttitude},
    {2108, nativeHasCarcass},
    {2109, nativeAddCarcass},
    {3001, nativeSetFlagBool},
    {3002, nativeCreateConHistory},
    {3003, nativeCreateConHistoryEvent},
    {3010, nativeCreateHalvanLog},
    {3011, nativeSaveGame},
    {3012, nativeDeleteSaveDirectory},
    {3013, nativeCreateGameDirectory},
    {3014, nativeCreateDataVaultImageNote},
    {3015, nativeCreateDumpLocation},
    {3016, nativeIgnoreParameter},
    {3017, nativeUpdateParticles}, // advance the particles
    {3020, nativeReturnEmptyString},
    {3021, nativeReturnEmptyString},
    {3022, nativeReturnZero},
    {3023, nativeReturnZero},
    {3024, nativeReturnZero},
    {3025, nativeSkipParameters},
    {3026, nativeSkipParameters},
    {3027, nativeReturnZero},
    {3028, nativeReturnZero},
    {3029, nativeReturnZero},
    {3030, nativeReturnZero},
    {3031, nativeSkipParameters},
    {3032, nativeSkipParameters},
    {3033, nativeSkipParameters},
    {3034, nativeReturnZero},
    {3035, nativeReturnEmptyString},
    {3036, nativeSkipParameters},
    {3037, nativeSkipParameters},
    {3038, nativeSkipParameters},
    {3039, nativeReturnZero},
    {3040, nativeReturnZero},
    {3075, nativeSetTimeStamp},
    {3080, nativeRefreshDirectory},
    {3081, nativeNextSaveSlot},
    {3082, nativeSaveSlotDirectory},
    {3083, nativeNewSaveSlotDirectory},
    {3084, nativeDirectoryCount},
    {3085, nativeDirectoryEntry},
    {3086, nativeSetDirectoryType},
    {3087, nativeSetDirectoryFilter},
    {3088, nativeReadSaveInfo},
    {3089, nativeDirectorySaveInfo},
    {3090, nativeTempSaveInfo},
    {3091, nativeSkipParameters},
    {3092, nativeSkipParameters},
    {3093, nativeFreeSaveSpace},
    {3094, nativeSaveSlotSizeKB},
};

} // namespace

// The span views an array with static storage, so it stays valid for the whole run and copies no
// rows.
std::span<const vm::NumberedNative> gameNatives() {
    return gameTable;
}

} // namespace natives

void registerGameNatives() {
    natives::registerRows(natives::gameNatives(), {});
}

namespace {

// The game package's natives come last of the registrars, after every layer's own.
const bool gameStartStepAdded =
    (addStartStep(StartStage::LastBeforeScan, UpperLayer::Natives, &registerGameNatives), true);

} // namespace

} // namespace hv
