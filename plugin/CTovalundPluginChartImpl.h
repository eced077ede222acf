/*
 * Declares the chart object a plug-in works with, built on the shared host-object template, which
 * is given this class and the interface it implements. The constructor and destructor are private,
 * so objects come only from `Create`.
 */
#pragma once

#include "plugin/PluginHostObject.h"

class CTovalundDoc;

// A plug-in's handle on the document's current chart: its root notes and four timing event lists. Every
// changing slot leaves undo records (kept inside an open group); nothing here redraws or sorts.
class CTovalundPluginChartImpl final
    : public PluginHostObject<CTovalundPluginChartImpl, ITovalundPluginChart> {
public:
    static constexpr PluginHostKind kKind = PluginHostKind::Chart;
    // The interface ids this object answers to, ending in a null entry.
    static constexpr const TovalundGuid* kAnswers[] = {&IID_ITovalundPluginBase, &IID_ITovalundPluginChart,
                                                       nullptr};

    static CTovalundPluginChartImpl* Create(CTovalundDoc& doc);

    int32_t CreateNote(ITovalundPluginNote** out) noexcept override;
    int32_t GetNoteCount() noexcept override;
    int32_t GetNote(int32_t position, ITovalundPluginNote** out) noexcept override;
    int32_t AddNote(ITovalundPluginNote* note) noexcept override;
    int32_t RemoveNote(ITovalundPluginNote* note) noexcept override;
    void ShiftAllTicks(int32_t delta) noexcept override;
    int32_t CreateEvent(const TovalundGuid* kind, void** out) noexcept override;
    int32_t AddEvent(ITovalundPluginEvent* event) noexcept override;
    int32_t RemoveEvent(ITovalundPluginEvent* event) noexcept override;
    int32_t GetTimelineSpeed(int32_t tick, int32_t timeline,
                             ITovalundPluginEventTimelineSpeed** out) noexcept override;
    int32_t GetNoteSpeedModifier(int32_t tick, ITovalundPluginEventNoteSpeedModifier** out) noexcept override;
    int32_t GetBpm(int32_t tick, ITovalundPluginEventBpm** out) noexcept override;
    // Beat changes are looked up by measure, not by tick, since a beat-change event carries a
    // measure and no tick.
    int32_t GetBeatChange(int32_t measure, ITovalundPluginEventBeatChange** out) noexcept override;

private:
    // The template is a friend so it can reach the private constructor and destructor; no other
    // code can create or delete the object directly.
    friend class PluginHostObject<CTovalundPluginChartImpl, ITovalundPluginChart>;
    // Stores only the document's address, and the default destructor leaves it alone, so the
    // document must outlive this object.
    explicit CTovalundPluginChartImpl(CTovalundDoc& doc) : doc_(&doc) {}
    ~CTovalundPluginChartImpl() = default;

    CTovalundDoc* doc_;
};
