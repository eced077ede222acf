/*
 * Six chart event kinds, each a set of plain value fields, share one copy scheme.
 * ChuniChartEventOf<Derived> implements both virtual copy operations of the base: it casts the
 * other event to Derived with dynamic_cast, then calls Derived's AssignValues, so each kind only
 * lists its own fields there. CopyFrom also requires equal objectId values, while CopyTo does not.
 * Both ignore an event of another kind. Shared-pointer aliases give the usual way the events are
 * held.
 */
#pragma once

#include "chart/ChuniChartObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Common base of the six event kinds.
class ChuniChartEvent : public ChuniChartObject {
public:
    using ChuniChartObject::ChuniChartObject;

    // Copies the other event's values when it is of the same class and has the same object id.
    virtual void CopyFrom(const ChuniChartEvent& other) = 0;
    // Copies this event's values into the other (of the same class) unconditionally.
    virtual void CopyTo(ChuniChartEvent& other) const = 0;
};

// Implements the two copy operations for an event class whose values are its `Values` member.
template <class Derived>
class ChuniChartEventOf : public ChuniChartEvent {
public:
    using ChuniChartEvent::ChuniChartEvent;

    // Copies nothing, and raises no error, when the other event is of another kind or has another
    // objectId. The static_cast of this is sound only because Derived is the class that inherits
    // this template with itself as argument.
    void CopyFrom(const ChuniChartEvent& other) override {
        auto* same = dynamic_cast<const Derived*>(&other);
        if (same != nullptr && same->objectId == objectId) {
            static_cast<Derived*>(this)->AssignValues(*same);
        }
    }
    // There is no objectId check, so values can pass between two distinct events of the same kind.
    // The cast yields null for any other kind, and the target is then left unchanged.
    void CopyTo(ChuniChartEvent& other) const override {
        if (auto* same = dynamic_cast<Derived*>(&other)) {
            same->AssignValues(*static_cast<const Derived*>(this));
        }
    }
};

class ChuniChartEventTimeline : public ChuniChartEventOf<ChuniChartEventTimeline> {
public:
    using ChuniChartEventOf::ChuniChartEventOf;
    int32_t tick = 0;
    int32_t timeline = 0;
    double speed = 0.0;
    // Copies only the three fields declared here; inherited members, objectId among them, keep
    // their values.
    void AssignValues(const ChuniChartEventTimeline& o) {
        tick = o.tick;
        timeline = o.timeline;
        speed = o.speed;
    }
};

class ChuniChartEventBPMChange : public ChuniChartEventOf<ChuniChartEventBPMChange> {
public:
    using ChuniChartEventOf::ChuniChartEventOf;
    int32_t tick = 0;
    double bpm = 0.0;
    void AssignValues(const ChuniChartEventBPMChange& o) {
        tick = o.tick;
        bpm = o.bpm;
    }
};

class ChuniChartEventBeatChange : public ChuniChartEventOf<ChuniChartEventBeatChange> {
public:
    using ChuniChartEventOf::ChuniChartEventOf;
    int32_t measure = 0; // index of the first measure with this signature
    int32_t numerator = 0;
    int32_t denominator = 1;
    void AssignValues(const ChuniChartEventBeatChange& o) {
        measure = o.measure;
        numerator = o.numerator;
        denominator = o.denominator;
    }
};

class ChuniChartEventNoteSpeedModifier : public ChuniChartEventOf<ChuniChartEventNoteSpeedModifier> {
public:
    using ChuniChartEventOf::ChuniChartEventOf;
    int32_t tick = 0;
    double speed = 0.0;
    void AssignValues(const ChuniChartEventNoteSpeedModifier& o) {
        tick = o.tick;
        speed = o.speed;
    }
};

class ChuniChartEventMeasBreaker : public ChuniChartEventOf<ChuniChartEventMeasBreaker> {
public:
    using ChuniChartEventOf::ChuniChartEventOf;
    int32_t measure = 0;
    void AssignValues(const ChuniChartEventMeasBreaker& o) { measure = o.measure; }
};

class ChuniChartEventReferenceImage : public ChuniChartEventOf<ChuniChartEventReferenceImage> {
public:
    using ChuniChartEventOf::ChuniChartEventOf;
    int32_t tick = 0;
    int32_t length = 1;
    std::u16string path;
    void AssignValues(const ChuniChartEventReferenceImage& o) {
        tick = o.tick;
        length = o.length;
        // A full string assignment, so each event holds its own copy of the path text.
        path = o.path;
    }
};

using ChuniChartEventTimelinePtr = std::shared_ptr<ChuniChartEventTimeline>;
using ChuniChartEventBPMChangePtr = std::shared_ptr<ChuniChartEventBPMChange>;
using ChuniChartEventBeatChangePtr = std::shared_ptr<ChuniChartEventBeatChange>;
using ChuniChartEventNoteSpeedModifierPtr = std::shared_ptr<ChuniChartEventNoteSpeedModifier>;
using ChuniChartEventMeasBreakerPtr = std::shared_ptr<ChuniChartEventMeasBreaker>;
using ChuniChartEventReferenceImagePtr = std::shared_ptr<ChuniChartEventReferenceImage>;
