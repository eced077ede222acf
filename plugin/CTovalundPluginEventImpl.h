#pragma once

#include "chart/ChuniChart.h"
#include "editor/CTovalundDoc.h"
#include "editor/UndoActions.h"
#include "plugin/PluginEditScope.h"
#include "plugin/PluginHostObject.h"
#include "plugin/PluginValueRules.h"

#include <memory>
#include <utility>

// What tells the four event objects apart: the chart's event class, the plug-in's value record and
// interface, and which values the host accepts.
struct TimelineSpeedEventTraits {
    using Event = ChuniChartEventTimeline;
    using Values = PluginTimelineSpeedValues;
    using Interface = ITovalundPluginEventTimelineSpeed;
    static constexpr PluginHostKind kKind = PluginHostKind::EventTimelineSpeed;
    static constexpr const TovalundGuid* kIid = &IID_ITovalundPluginEventTimelineSpeed;
    static void Read(const Event& e, Values& v) {
        v.timeline = e.timeline;
        v.tick = e.tick;
        v.speed = e.speed;
    }
    static void Write(const Values& v, Event& e) {
        e.timeline = v.timeline;
        e.tick = v.tick;
        e.speed = v.speed;
    }
    static bool Acceptable(const Event& e) { return IsAcceptableSpeed(e.speed); }
};

struct NoteSpeedModifierEventTraits {
    using Event = ChuniChartEventNoteSpeedModifier;
    using Values = PluginNoteSpeedModifierValues;
    using Interface = ITovalundPluginEventNoteSpeedModifier;
    static constexpr PluginHostKind kKind = PluginHostKind::EventNoteSpeedModifier;
    static constexpr const TovalundGuid* kIid = &IID_ITovalundPluginEventNoteSpeedModifier;
    // The four bytes after the tick are the plug-in's: never written.
    static void Read(const Event& e, Values& v) {
        v.tick = e.tick;
        v.speed = e.speed;
    }
    static void Write(const Values& v, Event& e) {
        e.tick = v.tick;
        e.speed = v.speed;
    }
    static bool Acceptable(const Event& e) { return IsAcceptableSpeed(e.speed); }
};

struct BpmEventTraits {
    using Event = ChuniChartEventBPMChange;
    using Values = PluginBpmValues;
    using Interface = ITovalundPluginEventBpm;
    static constexpr PluginHostKind kKind = PluginHostKind::EventBpm;
    static constexpr const TovalundGuid* kIid = &IID_ITovalundPluginEventBpm;
    static void Read(const Event& e, Values& v) {
        v.tick = e.tick;
        v.bpm = e.bpm;
    }
    static void Write(const Values& v, Event& e) {
        e.tick = v.tick;
        e.bpm = v.bpm;
    }
    static bool Acceptable(const Event& e) { return IsAcceptableBpm(e.bpm); }
};

struct BeatChangeEventTraits {
    using Event = ChuniChartEventBeatChange;
    using Values = PluginBeatChangeValues;
    using Interface = ITovalundPluginEventBeatChange;
    static constexpr PluginHostKind kKind = PluginHostKind::EventBeatChange;
    static constexpr const TovalundGuid* kIid = &IID_ITovalundPluginEventBeatChange;
    static void Read(const Event& e, Values& v) {
        v.measure = e.measure;
        v.numerator = e.numerator;
        v.denominator = e.denominator;
    }
    static void Write(const Values& v, Event& e) {
        e.measure = v.measure;
        e.numerator = v.numerator;
        e.denominator = v.denominator;
    }
    static bool Acceptable(const Event& e) { return IsAcceptableBeat(e.measure, e.numerator, e.denominator); }
};

// Whether the event is one that undo can put back into its list, out of the list now, while no undo group
// is open: a change made to it now would leave no record, and undo would put it back changed. Such
// changes are refused (as `IsKeptOutOfChart` does for notes).
template <class Event>
bool IsEventKeptOutOfChart(const CTovalundDoc& doc, const std::shared_ptr<Event>& event) {
    return event && !doc.undoBuffer->IsGroupOpen() && doc.undoBuffer->KeepsOut(event.get());
}

// A plug-in's handle on one event of one kind: holds the event (alive also after it left the chart) and
// reaches the document for its undo buffer. Values the host does not accept are refused whole.
template <class Traits>
class CTovalundPluginEventImpl final
    : public PluginHostObject<CTovalundPluginEventImpl<Traits>, typename Traits::Interface> {
public:
    using Kind = Traits;
    using Event = typename Traits::Event;
    using EventPtr = std::shared_ptr<Event>;
    using Values = typename Traits::Values;

    static constexpr PluginHostKind kKind = Traits::kKind;
    static constexpr const TovalundGuid* kAnswers[] = {&IID_ITovalundPluginBase, &IID_ITovalundPluginEvent,
                                                       Traits::kIid, nullptr};

    static CTovalundPluginEventImpl* Create(EventPtr event, CTovalundDoc& doc) {
        return new CTovalundPluginEventImpl(std::move(event), doc);
    }
    // Stores a new object for the event through `out` (typed as the kind's interface); 0 when `out` is
    // null or there is no event.
    template <class Out>
    static int32_t HandOut(const EventPtr& event, CTovalundDoc& doc, Out** out) {
        if (out == nullptr || !event) {
            return 0;
        }
        *out = static_cast<typename Traits::Interface*>(Create(event, doc));
        return 1;
    }
    // The event behind an object a plug-in passed in; empty when it is not one of the host's events of
    // this kind.
    static EventPtr EventOf(ITovalundPluginEvent* object) {
        CTovalundPluginEventImpl* impl = CTovalundPluginEventImpl::FromPlugin(object);
        return impl != nullptr ? impl->event_ : nullptr;
    }

    const EventPtr& GetEvent() const { return event_; }

    int32_t GetId() noexcept override { return this->OnHostThread() ? event_->objectId : 0; }

    void GetValues(void* out) noexcept override {
        if (out != nullptr && this->OnHostThread()) {
            Traits::Read(*event_, *static_cast<Values*>(out));
        }
    }

    void SetValues(const void* values) noexcept override {
        if (values == nullptr || !this->OnHostThread()) {
            return;
        }
        auto written = ChuniChartObject::create<Event>();
        event_->CopyTo(*written);
        Traits::Write(*static_cast<const Values*>(values), *written);
        Change(event_, *written);
    }

    void CopyFrom(ITovalundPluginEvent* other) noexcept override {
        if (!this->OnHostThread()) {
            return;
        }
        const EventPtr source = EventOf(other);
        if (!source) {
            return;
        }
        auto written = ChuniChartObject::create<Event>();
        event_->CopyTo(*written);
        // Values are taken only from the same event (the same object id).
        if (source->objectId == event_->objectId) {
            source->CopyTo(*written);
        }
        Change(event_, *written);
    }

    void CopyTo(ITovalundPluginEvent* other) noexcept override {
        if (!this->OnHostThread()) {
            return;
        }
        const EventPtr target = EventOf(other);
        if (!target) {
            return;
        }
        Change(target, *event_);
    }

    const void* GetInternal() noexcept override { return this->OnHostThread() ? event_.get() : nullptr; }

private:
    friend class PluginHostObject<CTovalundPluginEventImpl<Traits>, typename Traits::Interface>;
    CTovalundPluginEventImpl(EventPtr event, CTovalundDoc& doc) : event_(std::move(event)), doc_(&doc) {}
    ~CTovalundPluginEventImpl() = default;

    // Gives `target` the values of `values`, recorded for undo; refused whole when the host does not
    // accept them.
    void Change(const EventPtr& target, const Event& values) {
        if (!Traits::Acceptable(values) || IsEventKeptOutOfChart(*doc_, target)) {
            return;
        }
        PluginEditScope edit(*doc_);
        auto record = std::make_shared<UndoActionEventProperty<Event>>();
        record->CaptureBefore(target);
        values.CopyTo(*target);
        record->CaptureAfter(*target);
        edit.Offer(record);
    }

    EventPtr event_;
    CTovalundDoc* doc_;
};

using CTovalundPluginEventTimelineSpeedImpl = CTovalundPluginEventImpl<TimelineSpeedEventTraits>;
using CTovalundPluginEventNoteSpeedModifierImpl = CTovalundPluginEventImpl<NoteSpeedModifierEventTraits>;
using CTovalundPluginEventBpmImpl = CTovalundPluginEventImpl<BpmEventTraits>;
using CTovalundPluginEventBeatChangeImpl = CTovalundPluginEventImpl<BeatChangeEventTraits>;
