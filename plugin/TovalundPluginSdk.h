/*
 * Tovalund plug-in interface, SDK version 2. For plug-ins written in C and in C++.
 *
 * A plug-in is a shared object `<name>.so` with a `<name>.ini` beside it in the editor's `plugins`
 * folder. It exports two functions (see the end of this file): `TovalundPluginGetInfo` fills a
 * `PluginInfo` with `sdkVersion` 2, and `TovalundPluginCommandCreate` makes the plug-in's one command
 * object. When the user picks the command in the extensions menu, the editor calls its `Invoke` with a
 * context object; through the context the command reaches the open document, its chart and its undo
 * history.
 *
 * Every interface is a table of functions reached through the first pointer-sized member of the object;
 * each function takes the object pointer first. An interface extends its base by appending slots. In C++
 * the interfaces are classes of pure virtual functions declared in slot order (no virtual destructor,
 * which would add slots); in C an object is a pointer to its table (`lpVtbl`). The `...Vtbl` records
 * below give the tables slot by slot in both languages.
 *
 * Rules:
 * - Results: 1 for success, 0 for failure, unless a slot says otherwise.
 * - An object stored through an out parameter carries one reference that the receiver must release.
 * - Note and event objects are made fresh for each request: compare chart objects by their `GetId`, never
 *   by pointer.
 * - Objects a plug-in passes to the editor must be the editor's own; objects made by the plug-in are
 *   refused.
 * - Edits are kept for undo only between `BeginGroup` and `Commit` (or `Cancel`) of the undo buffer; a
 *   command that opens a group closes it before `Invoke` returns (the editor commits a group left open).
 * - The editor's functions never throw. Exceptions thrown by the command are caught and reported.
 * - Everything runs on the editor's user-interface thread, inside the command.
 * - A new slot is only ever appended, and comes with a new `sdkVersion`.
 */
#ifndef TOVALUND_PLUGIN_SDK_H
#define TOVALUND_PLUGIN_SDK_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define TOVALUND_STATIC_ASSERT(condition, message) static_assert(condition, message)
#define TOVALUND_EXTERN_C extern "C"
#else
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>
#define TOVALUND_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#define TOVALUND_EXTERN_C
#endif

/* The SDK version `TovalundPluginGetInfo` reports; the editor accepts only this one. */
#define TOVALUND_PLUGIN_SDK_VERSION 2

/* ---- Identifiers ---- */

/* A 16-byte interface identifier in the usual GUID layout. Identifiers are told apart by their first 8
 * bytes (`data1` to `data3`). */
typedef struct TovalundGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} TovalundGuid;

#ifdef __cplusplus
#define TOVALUND_DEFINE_GUID(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7)                               \
    inline constexpr TovalundGuid name = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}
#else
#define TOVALUND_DEFINE_GUID(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7)                               \
    static const TovalundGuid name = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}
#endif

/* {B2F76848-FB04-4CFC-9E5A-B5E4FD4747CA} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginBase, 0xB2F76848, 0xFB04, 0x4CFC, 0x9E, 0x5A, 0xB5, 0xE4, 0xFD, 0x47,
                     0x47, 0xCA);
/* {577C993C-679C-4ECD-B205-31C64E574DB2} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginContext, 0x577C993C, 0x679C, 0x4ECD, 0xB2, 0x05, 0x31, 0xC6, 0x4E,
                     0x57, 0x4D, 0xB2);
/* {F90DCE72-71CA-412D-94CE-B4AE89FE5A12} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginDocument, 0xF90DCE72, 0x71CA, 0x412D, 0x94, 0xCE, 0xB4, 0xAE, 0x89,
                     0xFE, 0x5A, 0x12);
/* {6DB9DD3F-631B-4496-BF5B-535FF1F0EEB0} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginChart, 0x6DB9DD3F, 0x631B, 0x4496, 0xBF, 0x5B, 0x53, 0x5F, 0xF1, 0xF0,
                     0xEE, 0xB0);
/* {E9200B48-FEE7-4332-9811-E4B63B96508F} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginUndoBuffer, 0xE9200B48, 0xFEE7, 0x4332, 0x98, 0x11, 0xE4, 0xB6, 0x3B,
                     0x96, 0x50, 0x8F);
/* {7BF6174E-DDF7-498C-AE30-A92DCE2B94D9} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginNote, 0x7BF6174E, 0xDDF7, 0x498C, 0xAE, 0x30, 0xA9, 0x2D, 0xCE, 0x2B,
                     0x94, 0xD9);
/* {46EF4465-7E1C-418E-A9C1-6B7B38A07B08}: host-private. */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginNoteInternal, 0x46EF4465, 0x7E1C, 0x418E, 0xA9, 0xC1, 0x6B, 0x7B,
                     0x38, 0xA0, 0x7B, 0x08);
/* {EF0F83B1-0F11-44D4-BB49-CDA1D09FF61E} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginEvent, 0xEF0F83B1, 0x0F11, 0x44D4, 0xBB, 0x49, 0xCD, 0xA1, 0xD0, 0x9F,
                     0xF6, 0x1E);
/* {8A7C2E24-F055-4F41-A7A4-2F7369E633FE} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginEventTimelineSpeed, 0x8A7C2E24, 0xF055, 0x4F41, 0xA7, 0xA4, 0x2F,
                     0x73, 0x69, 0xE6, 0x33, 0xFE);
/* {F1656785-2F74-4EFB-8ABB-9016940EFAD1} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginEventNoteSpeedModifier, 0xF1656785, 0x2F74, 0x4EFB, 0x8A, 0xBB, 0x90,
                     0x16, 0x94, 0x0E, 0xFA, 0xD1);
/* {D25BEE92-CA99-4D62-A961-26BFFD5B6EEE} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginEventBpm, 0xD25BEE92, 0xCA99, 0x4D62, 0xA9, 0x61, 0x26, 0xBF, 0xFD,
                     0x5B, 0x6E, 0xEE);
/* {F4C8269E-0C08-46A8-96F6-F2AAAF78642D} */
TOVALUND_DEFINE_GUID(IID_ITovalundPluginEventBeatChange, 0xF4C8269E, 0x0C08, 0x46A8, 0x96, 0xF6, 0xF2, 0xAA,
                     0xAF, 0x78, 0x64, 0x2D);

/* ---- Records ---- */

/* Filled by `TovalundPluginGetInfo`. The editor zero-fills the record before the call and reads only
 * `sdkVersion`. */
typedef struct PluginInfo {
    int32_t sdkVersion;
    uint8_t reserved[52];
} PluginInfo;

/* The values of a note (note slots 4 and 5). Codes and units are those of the chart: kind 1..11, lane `x`
 * 0..15, `width` 1..16 lanes, `height` in tenths, ticks 1920 to a 4/4 measure. The editor keeps what the
 * chart file holds: values with a kind outside 0..12 (0 is a new note's, 12 an AIR-CRUSH of older
 * simulator files) or another code (long attribute, direction, extra, colour) outside 0..255 are refused
 * whole; the lane and width are kept inside the field (x 0..15, width 1..16 - x), the height in
 * 0..65535, and the interval of any note but an AIR-CRUSH begin at 0 (a begin's is kept as it is). */
typedef struct PluginNoteProperties {
    int32_t kind;
    int32_t longAttribute;
    int32_t direction;
    int32_t extra;
    int32_t airCrushColour;
    int32_t x;
    int32_t width;
    int32_t height;
    int32_t tick;
    int32_t timeline;
    int32_t airCrushInterval;
} PluginNoteProperties;

/* The values of a timeline-speed event: the timeline number comes first. The editor refuses a speed that
 * is not a finite number. */
typedef struct PluginTimelineSpeedValues {
    int32_t timeline;
    int32_t tick;
    double speed;
} PluginTimelineSpeedValues;

/* The values of a BPM event. The editor refuses a BPM that is not a finite number (0 and below are
 * kept, as a chart file keeps them; the timing passes over them). */
typedef struct PluginBpmValues {
    int32_t tick;
    uint8_t unused[4]; /* neither read nor written by the editor */
    double bpm;
} PluginBpmValues;

/* The values of a note-speed event. The editor refuses a speed that is not a finite number. */
typedef struct PluginNoteSpeedModifierValues {
    int32_t tick;
    uint8_t unused[4]; /* neither read nor written by the editor */
    double speed;
} PluginNoteSpeedModifierValues;

/* The values of a time signature from `measure` on. The editor refuses a measure below 0 (no chart file
 * keeps it); a numerator or denominator below 1 is kept, and the timing passes over such a signature. */
typedef struct PluginBeatChangeValues {
    int32_t measure;
    int32_t numerator;
    int32_t denominator;
} PluginBeatChangeValues;

TOVALUND_STATIC_ASSERT(sizeof(TovalundGuid) == 16, "TovalundGuid is 16 bytes");
TOVALUND_STATIC_ASSERT(sizeof(PluginInfo) == 56, "PluginInfo is 56 bytes");
TOVALUND_STATIC_ASSERT(offsetof(PluginInfo, reserved) == 4, "PluginInfo.reserved at 4");
TOVALUND_STATIC_ASSERT(sizeof(PluginNoteProperties) == 44, "PluginNoteProperties is 44 bytes");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, kind) == 0, "kind at 0");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, longAttribute) == 4, "longAttribute at 4");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, direction) == 8, "direction at 8");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, extra) == 12, "extra at 12");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, airCrushColour) == 16, "airCrushColour at 16");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, x) == 20, "x at 20");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, width) == 24, "width at 24");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, height) == 28, "height at 28");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, tick) == 32, "tick at 32");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, timeline) == 36, "timeline at 36");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteProperties, airCrushInterval) == 40, "airCrushInterval at 40");
TOVALUND_STATIC_ASSERT(sizeof(PluginTimelineSpeedValues) == 16, "PluginTimelineSpeedValues is 16 bytes");
TOVALUND_STATIC_ASSERT(offsetof(PluginTimelineSpeedValues, timeline) == 0, "timeline at 0");
TOVALUND_STATIC_ASSERT(offsetof(PluginTimelineSpeedValues, tick) == 4, "tick at 4");
TOVALUND_STATIC_ASSERT(offsetof(PluginTimelineSpeedValues, speed) == 8, "speed at 8");
TOVALUND_STATIC_ASSERT(sizeof(PluginBpmValues) == 16, "PluginBpmValues is 16 bytes");
TOVALUND_STATIC_ASSERT(offsetof(PluginBpmValues, tick) == 0, "tick at 0");
TOVALUND_STATIC_ASSERT(offsetof(PluginBpmValues, bpm) == 8, "bpm at 8");
TOVALUND_STATIC_ASSERT(sizeof(PluginNoteSpeedModifierValues) == 16,
                       "PluginNoteSpeedModifierValues is 16 bytes");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteSpeedModifierValues, tick) == 0, "tick at 0");
TOVALUND_STATIC_ASSERT(offsetof(PluginNoteSpeedModifierValues, speed) == 8, "speed at 8");
TOVALUND_STATIC_ASSERT(sizeof(PluginBeatChangeValues) == 12, "PluginBeatChangeValues is 12 bytes");
TOVALUND_STATIC_ASSERT(offsetof(PluginBeatChangeValues, measure) == 0, "measure at 0");
TOVALUND_STATIC_ASSERT(offsetof(PluginBeatChangeValues, numerator) == 4, "numerator at 4");
TOVALUND_STATIC_ASSERT(offsetof(PluginBeatChangeValues, denominator) == 8, "denominator at 8");
TOVALUND_STATIC_ASSERT(sizeof(void*) == 8, "the interface is defined for 64-bit programs");

/* ---- Interfaces ---- */

#ifdef __cplusplus

struct ITovalundPluginContext;

/* Slots 0..2 of every interface. */
struct ITovalundPluginBase {
    /* 0: adds a reference; the new count. */
    virtual uint32_t AddRef() noexcept = 0;
    /* 1: drops a reference; the new count, 0 when the object was destroyed. */
    virtual uint32_t Release() noexcept = 0;
    /* 2: 1 and the object (with one more reference) through `object` when it answers `iid`; else 0 and
     * `object` untouched. */
    virtual int32_t QueryInterface(const TovalundGuid* iid, void** object) noexcept = 0;

protected:
    ~ITovalundPluginBase() = default;
};

/* A note, or one piece of a long note (the begin note holds the later pieces as children). */
struct ITovalundPluginNote : ITovalundPluginBase {
    /* 3 */ virtual int32_t GetId() noexcept = 0;
    /* 4 */ virtual void GetProperties(PluginNoteProperties* out) noexcept = 0;
    /* 5: recorded for undo */ virtual void SetProperties(const PluginNoteProperties* values) noexcept = 0;
    /* 6 */ virtual int32_t GetChildCount() noexcept = 0;
    /* 7 */ virtual int32_t GetChild(int32_t position, ITovalundPluginNote** out) noexcept = 0;
    /* 8 */ virtual int32_t GetParent(ITovalundPluginNote** out) noexcept = 0;
    /* 9: recorded; 0 for a note that is a root of the chart or another note's child already */
    virtual int32_t AddChild(ITovalundPluginNote* child) noexcept = 0;
    /* 10: recorded */ virtual int32_t RemoveChild(ITovalundPluginNote* child) noexcept = 0;
    /* 11: a copy of the tree with the same note ids, in no chart */
    virtual int32_t Clone(ITovalundPluginNote** out) noexcept = 0;
    /* 12: recorded; copies only from a note with the same id */
    virtual void CopyFrom(ITovalundPluginNote* other, int32_t resortParent) noexcept = 0;
    /* 13: recorded; the eleven values into the other note */
    virtual void CopyTo(ITovalundPluginNote* other) noexcept = 0;
    /* 14 */ virtual int32_t GetRoot(ITovalundPluginNote** out) noexcept = 0;
    /* 15: recorded */ virtual void ShiftChildrenTick(int32_t delta) noexcept = 0;
    /* 16: recorded */ virtual void Mirror(int32_t recursive) noexcept = 0;
};

/* Host-private: answered by the editor's own notes only. */
struct ITovalundPluginNoteInternal : ITovalundPluginNote {
    /* 17 */ virtual const void* GetInternal() noexcept = 0;
};

/* Any of the four event kinds. Slots 4 and 5 take the value record of the object's kind. */
struct ITovalundPluginEvent : ITovalundPluginBase {
    /* 3 */ virtual int32_t GetId() noexcept = 0;
    /* 4 */ virtual void GetValues(void* out) noexcept = 0;
    /* 5: recorded */ virtual void SetValues(const void* values) noexcept = 0;
    /* 6: recorded; only from an event of the same kind and id */
    virtual void CopyFrom(ITovalundPluginEvent* other) noexcept = 0;
    /* 7: recorded; into an event of the same kind */ virtual void
    CopyTo(ITovalundPluginEvent* other) noexcept = 0;
    /* 8: host-private */ virtual const void* GetInternal() noexcept = 0;
};

struct ITovalundPluginEventTimelineSpeed : ITovalundPluginEvent {};     /* PluginTimelineSpeedValues */
struct ITovalundPluginEventNoteSpeedModifier : ITovalundPluginEvent {}; /* PluginNoteSpeedModifierValues */
struct ITovalundPluginEventBpm : ITovalundPluginEvent {};               /* PluginBpmValues */
struct ITovalundPluginEventBeatChange : ITovalundPluginEvent {};        /* PluginBeatChangeValues */

/* The open chart. */
struct ITovalundPluginChart : ITovalundPluginBase {
    /* 3: a new note with a fresh id, in no chart */ virtual int32_t
    CreateNote(ITovalundPluginNote** out) noexcept = 0;
    /* 4: number of root notes */ virtual int32_t GetNoteCount() noexcept = 0;
    /* 5 */ virtual int32_t GetNote(int32_t position, ITovalundPluginNote** out) noexcept = 0;
    /* 6: recorded; 0 for a note that is a root of the chart or another note's child already */
    virtual int32_t AddNote(ITovalundPluginNote* note) noexcept = 0;
    /* 7: recorded */ virtual int32_t RemoveNote(ITovalundPluginNote* note) noexcept = 0;
    /* 8: recorded; every note and BPM, note-speed and timeline-speed event */
    virtual void ShiftAllTicks(int32_t delta) noexcept = 0;
    /* 9: a new event of the kind `iid` names, with a fresh id, in no chart */
    virtual int32_t CreateEvent(const TovalundGuid* kind, void** out) noexcept = 0;
    /* 10: recorded */ virtual int32_t AddEvent(ITovalundPluginEvent* event) noexcept = 0;
    /* 11: recorded */ virtual int32_t RemoveEvent(ITovalundPluginEvent* event) noexcept = 0;
    /* 12 */
    virtual int32_t GetTimelineSpeed(int32_t tick, int32_t timeline,
                                     ITovalundPluginEventTimelineSpeed** out) noexcept = 0;
    /* 13 */ virtual int32_t GetNoteSpeedModifier(int32_t tick,
                                                  ITovalundPluginEventNoteSpeedModifier** out) noexcept = 0;
    /* 14 */ virtual int32_t GetBpm(int32_t tick, ITovalundPluginEventBpm** out) noexcept = 0;
    /* 15 */ virtual int32_t GetBeatChange(int32_t measure,
                                           ITovalundPluginEventBeatChange** out) noexcept = 0;
};

/* The document's undo history. */
struct ITovalundPluginUndoBuffer : ITovalundPluginBase {
    /* 3: opens a group (groups nest); always 1 */ virtual int32_t BeginGroup() noexcept = 0;
    /* 4: leaves one level; 1 when the outermost was closed (its edits became one undo step) */
    virtual int32_t Commit() noexcept = 0;
    /* 5: undoes the open group's edits and closes every level */ virtual int32_t Cancel() noexcept = 0;
    /* 6 */ virtual int32_t Undo() noexcept = 0;
    /* 7 */ virtual int32_t Redo() noexcept = 0;
    /* 8 */ virtual int32_t CanUndo() noexcept = 0;
    /* 9 */ virtual int32_t CanRedo() noexcept = 0;
    /* 10 */ virtual int32_t IsInGroup() noexcept = 0;
};

struct ITovalundPluginDocument : ITovalundPluginBase {
    /* 3 */ virtual int32_t GetChart(ITovalundPluginChart** out) noexcept = 0;
    /* 4 */ virtual int32_t GetUndoBuffer(ITovalundPluginUndoBuffer** out) noexcept = 0;
};

/* What `Invoke` receives. */
struct ITovalundPluginContext : ITovalundPluginBase {
    /* 3 */ virtual int32_t GetDocument(ITovalundPluginDocument** out) noexcept = 0;
    /* 4: the view's window (a QWidget*), null without a view */ virtual void* GetWindow() noexcept = 0;
    /* 5: the edit cursor's tick */ virtual int32_t GetCursorTick() noexcept = 0;
    /* 6: rebuilds the curves and redraws the view now */ virtual int32_t Refresh() noexcept = 0;
};

/* Implemented by the plug-in. */
struct ITovalundPluginCommand : ITovalundPluginBase {
    /* 3: the menu text into `buffer` (zero-terminated, at most `capacity` characters before the zero);
     * 0 to use the title of the .ini file instead. */
    virtual int32_t GetName(char16_t* buffer, int32_t capacity) = 0;
    /* 4: runs the command; the result is not used. */
    virtual int32_t Invoke(ITovalundPluginContext* context) = 0;

protected:
    ~ITovalundPluginCommand() = default;
};

#else /* C */

typedef struct ITovalundPluginBase ITovalundPluginBase;
typedef struct ITovalundPluginNote ITovalundPluginNote;
typedef struct ITovalundPluginNote ITovalundPluginNoteInternal;
typedef struct ITovalundPluginEvent ITovalundPluginEvent;
typedef struct ITovalundPluginEvent ITovalundPluginEventTimelineSpeed;
typedef struct ITovalundPluginEvent ITovalundPluginEventNoteSpeedModifier;
typedef struct ITovalundPluginEvent ITovalundPluginEventBpm;
typedef struct ITovalundPluginEvent ITovalundPluginEventBeatChange;
typedef struct ITovalundPluginChart ITovalundPluginChart;
typedef struct ITovalundPluginUndoBuffer ITovalundPluginUndoBuffer;
typedef struct ITovalundPluginDocument ITovalundPluginDocument;
typedef struct ITovalundPluginContext ITovalundPluginContext;
typedef struct ITovalundPluginCommand ITovalundPluginCommand;

#endif /* __cplusplus */

/* ---- The tables slot by slot ---- */

typedef struct ITovalundPluginBaseVtbl {
    uint32_t (*AddRef)(ITovalundPluginBase* self);
    uint32_t (*Release)(ITovalundPluginBase* self);
    int32_t (*QueryInterface)(ITovalundPluginBase* self, const TovalundGuid* iid, void** object);
} ITovalundPluginBaseVtbl;

typedef struct ITovalundPluginNoteVtbl {
    uint32_t (*AddRef)(ITovalundPluginNote* self);
    uint32_t (*Release)(ITovalundPluginNote* self);
    int32_t (*QueryInterface)(ITovalundPluginNote* self, const TovalundGuid* iid, void** object);
    int32_t (*GetId)(ITovalundPluginNote* self);
    void (*GetProperties)(ITovalundPluginNote* self, PluginNoteProperties* out);
    void (*SetProperties)(ITovalundPluginNote* self, const PluginNoteProperties* values);
    int32_t (*GetChildCount)(ITovalundPluginNote* self);
    int32_t (*GetChild)(ITovalundPluginNote* self, int32_t position, ITovalundPluginNote** out);
    int32_t (*GetParent)(ITovalundPluginNote* self, ITovalundPluginNote** out);
    int32_t (*AddChild)(ITovalundPluginNote* self, ITovalundPluginNote* child);
    int32_t (*RemoveChild)(ITovalundPluginNote* self, ITovalundPluginNote* child);
    int32_t (*Clone)(ITovalundPluginNote* self, ITovalundPluginNote** out);
    void (*CopyFrom)(ITovalundPluginNote* self, ITovalundPluginNote* other, int32_t resortParent);
    void (*CopyTo)(ITovalundPluginNote* self, ITovalundPluginNote* other);
    int32_t (*GetRoot)(ITovalundPluginNote* self, ITovalundPluginNote** out);
    void (*ShiftChildrenTick)(ITovalundPluginNote* self, int32_t delta);
    void (*Mirror)(ITovalundPluginNote* self, int32_t recursive);
    const void* (*GetInternal)(ITovalundPluginNote* self); /* host-private */
} ITovalundPluginNoteVtbl;

typedef struct ITovalundPluginEventVtbl {
    uint32_t (*AddRef)(ITovalundPluginEvent* self);
    uint32_t (*Release)(ITovalundPluginEvent* self);
    int32_t (*QueryInterface)(ITovalundPluginEvent* self, const TovalundGuid* iid, void** object);
    int32_t (*GetId)(ITovalundPluginEvent* self);
    void (*GetValues)(ITovalundPluginEvent* self, void* out);
    void (*SetValues)(ITovalundPluginEvent* self, const void* values);
    void (*CopyFrom)(ITovalundPluginEvent* self, ITovalundPluginEvent* other);
    void (*CopyTo)(ITovalundPluginEvent* self, ITovalundPluginEvent* other);
    const void* (*GetInternal)(ITovalundPluginEvent* self); /* host-private */
} ITovalundPluginEventVtbl;

typedef struct ITovalundPluginChartVtbl {
    uint32_t (*AddRef)(ITovalundPluginChart* self);
    uint32_t (*Release)(ITovalundPluginChart* self);
    int32_t (*QueryInterface)(ITovalundPluginChart* self, const TovalundGuid* iid, void** object);
    int32_t (*CreateNote)(ITovalundPluginChart* self, ITovalundPluginNote** out);
    int32_t (*GetNoteCount)(ITovalundPluginChart* self);
    int32_t (*GetNote)(ITovalundPluginChart* self, int32_t position, ITovalundPluginNote** out);
    int32_t (*AddNote)(ITovalundPluginChart* self, ITovalundPluginNote* note);
    int32_t (*RemoveNote)(ITovalundPluginChart* self, ITovalundPluginNote* note);
    void (*ShiftAllTicks)(ITovalundPluginChart* self, int32_t delta);
    int32_t (*CreateEvent)(ITovalundPluginChart* self, const TovalundGuid* kind, void** out);
    int32_t (*AddEvent)(ITovalundPluginChart* self, ITovalundPluginEvent* event);
    int32_t (*RemoveEvent)(ITovalundPluginChart* self, ITovalundPluginEvent* event);
    int32_t (*GetTimelineSpeed)(ITovalundPluginChart* self, int32_t tick, int32_t timeline,
                                ITovalundPluginEventTimelineSpeed** out);
    int32_t (*GetNoteSpeedModifier)(ITovalundPluginChart* self, int32_t tick,
                                    ITovalundPluginEventNoteSpeedModifier** out);
    int32_t (*GetBpm)(ITovalundPluginChart* self, int32_t tick, ITovalundPluginEventBpm** out);
    int32_t (*GetBeatChange)(ITovalundPluginChart* self, int32_t measure,
                             ITovalundPluginEventBeatChange** out);
} ITovalundPluginChartVtbl;

typedef struct ITovalundPluginUndoBufferVtbl {
    uint32_t (*AddRef)(ITovalundPluginUndoBuffer* self);
    uint32_t (*Release)(ITovalundPluginUndoBuffer* self);
    int32_t (*QueryInterface)(ITovalundPluginUndoBuffer* self, const TovalundGuid* iid, void** object);
    int32_t (*BeginGroup)(ITovalundPluginUndoBuffer* self);
    int32_t (*Commit)(ITovalundPluginUndoBuffer* self);
    int32_t (*Cancel)(ITovalundPluginUndoBuffer* self);
    int32_t (*Undo)(ITovalundPluginUndoBuffer* self);
    int32_t (*Redo)(ITovalundPluginUndoBuffer* self);
    int32_t (*CanUndo)(ITovalundPluginUndoBuffer* self);
    int32_t (*CanRedo)(ITovalundPluginUndoBuffer* self);
    int32_t (*IsInGroup)(ITovalundPluginUndoBuffer* self);
} ITovalundPluginUndoBufferVtbl;

typedef struct ITovalundPluginDocumentVtbl {
    uint32_t (*AddRef)(ITovalundPluginDocument* self);
    uint32_t (*Release)(ITovalundPluginDocument* self);
    int32_t (*QueryInterface)(ITovalundPluginDocument* self, const TovalundGuid* iid, void** object);
    int32_t (*GetChart)(ITovalundPluginDocument* self, ITovalundPluginChart** out);
    int32_t (*GetUndoBuffer)(ITovalundPluginDocument* self, ITovalundPluginUndoBuffer** out);
} ITovalundPluginDocumentVtbl;

typedef struct ITovalundPluginContextVtbl {
    uint32_t (*AddRef)(ITovalundPluginContext* self);
    uint32_t (*Release)(ITovalundPluginContext* self);
    int32_t (*QueryInterface)(ITovalundPluginContext* self, const TovalundGuid* iid, void** object);
    int32_t (*GetDocument)(ITovalundPluginContext* self, ITovalundPluginDocument** out);
    void* (*GetWindow)(ITovalundPluginContext* self);
    int32_t (*GetCursorTick)(ITovalundPluginContext* self);
    int32_t (*Refresh)(ITovalundPluginContext* self);
} ITovalundPluginContextVtbl;

typedef struct ITovalundPluginCommandVtbl {
    uint32_t (*AddRef)(ITovalundPluginCommand* self);
    uint32_t (*Release)(ITovalundPluginCommand* self);
    int32_t (*QueryInterface)(ITovalundPluginCommand* self, const TovalundGuid* iid, void** object);
    int32_t (*GetName)(ITovalundPluginCommand* self, char16_t* buffer, int32_t capacity);
    int32_t (*Invoke)(ITovalundPluginCommand* self, ITovalundPluginContext* context);
} ITovalundPluginCommandVtbl;

TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginBaseVtbl) == 3 * sizeof(void*), "Base has 3 slots");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginNoteVtbl) == 18 * sizeof(void*), "Note has 18 slots");
TOVALUND_STATIC_ASSERT(offsetof(ITovalundPluginNoteVtbl, GetInternal) == 17 * sizeof(void*),
                       "GetInternal is 17");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginEventVtbl) == 9 * sizeof(void*), "Event has 9 slots");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginChartVtbl) == 16 * sizeof(void*), "Chart has 16 slots");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginUndoBufferVtbl) == 11 * sizeof(void*),
                       "UndoBuffer has 11 slots");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginDocumentVtbl) == 5 * sizeof(void*), "Document has 5 slots");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginContextVtbl) == 7 * sizeof(void*), "Context has 7 slots");
TOVALUND_STATIC_ASSERT(sizeof(ITovalundPluginCommandVtbl) == 5 * sizeof(void*), "Command has 5 slots");

#ifndef __cplusplus
/* A C object: the pointer to its table. */
struct ITovalundPluginBase {
    const ITovalundPluginBaseVtbl* lpVtbl;
};
struct ITovalundPluginNote {
    const ITovalundPluginNoteVtbl* lpVtbl;
};
struct ITovalundPluginEvent {
    const ITovalundPluginEventVtbl* lpVtbl;
};
struct ITovalundPluginChart {
    const ITovalundPluginChartVtbl* lpVtbl;
};
struct ITovalundPluginUndoBuffer {
    const ITovalundPluginUndoBufferVtbl* lpVtbl;
};
struct ITovalundPluginDocument {
    const ITovalundPluginDocumentVtbl* lpVtbl;
};
struct ITovalundPluginContext {
    const ITovalundPluginContextVtbl* lpVtbl;
};
struct ITovalundPluginCommand {
    const ITovalundPluginCommandVtbl* lpVtbl;
};
#endif

/* ---- Entry points a plug-in exports ---- */

#define TOVALUND_PLUGIN_EXPORT TOVALUND_EXTERN_C __attribute__((visibility("default")))

/* Fills the information block; the result is not used. */
typedef int32_t (*TovalundPluginGetInfoFn)(PluginInfo* info);
/* Stores a new command object, carrying one reference for the editor, and returns nonzero; 0 on failure. */
typedef int32_t (*TovalundPluginCommandCreateFn)(ITovalundPluginCommand** command);

#define TOVALUND_PLUGIN_GET_INFO_NAME "TovalundPluginGetInfo"
#define TOVALUND_PLUGIN_COMMAND_CREATE_NAME "TovalundPluginCommandCreate"

#endif /* TOVALUND_PLUGIN_SDK_H */
