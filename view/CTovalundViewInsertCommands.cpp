// The view's insert commands: tempo, speed and time-signature events, line breaks, reference images and
// bookmarks, and the curved slide that floats over the chart until a click commits it.

#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "editor/NewBookmark.h"
#include "platform/StringTable.h"
#include "render/FloatingObjectCurvedSlide.h"
#include "render/ReferenceImageReader.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <climits>

namespace {

// The tempo in effect at a tick: the last event in list order that is not after it.
double BpmAt(const ChuniChart& chart, int32_t tick) {
    double bpm = 120.0;
    for (const auto& e : chart.bpmEvents) {
        if (e->tick <= tick) {
            bpm = e->bpm;
        }
    }
    return bpm;
}

double NoteSpeedAt(const ChuniChart& chart, int32_t tick) {
    double speed = 1.0;
    for (const auto& e : chart.noteSpeedEvents) {
        if (e->tick <= tick) {
            speed = e->speed;
        }
    }
    return speed;
}

// The speed of one timeline at a tick: its events in list order up to the first after the tick.
double TimelineSpeedAt(const ChuniChart& chart, int32_t tick, int32_t timeline) {
    double speed = 1.0;
    for (const auto& e : chart.timelineEvents) {
        if (e->timeline != timeline) {
            continue;
        }
        if (e->tick > tick) {
            break;
        }
        speed = e->speed;
    }
    return speed;
}

} // namespace

void CTovalundView::OnInsertEvent(int32_t id) {
    ChuniChart& chart = *document_.chart;
    const int32_t cursor = state_->cursorTick;
    const int32_t timeline = GetAppState().TimelineIndex;
    if (id == CommandId::InsertMeasureBreaker) {
        Framed([&] { document_.ToggleMeasureBreaker(chart.TickToMeasure(cursor)); });
        return;
    }
    IValueDialogs* dialogs = ValueDialogs();
    if (dialogs == nullptr) {
        return;
    }
    // Each dialog runs its own event loop; the edit is framed after it closed.
    switch (id) {
    case CommandId::InsertBpm:
        if (const auto value = dialogs->AskBpm(static_cast<float>(BpmAt(chart, cursor)))) {
            Framed([&] { document_.SetBpmChange(cursor, *value); });
        }
        break;
    case CommandId::InsertTimelineSpeed:
        if (const auto value =
                dialogs->AskTimelineSpeed(static_cast<float>(TimelineSpeedAt(chart, cursor, timeline)))) {
            Framed([&] { document_.SetTimelineSpeed(cursor, *value, timeline); });
        }
        break;
    case CommandId::InsertNoteSpeed:
        if (const auto value = dialogs->AskNoteSpeed(static_cast<float>(NoteSpeedAt(chart, cursor)))) {
            Framed([&] { document_.SetNoteSpeedModifier(cursor, *value); });
        }
        break;
    case CommandId::InsertBeat:
        if (const auto beat = dialogs->AskBeat(IValueDialogs::Beat{})) {
            const int32_t measure = chart.TickToMeasure(cursor);
            Framed([&] { document_.SetBeatChange(measure, beat->numerator, beat->denominator); });
        }
        break;
    case CommandId::InsertCurvedTimelineSpeed:
        if (const auto points = dialogs->AskCurvedTimelineSpeed()) {
            state_->selection.clear();
            Framed([&] {
                for (const auto& point : *points) {
                    const int64_t at = int64_t{cursor} + point.tickOffset;
                    if (at < 0 || at > INT32_MAX) {
                        continue; // a point that would lie outside the chart
                    }
                    const auto tick = static_cast<int32_t>(at);
                    document_.SetTimelineSpeed(tick, point.value, timeline);
                    for (const auto& e : chart.timelineEvents) {
                        if (e->tick == tick && e->timeline == timeline) {
                            if (std::find(state_->selection.begin(), state_->selection.end(), e) ==
                                state_->selection.end()) {
                                state_->selection.push_back(e);
                            }
                            break;
                        }
                    }
                }
            });
        }
        break;
    default:
        break;
    }
}

void CTovalundView::InsertReferenceImage(const std::u16string& path) {
    // The file is read as the chart view would read it, off this thread: a header can take long to read.
    imageInserts_.push_back({renderer_.CheckReferenceImage(path), state_->cursorTick, document_.chart});
}

void CTovalundView::OnReferenceImagesReady() {
    host_.Invalidate();
    for (const auto& checked : renderer_.TakeCheckedReferenceImages()) {
        auto insert = std::find_if(imageInserts_.begin(), imageInserts_.end(),
                                   [&](const ImageInsert& i) { return i.ticket == checked.ticket; });
        if (insert == imageInserts_.end()) {
            continue;
        }
        const ImageInsert done = *insert;
        imageInserts_.erase(insert);
        // Another chart was opened meanwhile: the image was asked for that one.
        if (done.chart.lock() != document_.chart || document_.chart == nullptr) {
            continue;
        }
        using Status = ReferenceImageProbe::Status;
        if (checked.probe.status == Status::TooLarge) {
            ShowReferenceImagesTooLarge(
                {{checked.path, checked.probe.size.width(), checked.probe.size.height()}});
            continue;
        }
        if (checked.probe.status != Status::Ok) {
            if (IAppShell* app = document_.Services().app) {
                ShowMessage(app->GetResString(StringId::ReferenceImageUnreadable) + u"\n" +
                                PathLineText(WideToPath(checked.path)),
                            MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
            }
            continue;
        }
        ChuniChart& chart = *document_.chart;
        auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        image->objectId = chart.DrawId();
        image->tick = done.tick;
        image->length = 1920;
        image->path = checked.path;
        chart.referenceImages.push_back(std::move(image));
        // Not undoable, as bookmarks are not; the chart counts as changed, so closing asks to save it.
        document_.undoBuffer->ForceModified();
        RedrawWaveform();
    }
}

void CTovalundView::OnInsertBookmark() {
    IValueDialogs* dialogs = ValueDialogs();
    if (dialogs == nullptr) {
        return;
    }
    ChuniChartBookmark bookmark = MakeNewBookmark(*document_.chart, state_->cursorTick);
    if (!dialogs->AskBookmark(bookmark, *document_.chart, false)) {
        return;
    }
    // Not undoable; without a GUID nothing is inserted (the user is told).
    InsertNewBookmark(document_, std::move(bookmark));
}

void CTovalundView::OnEditBookmarks() {
    if (IAppShell* app = document_.Services().app; app != nullptr && app->HasBookmarkList()) {
        app->RunBookmarkList(document_, *this);
    }
}

void CTovalundView::OnInsertScriptSlide(int32_t id) {
    IScriptSlideDialog* dialog = document_.Services().scriptSlides;
    if (dialog == nullptr) {
        return;
    }
    const std::u16string initialKey = id == CommandId::InsertZigzagSlide ? u"zigzag" : u"";
    const auto elements = dialog->AskScriptSlide(initialKey);
    if (!elements) {
        return;
    }
    // The dialog ran its own event loop: the slide goes where the cursor and the timeline are now.
    const int32_t cursor = state_->cursorTick;
    const int32_t timeline = GetAppState().TimelineIndex;
    Framed([&] {
        const ChuniNotePtr slide = document_.InsertSlide(*elements, timeline, cursor);
        state_->selection.clear();
        AddToSelection(slide);
    });
}

void CTovalundView::OnInsertCurvedSlide() {
    // Nothing is recorded until the slide is committed; a second one joins the first.
    auto slide = ChuniChartObject::create<FloatingObjectCurvedSlide>();
    slide->start = state_->cursorTick;
    document_.floatingObjects.push_back(slide);
    document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
}

void CTovalundView::ShowReferenceImagesTooLarge(
    const std::vector<CChartRenderer::RefusedReferenceImage>& images) {
    IAppShell* app = document_.Services().app;
    if (app == nullptr || images.empty()) {
        return;
    }
    const std::u16string bound[] = {FormatIntW(kMaxReferenceImagePixels),
                                    FormatIntW(kMaxReferenceImageSquareSide)};
    std::u16string text = tov::FormatMessageText(app->GetResString(StringId::ReferenceImageTooLarge), bound);
    for (const auto& image : images) {
        text += u"\n" + PathLineText(WideToPath(image.path)) + u" (" + FormatIntW(image.width) + u" × " +
                FormatIntW(image.height) + u")";
    }
    ShowMessage(text, MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
}
