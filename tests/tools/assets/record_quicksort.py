# The mesh tools' record quicksort, step for step, on lines of integer keys: one input set per line,
# written back as the permutation of the original positions it leaves. lod_collapse.py imports the sort.
import sys


def record_quicksort(items, compare):
    if len(items) < 2:
        return
    low = [0] * 64
    high = [0] * 64
    sp = 0
    lo, hi = 0, len(items) - 1
    while True:
        size = hi - lo + 1
        if size <= 8:
            while hi > lo:
                m = lo
                for p in range(lo + 1, hi + 1):
                    if compare(items[p], items[m]) > 0:
                        m = p
                items[m], items[hi] = items[hi], items[m]
                hi -= 1
        else:
            mid = lo + size // 2
            items[mid], items[lo] = items[lo], items[mid]
            i, j = lo, hi + 1
            while True:
                i += 1
                while i <= hi and compare(items[i], items[lo]) <= 0:
                    i += 1
                j -= 1
                while j > lo and compare(items[j], items[lo]) >= 0:
                    j -= 1
                if j < i:
                    break
                items[i], items[j] = items[j], items[i]
            items[lo], items[j] = items[j], items[lo]
            left = (lo, j - 1)
            right = (i, hi)
            left_len = j - lo
            right_len = hi - i + 1
            if left_len >= right_len:
                first, second = left, right
                first_len, second_len = left_len, right_len
            else:
                first, second = right, left
                first_len, second_len = right_len, left_len
            if first_len >= 2 and second_len >= 2:
                low[sp], high[sp] = first
                sp += 1
                lo, hi = second
                continue
            if first_len >= 2:
                lo, hi = first
                continue
            if second_len >= 2:
                lo, hi = second
                continue
        if sp == 0:
            return
        sp -= 1
        lo, hi = low[sp], high[sp]


def by_key(a, b):
    return (a[1] > b[1]) - (a[1] < b[1])


if __name__ == "__main__":
    for line in open(sys.argv[1]):
        keys = [int(k) for k in line.split()]
        records = list(enumerate(keys))
        record_quicksort(records, by_key)
        print(" ".join(str(index) for index, _ in records))
