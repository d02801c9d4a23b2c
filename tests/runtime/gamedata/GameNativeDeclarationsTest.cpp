// The Halvan classes of the game-data tree declare the game natives by number, final, and each of those
// numbers finds its native after start-up.
#include "BuildPaths.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "natives/NativeTables.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "vm/VmGlobals.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <set>

namespace hv {
namespace {

TEST(GameNativeDeclarations, HalvanDeclaresTheBuiltGameNatives) {
    // Declared outside the block below so that it outlives the start-up and stays in place for all
    // the checks.
    test::FakeHome home;
    {
        // The capture ends with this block, before the first check runs.
        test::StderrCapture quiet;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
    }
    std::set<int32_t> declared;
    for (const char* owner : {"Halvan.ScriptedPawn", "Halvan.GameDirectory", "Halvan.HalvanSaveInfo",
                              "Halvan.HalvanGameInfo", "Halvan.HalvanPlayer", "Halvan.HalvanDecoration",
                              "Halvan.ParticleIterator"}) {
        UClass* cls = findClass(owner);
        ASSERT_NE(cls, nullptr) << owner;
        for (UField* field : cls->loadChildFields()) {
            auto* function = dynamic_cast<UFunction*>(field);
            // An index of 0 marks a function without a native number, which has no entry to look
            // up by number.
            if (function == nullptr || function->nativeIndex == 0)
                continue;
            declared.insert(function->nativeIndex);
            EXPECT_TRUE(function->functionFlags & 0x1) << function->nativeIndex << " is not final";
            // The number is used directly as the index into the table of natives, so a null entry
            // means the script declares a number that nothing implements.
            EXPECT_NE(vmGlobals().natives[function->nativeIndex], nullptr) << function->nativeIndex;
        }
    }
    // The stubs without a result or parameters of their own are left to the classes that call them.
    const std::set<int32_t> undeclaredStubs = {3020, 3021, 3022, 3023, 3024, 3025, 3026, 3027,
                                               3028, 3029, 3030, 3031, 3032, 3033, 3034, 3035,
                                               3036, 3037, 3038, 3039, 3040, 3091, 3092};
    // The other direction: each game native with a function must be declared by one of the classes
    // above. Rows with a null function and the listed stubs are exempt.
    for (const vm::NumberedNative& row : natives::gameNatives()) {
        if (row.function != nullptr && !undeclaredStubs.contains(row.number)) {
            EXPECT_TRUE(declared.contains(row.number)) << row.number;
        }
    }
}

// Engine.Pawn may declare further numbered natives. Each one found must have an entry in the
// native table, but only the four numbers at the end are required to be present.
TEST(GameNativeDeclarations, EnginePawnDeclaresTheObstacleNatives) {
    test::FakeHome home;
    {
        test::StderrCapture quiet;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
    }
    UClass* pawn = findClass("Engine.Pawn");
    ASSERT_NE(pawn, nullptr);
    std::set<int32_t> declared;
    for (UField* field : pawn->loadChildFields())
        if (auto* function = dynamic_cast<UFunction*>(field); function != nullptr && function->nativeIndex != 0) {
            // Numbers are gathered first and compared after the loop, so the order of declaration
            // in the class does not matter.
            declared.insert(function->nativeIndex);
            EXPECT_NE(vmGlobals().natives[function->nativeIndex], nullptr) << function->nativeIndex;
        }
    for (const int32_t number : {524, 526, 708, 709})
        EXPECT_TRUE(declared.contains(number)) << number;
}

} // namespace
} // namespace hv
