#include "plugin/CTovalundPluginChartImpl.h"

#include "editor/CTovalundDoc.h"
#include "plugin/CTovalundPluginEventImpl.h"
#include "plugin/CTovalundPluginNoteImpl.h"
#include "plugin/PluginEditScope.h"
#include "plugin/PluginNoteTree.h"
#include "plugin/PluginUndoActions.h"

#include <limits>

namespace {

// Makes a new event of the kind, in no chart (values 0, a beat change with denominator 1), with an id
// from the chart's counter, and hands it out.
template <class Impl>
int32_t CreateEventOf(CTovalundDoc& doc, void** out) {
    auto event = ChuniChartObject::create<typename Impl::Event>();
    event->objectId = doc.chart->DrawId();
    ITovalundPluginEvent* object = nullptr;
    Impl::HandOut(event, doc, &object);
    *out = object;
    return 1;
}

// Puts a host event into its list, recorded. A BPM or signature the host does not accept is refused
// (0). An event whose position is taken stays out (1), and then nothing is recorded: undo must not take
// out the event that holds the position.
template <class Impl>
int32_t AddEventOf(CTovalundDoc& doc, const typename Impl::EventPtr& event) {
    using Event = typename Impl::Event;
    if (!Impl::Kind::Acceptable(*event) || IsEventKeptOutOfChart(doc, event)) {
        return 0;
    }
    ChuniChart& chart = *doc.chart;
    auto& list = ChartEventList<Event>::Of(chart);
    const size_t before = list.size();
    PluginEditScope edit(doc);
    ChartEventList<Event>::Add(chart, event);
    if (list.size() != before) {
        edit.Offer(std::make_shared<UndoActionEventInsert<Event>>(event));
    }
    return 1;
}

// Takes the first event of the list with the event's object id out, recorded; nothing when there is none.
template <class Impl>
int32_t RemoveEventOf(CTovalundDoc& doc, const typename Impl::EventPtr& event) {
    using Event = typename Impl::Event;
    auto& list = ChartEventList<Event>::Of(*doc.chart);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->objectId == event->objectId) {
            PluginEditScope edit(doc);
            // The record holds the event that leaves the list, which undo puts back.
            edit.Offer(std::make_shared<UndoActionEventDelete<Event>>(*it));
            list.erase(it);
            return 1;
        }
    }
    return 1;
}

// The first event of the kind's list that `match` accepts, handed out.
template <class Impl, class Out, class Match>
int32_t FindEventOf(CTovalundDoc& doc, Out** out, Match match) {
    if (out == nullptr) {
        return 0;
    }
    for (const auto& event : ChartEventList<typename Impl::Event>::Of(*doc.chart)) {
        if (match(*event)) {
            return Impl::HandOut(event, doc, out);
        }
    }
    return 0;
}

// Calls `action` with the host event class the object belongs to and its event; 0 for any other object.
template <class Action>
int32_t WithHostEvent(ITovalundPluginEvent* object, Action action) {
    if (auto e = CTovalundPluginEventTimelineSpeedImpl::EventOf(object)) {
        return action.template operator()<CTovalundPluginEventTimelineSpeedImpl>(e);
    }
    if (auto e = CTovalundPluginEventNoteSpeedModifierImpl::EventOf(object)) {
        return action.template operator()<CTovalundPluginEventNoteSpeedModifierImpl>(e);
    }
    if (auto e = CTovalundPluginEventBpmImpl::EventOf(object)) {
        return action.template operator()<CTovalundPluginEventBpmImpl>(e);
    }
    if (auto e = CTovalundPluginEventBeatChangeImpl::EventOf(object)) {
        return action.template operator()<CTovalundPluginEventBeatChangeImpl>(e);
    }
    return 0;
}

} // namespace

CTovalundPluginChartImpl* CTovalundPluginChartImpl::Create(CTovalundDoc& doc) {
    return new CTovalundPluginChartImpl(doc);
}

int32_t CTovalundPluginChartImpl::CreateNote(ITovalundPluginNote** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    auto note = ChuniChartObject::create<ChuniNote>();
    note->noteId = doc_->chart->DrawId();
    NoteMadeForPlugin(note, true);
    return CTovalundPluginNoteImpl::HandOut(note, *doc_, out);
}

int32_t CTovalundPluginChartImpl::GetNoteCount() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    const size_t count = doc_->chart->notes.size();
    return count > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(count);
}

int32_t CTovalundPluginChartImpl::GetNote(int32_t position, ITovalundPluginNote** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    const ChuniNoteList& notes = doc_->chart->notes;
    if (out == nullptr || position < 0 || static_cast<size_t>(position) >= notes.size()) {
        return 0;
    }
    return CTovalundPluginNoteImpl::HandOut(notes[static_cast<size_t>(position)], *doc_, out);
}

int32_t CTovalundPluginChartImpl::AddNote(ITovalundPluginNote* note) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    const ChuniNotePtr n = CTovalundPluginNoteImpl::NoteOf(note);
    // A note that has a place already (a root, or a piece of a long note) does not take a second one; a
    // note that undo puts back takes none outside a group.
    if (!n || HasPlace(*doc_->chart, n) || IsKeptOutOfChart(*doc_, n)) {
        return 0;
    }
    PluginEditScope edit(*doc_);
    const std::weak_ptr<ChuniNote> link = n->parent; // a child taken out still names the parent it left
    doc_->chart->AddNote(n);
    NotePlaced(*n);
    auto record = std::make_shared<UndoActionNoteInsert>();
    record->SetNote(n); // a root: no parent
    record->KeepLinkBefore(link);
    edit.Offer(record);
    return 1;
}

int32_t CTovalundPluginChartImpl::RemoveNote(ITovalundPluginNote* note) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    const ChuniNotePtr n = CTovalundPluginNoteImpl::NoteOf(note);
    if (!n) {
        return 0;
    }
    if (IsKeptOutOfChart(*doc_, n)) {
        return 1; // in no list of the chart: nothing to remove
    }
    PluginEditScope edit(*doc_);
    // The document's delete: recorded, with the rules for the pieces of long notes.
    return doc_->DeleteObjects({n}) ? 1 : 0;
}

void CTovalundPluginChartImpl::ShiftAllTicks(int32_t delta) noexcept {
    if (!OnHostThread()) {
        return;
    }
    if (delta == 0) {
        return;
    }
    ChuniChart& chart = *doc_->chart;
    PluginEditScope edit(*doc_);
    auto record = std::make_shared<UndoActionTickShift>();
    ForEachNoteRecursive(chart.notes,
                         [&record, delta](const ChuniNotePtr& n) { record->Shift(n, n->tick, delta); });
    for (const auto& e : chart.bpmEvents) {
        record->Shift(e, e->tick, delta);
    }
    for (const auto& e : chart.noteSpeedEvents) {
        record->Shift(e, e->tick, delta);
    }
    for (const auto& e : chart.timelineEvents) {
        record->Shift(e, e->tick, delta);
    }
    if (!record->Empty()) {
        edit.Offer(record);
    }
}

int32_t CTovalundPluginChartImpl::CreateEvent(const TovalundGuid* kind, void** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr || kind == nullptr) {
        return 0;
    }
    if (SameInterface(*kind, IID_ITovalundPluginEventTimelineSpeed)) {
        return CreateEventOf<CTovalundPluginEventTimelineSpeedImpl>(*doc_, out);
    }
    if (SameInterface(*kind, IID_ITovalundPluginEventNoteSpeedModifier)) {
        return CreateEventOf<CTovalundPluginEventNoteSpeedModifierImpl>(*doc_, out);
    }
    if (SameInterface(*kind, IID_ITovalundPluginEventBpm)) {
        return CreateEventOf<CTovalundPluginEventBpmImpl>(*doc_, out);
    }
    if (SameInterface(*kind, IID_ITovalundPluginEventBeatChange)) {
        return CreateEventOf<CTovalundPluginEventBeatChangeImpl>(*doc_, out);
    }
    return 0;
}

int32_t CTovalundPluginChartImpl::AddEvent(ITovalundPluginEvent* event) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    CTovalundDoc& doc = *doc_;
    return WithHostEvent(
        event, [&doc]<class Impl>(const typename Impl::EventPtr& e) { return AddEventOf<Impl>(doc, e); });
}

int32_t CTovalundPluginChartImpl::RemoveEvent(ITovalundPluginEvent* event) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    CTovalundDoc& doc = *doc_;
    return WithHostEvent(
        event, [&doc]<class Impl>(const typename Impl::EventPtr& e) { return RemoveEventOf<Impl>(doc, e); });
}

int32_t CTovalundPluginChartImpl::GetTimelineSpeed(int32_t tick, int32_t timeline,
                                                   ITovalundPluginEventTimelineSpeed** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return FindEventOf<CTovalundPluginEventTimelineSpeedImpl>(
        *doc_, out,
        [&](const ChuniChartEventTimeline& e) { return e.tick == tick && e.timeline == timeline; });
}

int32_t CTovalundPluginChartImpl::GetNoteSpeedModifier(int32_t tick,
                                                       ITovalundPluginEventNoteSpeedModifier** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return FindEventOf<CTovalundPluginEventNoteSpeedModifierImpl>(
        *doc_, out, [&](const ChuniChartEventNoteSpeedModifier& e) { return e.tick == tick; });
}

int32_t CTovalundPluginChartImpl::GetBpm(int32_t tick, ITovalundPluginEventBpm** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return FindEventOf<CTovalundPluginEventBpmImpl>(
        *doc_, out, [&](const ChuniChartEventBPMChange& e) { return e.tick == tick; });
}

int32_t CTovalundPluginChartImpl::GetBeatChange(int32_t measure,
                                                ITovalundPluginEventBeatChange** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return FindEventOf<CTovalundPluginEventBeatChangeImpl>(
        *doc_, out, [&](const ChuniChartEventBeatChange& e) { return e.measure == measure; });
}
