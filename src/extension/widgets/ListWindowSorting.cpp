// Row order: the comparison key by key and the stable re-sort, which reads every key of every row once
// before it sorts.
#include "extension/widgets/UListWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace hv::extension {

namespace {

// One row's value under one key, read as the key's column type asks.
struct KeyValue {
    double number = 0.0;
    int64_t time = 0;
    std::string_view text;
};

constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();

int64_t saturatedMulAdd(int64_t value, int64_t factor, int64_t add) {
    if (value > (int64Max - add) / factor)
        return int64Max;
    return value * factor + add;
}

// Digits accumulate, a colon carries the current count into the total as the next sixty; anything else is
// skipped. Held at the top of 64 bits, so a long digit run orders last instead of wrapping.
int64_t timeValue(std::string_view text) {
    int64_t current = 0;
    int64_t total = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            current = saturatedMulAdd(current, 10, c - '0');
        } else if (c == ':') {
            total = saturatedMulAdd(total, 60, current);
            current = 0;
        }
    }
    return saturatedMulAdd(total, 60, current);
}

const std::string& fieldAt(const ListRow& row, size_t column) {
    static const std::string empty;
    return column < row.fields.size() ? row.fields[column] : empty;
}

size_t keyColumn(const ListSortKey& key) {
    return key.column < 0 ? 0u : static_cast<size_t>(key.column);
}

uint8_t keyType(const std::vector<ListColumn>& columns, const ListSortKey& key) {
    const size_t column = keyColumn(key);
    const uint8_t type = column < columns.size() ? columns[column].type : 0;
    return type <= static_cast<uint8_t>(ListColumnType::Time) ? type : 0;
}

KeyValue readKey(const ListRow& row, size_t column, uint8_t type) {
    const std::string& field = fieldAt(row, column);
    KeyValue value;
    if (type == static_cast<uint8_t>(ListColumnType::Number))
        value.number = std::strtod(field.c_str(), nullptr);
    else if (type == static_cast<uint8_t>(ListColumnType::Time))
        value.time = timeValue(field);
    else
        value.text = field;
    return value;
}

int compareText(std::string_view a, std::string_view b, bool caseSensitive) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (!caseSensitive) {
            ca = std::tolower(ca);
            cb = std::tolower(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// NaN ranks above every number and equal to itself, so the order stays a strict weak one.
int compareNumbers(double a, double b) {
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Below 0 when a sorts first under this key, above when b does, 0 to go on to the next key.
int compareKey(const KeyValue& a, const KeyValue& b, uint8_t type, const ListSortKey& key) {
    int order = 0;
    if (type == static_cast<uint8_t>(ListColumnType::Number))
        order = compareNumbers(a.number, b.number);
    else if (type == static_cast<uint8_t>(ListColumnType::Time))
        order = a.time < b.time ? -1 : (b.time < a.time ? 1 : 0);
    else
        order = compareText(a.text, b.text, key.caseSensitive != 0);
    return key.descending ? -order : order;
}

} // namespace

bool UListWindow::compareRows(const ListRow& a, const ListRow& b) const {
    for (const ListSortKey& key : sortKeys) {
        const size_t column = keyColumn(key);
        const uint8_t type = keyType(columnList, key);
        const int order = compareKey(readKey(a, column, type), readKey(b, column, type), type, key);
        if (order != 0)
            return order < 0;
    }
    return false;
}

void UListWindow::resortRows() {
    if (sortKeys.empty() || rowList.size() < 2)
        return;
    const int32_t line = focusLine();
    const int32_t focusId = isLine(line) ? rowList[static_cast<size_t>(line)].id : 0;
    const bool hadFocus = isLine(line);

    const size_t keyCount = sortKeys.size();
    std::vector<uint8_t> types(keyCount);
    std::vector<size_t> columns(keyCount);
    for (size_t k = 0; k < keyCount; ++k) {
        types[k] = keyType(columnList, sortKeys[k]);
        columns[k] = keyColumn(sortKeys[k]);
    }
    // Each row's keys in one block, row after row; the rows do not move until the order is known.
    std::vector<KeyValue> values(rowList.size() * keyCount);
    for (size_t r = 0; r < rowList.size(); ++r)
        for (size_t k = 0; k < keyCount; ++k)
            values[r * keyCount + k] = readKey(rowList[r], columns[k], types[k]);
    std::vector<size_t> order(rowList.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const int c = compareKey(values[a * keyCount + k], values[b * keyCount + k], types[k], sortKeys[k]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<ListRow> sorted;
    sorted.reserve(rowList.size());
    for (size_t index : order)
        sorted.push_back(std::move(rowList[index]));
    rowList = std::move(sorted);
    if (hadFocus)
        focusLine() = lineOf(focusId);
}

void UListWindow::restoreAddedOrder() {
    std::stable_sort(rowList.begin(), rowList.end(), [](const ListRow& a, const ListRow& b) { return a.id < b.id; });
}

} // namespace hv::extension
