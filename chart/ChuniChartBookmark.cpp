/*
 * Sorts bookmarks by tick; bookmarks at one tick keep their order.
 */
#include "chart/ChuniChartBookmark.h"

#include <algorithm>

void ChuniChartBookmarkList::Sort() {
    std::stable_sort(begin(), end(), [](const ChuniChartBookmark& a, const ChuniChartBookmark& b) {
        return a.tick < b.tick;
    });
}
