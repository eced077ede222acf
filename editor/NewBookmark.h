#pragma once

#include "chart/ChuniChartBookmark.h"

#include <cstdint>
#include <string>

class ChuniChart;
class CTovalundDoc;

// The steps shared by every place that makes a new bookmark (the view's insert command and the
// bookmark list's Insert button): the record the user is shown first, and its insertion once the user
// accepted it.

// A new bookmark at the tick: no id yet, a white tag, and the name "#<number of bookmarks + 1> |
// <position> (<seconds, six decimals> s)", the position as `MeasurePositionText` writes it.
ChuniChartBookmark MakeNewBookmark(const ChuniChart& chart, int32_t tick);

// Gives the bookmark a new GUID (in text order) and adds it to the document's chart, then tells the
// views that the chart changed; bookmarks are not undoable. When no GUID can be made the bookmark is
// not added (a bookmark without an id would be replaced by the next one without an id): the failure is
// reported and the answer is false.
bool InsertNewBookmark(CTovalundDoc& doc, ChuniChartBookmark bookmark);
