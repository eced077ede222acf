// The view's editing commands: clipboard, selection, deletion, timeline moves, undo and the transforms.

#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "editor/AppState.h"
#include "editor/CountLines.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

#include <algorithm>

namespace {
bool Contains(const std::vector<std::shared_ptr<ChuniChartObject>>& list, const ChuniChartObject* object) {
    return std::any_of(list.begin(), list.end(), [object](const auto& o) { return o.get() == object; });
}
} // namespace

bool CTovalundView::ClipboardOffersChart() const {
    IClipboard* clipboard = document_.Services().clipboard;
    return clipboard != nullptr && clipboard->HasData(kChartClipboardMimeType);
}

ChuniNoteList CTovalundView::SelectedRootNotes() const {
    ChuniNoteList roots;
    for (const auto& object : state_->selection) {
        auto note = std::dynamic_pointer_cast<ChuniNote>(object);
        if (note && !note->parent.lock()) {
            roots.push_back(std::move(note));
        }
    }
    return roots;
}

void CTovalundView::AddToSelection(const ChuniNotePtr& note) {
    if (!note) {
        return;
    }
    auto& selection = state_->selection;
    auto add = [&selection](const ChuniNotePtr& n) {
        if (!Contains(selection, n.get())) {
            selection.push_back(n);
        }
    };
    add(note);
    ForEachNoteRecursive(note->children, add);
}

void CTovalundView::RepaintAfterSelection() {
    host_.UpdateNow();
    RedrawWaveform();
}

int32_t CTovalundView::CopyBaseTick() const {
    const int32_t low = renderer_.GetObjectsBounds(state_->selection).tickLow;
    return state_->pickedSelection ? low : std::min(low, state_->cursorTick);
}

void CTovalundView::OnUndoRedo(bool undo) {
    state_->selection.clear();
    if (undo) {
        document_.UndoAndRefresh();
    } else {
        document_.RedoAndRefresh();
    }
    host_.Invalidate();
}

// Copy, copy events (the same) and cut.
void CTovalundView::OnCopy(int32_t id) {
    if (state_->selection.empty()) {
        return;
    }
    const auto selection = state_->selection;
    const int32_t base = CopyBaseTick();
    if (id != CommandId::EditCut) {
        if (!document_.CopyToClipboard(selection, base)) {
            ShowMessage(document_.Services().app != nullptr
                            ? document_.Services().app->GetResString(StringId::CopyFailed)
                            : std::u16string(),
                        MessageBoxType::IconError);
        }
        return;
    }
    // Cut deletes only what reached the clipboard: a failed copy keeps the selection in the chart.
    bool copied = true;
    Framed([&] { copied = document_.CutToClipboard(selection, base); });
    if (!copied) {
        ShowMessage(document_.Services().app != nullptr
                        ? document_.Services().app->GetResString(StringId::CopyFailed)
                        : std::u16string(),
                    MessageBoxType::IconError);
        return;
    }
    state_->selection.clear();
}

void CTovalundView::OnPaste(bool mirror) {
    const int32_t tick = state_->cursorTick;
    CTovalundDoc::PasteLeftOut leftOut;
    Framed([&] { document_.PasteFromClipboard(tick, mirror, &leftOut); });
    // What the chart could not take, and the heights it held, are named by count; a paste that left nothing
    // out and held nothing says nothing.
    IAppShell* app = document_.Services().app;
    if (app == nullptr) {
        return;
    }
    const std::u16string lines = CountLines(*app, {{leftOut.notes, StringId::PasteNotesLeftOut},
                                                   {leftOut.events, StringId::PasteEventsLeftOut},
                                                   {leftOut.valuesHeld, StringId::PasteHeightsHeld}});
    if (!lines.empty()) {
        ShowMessage(lines, MessageBoxType::IconWarning);
    }
}

void CTovalundView::OnSelect(int32_t id) {
    if (id == CommandId::EditSelectAll) {
        auto& selection = state_->selection;
        selection.clear();
        const NoteKindFilter& filter = GetAppState().NoteKindFilter;
        // Every tree is taken whole and a note belongs to one tree only, so nothing can be listed twice:
        // the notes go in without the duplicate check of AddToSelection, which would make this quadratic.
        for (const auto& note : document_.chart->notes) {
            if (note && NoteTreePassesFilter(*note, filter)) {
                selection.push_back(note);
                ForEachNoteRecursive(note->children,
                                     [&selection](const ChuniNotePtr& n) { selection.push_back(n); });
            }
        }
        if (filter.EventsVisible()) {
            const ChuniChart& chart = *document_.chart;
            selection.insert(selection.end(), chart.bpmEvents.begin(), chart.bpmEvents.end());
            selection.insert(selection.end(), chart.timelineEvents.begin(), chart.timelineEvents.end());
            selection.insert(selection.end(), chart.noteSpeedEvents.begin(), chart.noteSpeedEvents.end());
            selection.insert(selection.end(), chart.beatEvents.begin(), chart.beatEvents.end());
        }
        state_->pickedSelection = false;
        RepaintAfterSelection();
    } else if (id == CommandId::Deselect) {
        state_->selection.clear();
        RepaintAfterSelection();
    }
    // Selecting from the start to the cursor and from the cursor to the end have no effect.
}

void CTovalundView::OnDelete(int32_t id) {
    // Deleting child notes and deleting events have no effect.
    if (id != CommandId::EditClear || state_->selection.empty()) {
        return;
    }
    const auto selection = state_->selection;
    Framed([&] { document_.DeleteObjects(selection); });
    state_->selection.clear();
}

void CTovalundView::OnMoveToCurrentTimeline() {
    const int32_t timeline = GetAppState().TimelineIndex;
    const auto selection = state_->selection;
    Framed([&] {
        for (const auto& object : selection) {
            // A note already on the timeline is left alone: a command that changes nothing leaves no step.
            if (auto note = std::dynamic_pointer_cast<ChuniNote>(object);
                note && note->timeline != timeline) {
                document_.SetNoteTimeline(note, timeline);
            }
        }
    });
}

void CTovalundView::OnTransform(int32_t id) {
    const int32_t cursor = state_->cursorTick;
    // The commands that act at the cursor do so with or without a selection.
    switch (id) {
    case CommandId::SplitSlide:
        Framed([&] { document_.SplitSlides(cursor); });
        return;
    case CommandId::SplitAirCrush:
        Framed([&] { document_.SplitAirCrushes(cursor); });
        return;
    case CommandId::AirSlideToSlide:
        Framed([&] { document_.ConvertAirSlidesToSlides(cursor); });
        return;
    default:
        break;
    }
    if (state_->selection.empty()) {
        return;
    }
    const ChuniNoteList roots = SelectedRootNotes();
    const ChartObjectBounds bounds = renderer_.GetObjectsBounds(state_->selection);
    switch (id) {
    case CommandId::MirrorNotes:
        Framed([&] {
            for (const auto& note : roots) {
                document_.MirrorNote(note);
            }
            ChuniChart::UpdateCurveCache(roots);
        });
        break;
    case CommandId::FlipInTime:
        Framed([&] { document_.FlipNotesInTime(roots, bounds.tickLow, bounds.tickHigh); });
        break;
    case CommandId::JoinSlidesRelay:
    case CommandId::JoinSlidesControl:
        Framed([&] { document_.JoinSlides(roots, id == CommandId::JoinSlidesControl); });
        break;
    case CommandId::SlideToAirSlide:
        Framed([&] { document_.ConvertSlidesToAirSlides(roots); });
        break;
    case CommandId::JoinAirCrush:
        Framed([&] { document_.JoinAirCrushes(roots); });
        break;
    case CommandId::ScaleTime: {
        IValueDialogs* dialogs = ValueDialogs();
        if (dialogs == nullptr) {
            break;
        }
        const float largest =
            CTovalundDoc::LargestTimeScaleFactor(roots, bounds.tickLow, NOTE_VALUE_UNCHANGED);
        if (largest < 0.0f) {
            ShowTimeScaleRefusal(std::nullopt, largest);
            break;
        }
        const std::optional<float> factor = dialogs->AskTimeScale(1.0f, largest);
        if (!factor) {
            break;
        }
        // The dialog ran an event loop: the selection is taken as it is now, and the factor checked
        // against it again.
        const ChuniNoteList now = SelectedRootNotes();
        const int32_t pivot = renderer_.GetObjectsBounds(state_->selection).tickLow;
        bool scaled = false;
        Framed([&] { scaled = document_.ScaleNotesInTime(now, *factor, pivot, NOTE_VALUE_UNCHANGED); });
        if (!scaled) {
            ShowTimeScaleRefusal(*factor,
                                 CTovalundDoc::LargestTimeScaleFactor(now, pivot, NOTE_VALUE_UNCHANGED));
        }
        break;
    }
    default:
        break;
    }
}

void CTovalundView::ShowTimeScaleRefusal(std::optional<float> factor, float largest) {
    IAppShell* app = document_.Services().app;
    if (app == nullptr) {
        return;
    }
    if (!factor || largest < 0.0f) {
        ShowMessage(app->GetResString(StringId::TimeScaleImpossible), MessageBoxType::IconWarning);
        return;
    }
    const std::u16string values[] = {FormatBoundW(*factor, 2), FormatBoundW(largest, 2)};
    ShowMessage(tov::FormatMessageText(app->GetResString(StringId::TimeScaleTooLarge), values),
                MessageBoxType::IconWarning);
}
