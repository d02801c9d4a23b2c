// The window, text widget and flag registrars register exactly the numbers of the extension's plan.
#include "extension/ExtensionNatives.h"
#include "extension/flags/FlagNatives.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UListWindow.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>

namespace hv::extension {
namespace {

// Replaces the whole VM state before calling the registrar, so slots filled by an earlier test
// cannot count as its own. The numbers are then read back from the table: every slot that is not
// null is one.
std::set<int32_t> registeredBy(void (*registrar)()) {
    vmGlobals() = VmGlobals();
    nativeTableChanged();
    registrar();
    std::set<int32_t> numbers;
    for (int32_t i = 0; i < nativeSlotCount; ++i)
        if (vmGlobals().natives[i] != nullptr)
            numbers.insert(i);
    return numbers;
}

// Both ends are included, so {1024, 1024} yields one number.
std::set<int32_t> ranges(std::initializer_list<std::pair<int32_t, int32_t>> list) {
    std::set<int32_t> numbers;
    for (const auto& [first, last] : list)
        for (int32_t n = first; n <= last; ++n)
            numbers.insert(n);
    return numbers;
}

TEST(ExtensionNativePlan, WindowAndFlagRegistrarsRegisterTheirPlanExactly) {
    const std::set<int32_t> windows =
        ranges({{1024, 1024}, {1050, 1052}, {1409, 1493}, {1495, 1501}, {1510, 1524}});
    // 1 + 3 + 85 + 7 + 15. The count checks the list itself: overlapping ranges would merge in the
    // set and make it smaller. The comparison below then fails on a missing number as well as on
    // an extra one, such as 1494, which lies between two ranges.
    EXPECT_EQ(windows.size(), 111u);
    EXPECT_EQ(registeredBy(&registerWindowNatives), windows);
    // One registrar covers the flag natives and the string natives 1140 to 1146: 7 + 7 + 11 + 7 =
    // 32.
    const std::set<int32_t> flags = ranges({{1100, 1106}, {1110, 1116}, {1120, 1130}, {1140, 1146}});
    EXPECT_EQ(flags.size(), 32u);
    EXPECT_EQ(registeredBy(&registerFlagBaseNatives), flags);
}

TEST(ExtensionNativePlan, TheTextWidgetRegistrarRegistersItsPlanExactly) {
    const std::set<int32_t> textWidgets =
        ranges({{1550, 1564}, {1570, 1573}, {1590, 1598}, {1610, 1613}, {1840, 1844}, {1860, 1860}, {1880, 1892},
                {1895, 1896}, {1900, 1902}, {1905, 1912}, {1915, 1917}, {1920, 1921}});
    EXPECT_EQ(textWidgets.size(), 69u);
    EXPECT_EQ(registeredBy(&registerTextWindowNatives), textWidgets);
}

TEST(ExtensionNativePlan, TheListRegistrarRegistersItsPlanExactly) {
    // Gaps such as 1726 to 1729 are part of the plan; a native registered there fails the
    // comparison.
    const std::set<int32_t> lists = ranges({{1720, 1725}, {1730, 1737}, {1740, 1747}, {1750, 1751}, {1755, 1756},
                                            {1760, 1762}, {1765, 1778}, {1780, 1786}, {1790, 1795}, {1800, 1812}});
    EXPECT_EQ(lists.size(), 69u);
    EXPECT_EQ(registeredBy(&registerListWindowNatives), lists);
}

} // namespace
} // namespace hv::extension
