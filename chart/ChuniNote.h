#pragma once

#include "chart/ChuniChartObject.h"
#include "chart/NoteCodes.h"

#include <cstdint>
#include <memory>
#include <vector>

class ChuniNoteCurveCache;
class ChuniNote;

using ChuniNotePtr = std::shared_ptr<ChuniNote>;
using ChuniNoteList = std::vector<ChuniNotePtr>;

// One note, or one piece of a long note. A long note is a small tree: the begin note owns its later
// pieces as children sorted by tick; each child refers back to its parent weakly.
class ChuniNote : public ChuniChartObject {
public:
    explicit ChuniNote(CreateKey key);
    ~ChuniNote() override;

    // A new note holding the values of `other` when `other` has no id yet (the raw notes of the text
    // readers); a default note otherwise.
    static ChuniNotePtr CreateFrom(const ChuniNote& other);

    int32_t noteId = 0;
    int32_t kind = 0;
    int32_t longAttribute = 0;
    int32_t direction = 0;
    int32_t extraFlag = 0;
    int32_t crushColour = 0;
    int32_t x = 0;
    int32_t width = 1;
    int32_t height = 80;
    int32_t crushInterval = 0;
    // Editor working bits, never written to files nor copied. Bit 0: children need a re-sort.
    int32_t workFlags = 0;
    int32_t tick = 0;
    int32_t timeline = 0;
    ChuniNoteList children;
    std::weak_ptr<ChuniNote> parent;
    std::unique_ptr<ChuniNoteCurveCache> curveCache;

    static constexpr int32_t kWorkFlagResortChildren = 1;
    // Set by a reader on a note whose height it held at the nearest value the chart file keeps, until the
    // value judgement that ends the read counts it (chart/ChartValueRules.h); never set on a chart's note.
    static constexpr int32_t kWorkFlagHeightHeld = 16;

    // Shared pointer to this note (empty when the note is not held by one).
    ChuniNotePtr SharedSelf();

    bool AddChild(const ChuniNotePtr& child);
    void AddChildren(const ChuniNoteList& list);
    bool RemoveChild(const ChuniNotePtr& child);
    ChuniNotePtr DetachChild(const ChuniNotePtr& child);
    ChuniNotePtr GetRoot();
    ChuniNotePtr Clone() const;
    void CopyFrom(const ChuniNote& other, bool resortParent);
    void ShiftChildrenTick(int32_t delta);
    void Mirror(bool recursive);
    void SortChildren();

    // Copies the eleven property values (not the id, the work bits or the tree).
    void CopyValuesFrom(const ChuniNote& other);
};

// A new note with the given kind, role, tick, lanes and height (the other values as the factory sets them).
ChuniNotePtr MakeNote(int32_t kind, int32_t longAttribute, int32_t tick, int32_t x = 0, int32_t width = 1,
                      int32_t height = 80);

// Sorts a note list by ascending tick, keeping the order of notes with equal ticks.
void SortNotesByTick(ChuniNoteList& list);
