// List windows: splitting row texts, row ids, fields, columns and the stable sort by typed keys, through the
// natives as scripts call them.
#include "core/ScriptValues.h"
#include "extension/widgets/UListWindow.h"
#include "package/resources/UFont.h"
#include "runtime/extension/ListWindowFixture.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace l = offsets::ListWindow;
using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using test::stringArg;
using Texts = std::vector<std::string>;

class ListRows : public test::ListWindowTest {
protected:
    void setDelimiter(const std::string& text) { call(1803, {stringArg(text)}); }
    // Rows of one field each, in this order, sorted by column 0 of the type.
    void sortOne(const std::vector<const char*>& fields, uint8_t type, bool descending = false,
                 bool caseSensitive = false) {
        // Empties the list so that rows of an earlier call do not mix in. Sorting is requested
        // explicitly at the end, after the type and the key are set, so the rows start in the
        // order given.
        call(1733);
        call(1760, {intArg(1)});
        call(1775, {intArg(0), byteArg(type)});
        for (const char* field : fields)
            add(field);
        call(1780, {intArg(0), boolArg(descending), boolArg(caseSensitive)});
        call(1784);
    }
};

TEST_F(ListRows, ANewListStartsWithoutFocusOnTheDefaultFont) {
    // -1 stands for no line, since 0 is the first row.
    EXPECT_EQ(list->focusLine(), -1);
    EXPECT_EQ(list->anchorLine(), -1);
    EXPECT_EQ(scriptValueAt<int32_t>(*list, l::lastIndex), -1);
    EXPECT_EQ(scriptValueAt<float>(*list, l::focusThickness), 1.0f);
    EXPECT_EQ(scriptValueAt<Color>(*list, l::highlightColor), (Color{255, 255, 255, 255}));
    EXPECT_EQ(scriptValueAt<Color>(*list, l::focusColor), (Color{128, 128, 128, 255}));
    EXPECT_TRUE(scriptBoolAt(*list, offsets::Window::bIsSelectable));
    EXPECT_EQ(scriptValueAt<UObject*>(*list, offsets::Window::normalFont), static_cast<UObject*>(buttons.gc.font));
    EXPECT_EQ(scriptValueAt<UObject*>(*list, offsets::Window::boldFont), static_cast<UObject*>(buttons.gc.font));
    EXPECT_EQ(list->selectedTextColor, (Color{0, 0, 0, 255}));
    // The font's 10 and a vertical inset of 1 above and below.
    EXPECT_EQ(list->rowHeight(), 12.0f);
}

TEST_F(ListRows, RowTextsSplitAtEveryWholeDelimiterAndTheRestIsAlwaysAField) {
    struct Case {
        const char* delimiter;
        const char* text;
        Texts fields;
    };
    // An empty delimiter falls back to ";". Text after the last delimiter is a field even when
    // empty, so "a;b;" gives three fields and "" gives one. Matching runs from the left without
    // overlap: in "a:::b" the first two colons split and the third begins the next field.
    const std::vector<Case> cases = {
        {"", "a;b", {"a", "b"}},         {"", "a;b;", {"a", "b", ""}}, {"", ";", {"", ""}},
        {"", "", {""}},                  {"", "x;;y", {"x", "", "y"}}, {"::", "a::b:c", {"a", "b:c"}},
        {"::", "a:::b", {"a", ":b"}},    {",", "a;b,c", {"a;b", "c"}},
    };
    for (const Case& c : cases) {
        setDelimiter(c.delimiter);
        EXPECT_EQ(list->splitRowText(c.text), c.fields) << "'" << c.delimiter << "' '" << c.text << "'";
    }
}

TEST_F(ListRows, IdsCountFromOneAndAreNeverReusedAfterDeletingEverything) {
    EXPECT_EQ(add("a"), 1);
    EXPECT_EQ(add("b"), 2);
    EXPECT_EQ(add("c"), 3);
    call(1733);
    EXPECT_EQ(get<int32_t>(1740), 0);
    // The id counter survives deleting all rows, so an old id held by a script cannot name a new
    // row.
    EXPECT_EQ(add("d"), 4);
    EXPECT_EQ(get<int32_t>(1720, {intArg(0)}), 4);
    // 1720 turns a line into an id and fails with 0, because ids start at 1; 1721 turns an id into
    // a line and fails with -1, because 0 is a valid line.
    EXPECT_EQ(get<int32_t>(1720, {intArg(1)}), 0);
    EXPECT_EQ(get<int32_t>(1721, {intArg(2)}), -1);
    // Another class's object gives the failure results.
    EXPECT_EQ(run<int32_t>(buttons.root, 1730, {stringArg("x")}), 0);
    EXPECT_EQ(run<int32_t>(buttons.root, 1721, {intArg(4)}), -1);
}

TEST_F(ListRows, FieldsExtendToTheirPositionAndNumbersTakeTheColumnFormat) {
    const int32_t id = add("a;b");
    // The row has two fields, so writing position 5 fills positions 2 to 4 with empty ones.
    call(1734, {intArg(id), intArg(5), stringArg("f")});
    EXPECT_EQ(texts(), Texts{"a|b||||f"});
    EXPECT_EQ(get<std::string>(1735, {intArg(id), intArg(5)}), "f");
    EXPECT_EQ(get<std::string>(1735, {intArg(id), intArg(6)}), "");
    // There are no columns yet, so the number is written in the default form; once column 1 has
    // the format "%.2f", the same 2.5 is stored as "2.50".
    call(1736, {intArg(id), intArg(0), floatArg(2.5f)});
    EXPECT_EQ(get<std::string>(1735, {intArg(id), intArg(0)}), "2.5");
    call(1760, {intArg(2)});
    call(1775, {intArg(1), byteArg(1), stringArg("%.2f")});
    call(1736, {intArg(id), intArg(1), floatArg(2.5f)});
    EXPECT_EQ(get<std::string>(1735, {intArg(id), intArg(1)}), "2.50");
    // Numbers are kept as text and parsed again on reading; a missing field reads as 0.
    EXPECT_EQ(get<float>(1737, {intArg(id), intArg(1)}), 2.5f);
    EXPECT_EQ(get<float>(1737, {intArg(id), intArg(9)}), 0.0f);
    // A script int is no size: positions from 65536 on are refused like negative ones, nothing allocated.
    for (int32_t position : {-1, 65536, 2147483647}) {
        call(1734, {intArg(id), intArg(position), stringArg("x")});
        call(1736, {intArg(id), intArg(position), floatArg(1.0f)});
    }
    // Still the six fields from writing position 5: neither the refused writes nor the reads past
    // the end added one.
    EXPECT_EQ(list->rowList[0].fields.size(), 6u);
    call(1722, {intArg(id), intArg(77)});
    EXPECT_EQ(get<int32_t>(1723, {intArg(id)}), 77);
    // The next id belongs to no row, which reads as 0.
    EXPECT_EQ(get<int32_t>(1723, {intArg(id + 1)}), 0);
}

TEST_F(ListRows, DeletingMovesTheFocusOnlyWhenItFallsPastTheEnd) {
    for (const char* text : {"a", "b", "c", "d"})
        add(text);
    takeEvents();
    list->focusLine() = 2;
    list->anchorLine() = 3;
    // The flags are set directly, so the count of 2 checked below must come from a recount during
    // the deletion.
    list->rowList[1].selected = 1;
    list->rowList[3].selected = 1;
    call(1731, {intArg(1)}); // above the focus: its number stays
    EXPECT_EQ(list->focusLine(), 2);
    EXPECT_EQ(list->anchorLine(), 3);
    EXPECT_EQ(scriptValueAt<int32_t>(*list, l::numSelected), 2);
    call(1731, {intArg(4)}); // the focused last row
    // Two rows are left, so the focus drops from 2 to the new last line, 1.
    EXPECT_EQ(list->focusLine(), 1);
    call(1731, {intArg(3)});
    // No row has id 99: nothing changes and no layout is requested, which is why five calls leave
    // four events.
    call(1731, {intArg(99)});
    EXPECT_EQ(list->focusLine(), 0);
    call(1731, {intArg(2)}); // the only row
    EXPECT_EQ(list->focusLine(), -1);
    // Each deletion of a row asked the root to lay out again.
    EXPECT_EQ(takeEvents(), Events(4, "Root.ChildRequestedReconfiguration(list)"));
}

TEST_F(ListRows, ColumnCountsKeepRowsAndRefuseHugeCounts) {
    const int32_t id = add("a;b;c");
    call(1760, {intArg(3)});
    call(1765, {intArg(2), stringArg("Third")});
    // A refused count changes nothing, so the three columns and the title set above remain; 65536
    // is the smallest count tested as refused.
    call(1760, {intArg(2147483647)});
    EXPECT_EQ(get<int32_t>(1761), 3);
    call(1760, {intArg(65536)});
    EXPECT_EQ(get<int32_t>(1761), 3);
    EXPECT_EQ(get<std::string>(1766, {intArg(2)}), "Third");
    // A negative count is taken as 0 rather than refused.
    call(1760, {intArg(-1)});
    EXPECT_EQ(get<int32_t>(1761), 0);
    // Fields belong to the rows, so removing the columns does not lose the third one.
    EXPECT_EQ(get<std::string>(1735, {intArg(id), intArg(2)}), "c");
}

TEST_F(ListRows, ColumnSettingsReadBackWithFailureResultsOutsideTheList) {
    call(1760, {intArg(3)});
    call(1771, {intArg(1), test::colourArg(1, 2, 3, 4)});
    EXPECT_TRUE(list->columnList[1].hasColour);
    value<int32_t>("Count") = 0;
    call(1772, {intArg(1), var("Count")});
    // The colour's four bytes 1, 2, 3, 4 are stored in that order and read back as one
    // little-endian int.
    EXPECT_EQ(value<int32_t>("Count"), 0x04030201);
    call(1772, {intArg(7), var("Count")});
    // A column that does not exist gives a colour with all four bytes 255.
    EXPECT_EQ(static_cast<uint32_t>(value<int32_t>("Count")), 0xFFFFFFFFu);
    call(1767, {intArg(0), floatArg(40.0f)});
    EXPECT_EQ(get<float>(1768, {intArg(0)}), 40.0f);
    EXPECT_EQ(get<float>(1768, {intArg(3)}), 0.0f);
    call(1769, {intArg(2), byteArg(2)});
    EXPECT_EQ(get<uint8_t>(1770, {intArg(2)}), 2);
    call(1775, {intArg(2), byteArg(2), stringArg("%d")});
    // Setting a type without a format clears the old "%d" instead of keeping it.
    call(1775, {intArg(2), byteArg(1)});
    EXPECT_EQ(get<uint8_t>(1776, {intArg(2)}), 1);
    EXPECT_EQ(list->columnList[2].format, "");
    // Leaving out the argument hides the column; showing it again takes an explicit false.
    call(1777, {intArg(0)});
    EXPECT_EQ(get<uint32_t>(1778, {intArg(0)}), 1u);
    call(1777, {intArg(0), boolArg(false)});
    EXPECT_EQ(get<uint32_t>(1778, {intArg(0)}), 0u);
    EXPECT_EQ(get<uint32_t>(1778, {intArg(-1)}), 0u);
}

TEST_F(ListRows, AutoSizingWidensToTheWidestTitleOrFieldAndKeepsAWiderWidth) {
    // The fixture font: every glyph 6 wide.
    call(1760, {intArg(2)});
    call(1765, {intArg(0), stringArg("Name")});
    add("abcdef;x");
    add("ab");
    call(1762);
    // "abcdef" is 6 * 6 = 36 wide and beats the title "Name" at 24; the inset of 3 is added on
    // both sides, giving 42.
    EXPECT_EQ(list->columnList[0].width, 2 * 3.0f + 36.0f);
    // Only the first row has a second field, "x", so the width is 6 and the two insets.
    EXPECT_EQ(list->columnList[1].width, 2 * 3.0f + 6.0f);
    call(1767, {intArg(1), floatArg(100.0f)});
    // True keeps a width that is already larger than the measured 12; false below replaces it even
    // though that narrows the column.
    call(1762, {boolArg(true)});
    EXPECT_EQ(list->columnList[1].width, 100.0f);
    call(1762, {boolArg(false)});
    EXPECT_EQ(list->columnList[1].width, 12.0f);
}

TEST_F(ListRows, RowsCompareKeyByKeyAsTheirColumnTypeReadsThem) {
    constexpr uint8_t text = 0, number = 1, time = 2;
    struct Case {
        std::vector<const char*> rows;
        uint8_t type;
        // Reverses the order of unequal rows but not of ties: "nan" stays before "Nancy" in both
        // directions.
        bool descending;
        bool caseSensitive;
        Texts sorted;
    };
    // As text "10" comes before "9" because '1' is less than '9'. Ignoring case, "apple" and
    // "Apple" tie and keep the order added; with case, 'A' comes first. Times are read as seconds:
    // "1:02:03" is 3600 + 120 + 3 = 3723 and falls between 3722 and 3724.
    const std::vector<Case> cases = {
        {{"10", "9"}, number, false, false, {"9", "10"}},
        {{"9", "10"}, text, false, false, {"10", "9"}},
        {{"apple", "Apple"}, text, false, false, {"apple", "Apple"}},
        {{"apple", "Apple"}, text, false, true, {"Apple", "apple"}},
        {{"ab", "a", "B"}, text, false, false, {"a", "ab", "B"}},
        {{"1:00:01", "1:00", "59"}, time, false, false, {"59", "1:00", "1:00:01"}},
        {{"3724", "1:02:03", "3722"}, time, false, false, {"3722", "1:02:03", "3724"}},
        {{"1", "3", "2"}, number, true, false, {"3", "2", "1"}},
        // No number prefix reads as 0 and orders among the numbers.
        {{"5", "abc", "-1"}, number, false, false, {"-1", "abc", "5"}},
        // NaN ranks above every number, infinity included, and equal to NaN: a stable order.
        {{"nan", "inf", "Nancy", "-inf", "2"}, number, false, false, {"-inf", "2", "inf", "nan", "Nancy"}},
        {{"nan", "inf", "Nancy", "-inf", "2"}, number, true, false, {"nan", "Nancy", "inf", "2", "-inf"}},
        // A 40-digit duration holds at the top of 64 bits instead of wrapping below a small one.
        {{"1234567890123456789012345678901234567890", "5"}, time, false, false,
         {"5", "1234567890123456789012345678901234567890"}},
        // A type above 2 compares as text.
        {{"9", "10"}, 7, false, false, {"10", "9"}},
    };
    for (const Case& c : cases) {
        sortOne(c.rows, c.type, c.descending, c.caseSensitive);
        EXPECT_EQ(texts(), c.sorted) << c.rows.front() << " type " << int{c.type};
        // Sorting again moves nothing.
        call(1784);
        // A second pass would move rows if ties were not kept or the comparison were inconsistent.
        EXPECT_EQ(texts(), c.sorted) << c.rows.front() << " resorted";
    }
}

TEST_F(ListRows, LaterKeysBreakTiesAndOddColumnsStillSort) {
    call(1760, {intArg(2)});
    call(1775, {intArg(1), byteArg(1)});
    for (const char* row : {"a;1", "b;2", "a;3", "b;1"})
        add(row);
    call(1780, {intArg(0), boolArg(true)});
    // 1781 adds a further key with its own direction: column 0 descending puts the b rows first,
    // then column 1 ascending orders 1 before 2 and 1 before 3.
    call(1781, {intArg(1)});
    call(1784);
    EXPECT_EQ(texts(), (Texts{"b|1", "b|2", "a|1", "a|3"}));
    // Column -3 sorts by column 0; a key past the columns compares column 5's (empty) text.
    call(1780, {intArg(-3)});
    call(1784);
    EXPECT_EQ(texts(), (Texts{"a|1", "a|3", "b|1", "b|2"}));
    call(1780, {intArg(5)});
    call(1784);
    EXPECT_EQ(texts(), (Texts{"a|1", "a|3", "b|1", "b|2"}));
    // Equal rows must compare as not before one another, as a strict ordering requires.
    EXPECT_FALSE(list->compareRows(list->rowList[0], list->rowList[1]));
}

TEST_F(ListRows, AutoSortPlacesNewRowsAndTheFocusFollowsItsRow) {
    // Setting a key does not sort later additions by itself; 1790 turns automatic sorting on and
    // sorts the present rows at once.
    call(1780, {intArg(0)});
    add("m");
    add("c");
    EXPECT_EQ(texts(), (Texts{"m", "c"})); // no auto sort yet
    call(1790);
    EXPECT_EQ(texts(), (Texts{"c", "m"}));
    list->focusLine() = 1; // "m"
    list->anchorLine() = 1;
    list->rowList[1].selected = 1;
    add("a");
    EXPECT_EQ(texts(), (Texts{"a", "c", "m"}));
    EXPECT_EQ(list->focusLine(), 2);
    EXPECT_EQ(list->anchorLine(), 1);
    EXPECT_TRUE(list->rowList[2].selected);
    const int32_t c = get<int32_t>(1720, {intArg(1)});
    call(1734, {intArg(c), intArg(0), stringArg("z")});
    EXPECT_EQ(texts(), (Texts{"a", "m", "z"}));
    EXPECT_EQ(list->focusLine(), 1);
    // Removing the key leaves the rows; clearing the keys puts them back in the order added.
    call(1782, {intArg(0)});
    EXPECT_TRUE(list->sortKeys.empty());
    EXPECT_EQ(texts(), (Texts{"a", "m", "z"}));
    call(1780, {intArg(0)});
    call(1783);
    // The order added was m, c, a, and "c" now reads "z".
    EXPECT_EQ(texts(), (Texts{"m", "z", "a"}));
    EXPECT_EQ(list->focusLine(), 1);
}

} // namespace
} // namespace hv::extension
