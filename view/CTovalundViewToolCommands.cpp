// The view's tool commands: the editing tool and the combo count.

#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "chart/JudgePoint.h"
#include "editor/AppState.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

#include <string>

// The tool is stored first, so the choice holds even while the view is busy; the cursor shape and
// preview change only when Free() returns true.
void CTovalundView::OnSelectTool(int32_t id) {
    AppState& app = GetAppState();
    app.Tool = id;
    if (!Free()) {
        return;
    }
    switch (id) {
    case CommandId::ToolRangeSelect:
        host_.SetCursorShape(CursorId::RangeSelect);
        break;
    case CommandId::ToolEraser:
        host_.SetCursorShape(CursorId::Eraser);
        break;
    case CommandId::ToolAttributeEdit:
        host_.SetCursorShape(CursorId::AttributeEdit);
        break;
    default:
        host_.SetCursorShape(CursorId::Arrow);
        break;
    }
    if (app.StoredSettings.GhostNote) {
        // The pen's preview follows the new tool at once.
        int32_t x = 0;
        int32_t y = 0;
        if (host_.GetCursorPos(x, y)) {
            OnMouseMove(0, ClientPoint{x, y});
        }
    }
}

// Counts the chart's judgment points by kind and shows the totals in a message box.
// CollectSortedJudgePoints clears complete when its collection was cut off at the limit, which
// adds a note to the message.
void CTovalundView::OnCountCombos() {
    const ChuniChart& chart = *document_.chart;
    bool complete = true;
    const std::vector<JudgePoint> points =
        CollectSortedJudgePoints(chart, GetAppState().StoredSettings.ForceFixedJudgment, &complete);

    int64_t tap = 0, hold = 0, holdRepeat = 0, slide = 0, slideRepeat = 0, air = 0, airRepeat = 0, flick = 0;
    for (const JudgePoint& p : points) {
        // A HOLD or SLIDE point with the BG attribute is its begin and counts as a TAP. Other
        // points count under their own kind, and HOLD, SLIDE and air long points with a nonzero
        // repeat also add to that kind's inj count.
        const bool head = p.longAttribute == LongAttribute::BG;
        switch (p.kind) {
        case NoteKind::TAP:
        case NoteKind::ExTAP:
        case NoteKind::DAMAGE:
            ++tap;
            break;
        case NoteKind::FLICK:
            ++flick;
            break;
        case NoteKind::HOLD:
            head ? ++tap : ++hold;
            holdRepeat += p.repeat != 0 ? 1 : 0;
            break;
        case NoteKind::SLIDE:
            head ? ++tap : ++slide;
            slideRepeat += p.repeat != 0 ? 1 : 0;
            break;
        case NoteKind::AIR:
            ++air;
            break;
        case NoteKind::AIRHOLD:
        case NoteKind::AIRSLIDE:
        case NoteKind::AIRCRUSH:
            ++air;
            airRepeat += p.repeat != 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    const std::u16string nl = u"\r\n";
    auto count = [](int64_t n) { return FormatIntW(n); };
    // TOTAL is the number of points, including any of kinds the switch does not count, so it can
    // exceed the sum of the kind lines.
    std::u16string content = u"TOTAL: " + count(static_cast<int64_t>(points.size())) + nl + u"------" + nl +
                             u"TAP: " + count(tap) + nl + u"HOLD: " + count(hold) + u" (inj: " +
                             count(holdRepeat) + u")" + nl + u"SLIDE: " + count(slide) + u" (inj: " +
                             count(slideRepeat) + u")" + nl + u"AIR: " + count(air) + u" (inj: " +
                             count(airRepeat) + u")" + nl + u"FLICK: " + count(flick) + nl;
    IAppShell* app = document_.Services().app;
    // Without an app shell there is nowhere to show the counts.
    if (app == nullptr) {
        return;
    }
    if (!complete) {
        // The counts are those of the points collected before the limit, not the chart's.
        const std::u16string limit[] = {count(static_cast<int64_t>(kMaxJudgePoints))};
        content += tov::FormatMessageText(app->GetResString(StringId::ComboCountStopped), limit) + nl;
    }
    app->DoMessageBox(app->GetResString(StringId::ComboCountTitle) + nl + content,
                      MessageBoxType::SplitInstruction | MessageBoxType::IconInformation);
}
