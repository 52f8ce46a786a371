#ifndef LVT_LVTQUICKSORT_H
#define LVT_LVTQUICKSORT_H

#include <utility>
#include <vector>

// The engine's unstable quicksort: middle pivot, Hoare partition, recursion on
// the left part and a loop on the right. Equal items may change places, in the
// same way on every run. compare(a, b) answers negative, 0 or positive.
template <typename T, typename Compare>
void lvtQuickSort(std::vector<T>& items, int left, int right, Compare compare)
{
    while (left < right) {
        int i = left;
        int j = right;
        const T pivot = items[size_t((left + right) / 2)];
        do {
            while (compare(items[size_t(i)], pivot) < 0)
                ++i;
            while (compare(items[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(items[size_t(i)], items[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            lvtQuickSort(items, left, j, compare);
        left = i;
    }
}

template <typename T, typename Compare>
void lvtQuickSort(std::vector<T>& items, Compare compare)
{
    if (items.size() > 1)
        lvtQuickSort(items, 0, int(items.size()) - 1, compare);
}

#endif
