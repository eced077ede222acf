/*
 * Builds the default record for a new bookmark, then inserts it with a fresh GUID, refusing to
 * insert when no GUID can be made.
 */
#include "editor/NewBookmark.h"

#include "base/Guid.h"
#include "base/NumberText.h"
#include "editor/CTovalundDoc.h"
#include "editor/ProofreadPaneModel.h"

ChuniChartBookmark MakeNewBookmark(const ChuniChart& chart, int32_t tick) {
    ChuniChartBookmark bookmark;
    bookmark.tick = tick;
    bookmark.colour = {0xFF, 0xFF, 0xFF, 0xFF};
    std::u16string& caption = bookmark.caption;
    caption = u'#';
    // The number counts the existing bookmarks plus one: with three bookmarks the caption starts
    // "#4".
    caption += FormatIntW(static_cast<int64_t>(chart.bookmarks.size()) + 1);
    caption += u" | ";
    caption += MeasurePositionText(chart, tick);
    caption += u" (";
    caption += FormatFixedW(chart.TickToSeconds(tick), 6);
    caption += u" s)";
    return bookmark;
}

bool InsertNewBookmark(CTovalundDoc& doc, ChuniChartBookmark bookmark) {
    GuidBytes id{};
    if (!CreateGuid(id)) {
        // The box appears only when the document has an app shell; the answer is false either way.
        if (IAppShell* app = doc.Services().app) {
            app->DoMessageBox(app->GetResString(StringId::BookmarkIdFailed), MessageBoxType::IconError);
        }
        return false;
    }
    bookmark.id = id;
    doc.SetBookmark(std::move(bookmark));
    doc.UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    return true;
}
