#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"
#include "editor/EditorServices.h"
#include "editor/FloatingObjectBase.h"
#include "editor/NoteResortMarks.h"
#include "editor/SlideElement.h"
#include "editor/TovalundDocumentBase.h"
#include "editor/UndoActions.h"
#include "editor/UndoBuffer.h"
#include "editor/WaveformData.h"
#include "resource/CommandIds.h"
#include "resource/StringIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Update hints the document sends to its views.
constexpr int32_t UPDATE_HINT_CHART_EDITING = 0x7001;
constexpr int32_t UPDATE_HINT_CHART_CHANGED = 0x7002;
constexpr int32_t UPDATE_HINT_CLEAR_SELECTION = 0x7005;

// Passed for a lane, tick, width or height that is to stay as it is.
constexpr int32_t NOTE_VALUE_UNCHANGED = -16777216;

// What became of an import.
enum class ImportResult {
    Ok,
    UnknownType, // neither .sus nor .rvc
    CannotRead,  // the file could not be opened or read
    NotAChart,   // the reader could not use the text
    Held,        // the document is held by a running command (nothing was read)
};

// The events `CTovalundDoc::DeleteEvent` removes, by kind.
struct EventsByKind {
    std::vector<ChuniChartEventTimelinePtr> timelineEvents;
    std::vector<ChuniChartEventBPMChangePtr> bpmEvents;
    std::vector<ChuniChartEventBeatChangePtr> beatEvents;
    std::vector<ChuniChartEventNoteSpeedModifierPtr> noteSpeedEvents;
};

// The editor's one document: the chart being edited, its undo history, the decoded music, the
// proofreading findings and the floating objects drawn over the chart.
//
// Edit protocol: whoever edits opens a group (`undoBuffer->BeginGroup()`), calls the edit operations,
// which change the chart and record undo but never open or close groups nor send hints, and ends with
// `CommitUndoGroup` or `CancelUndoGroup` (or, as the plug-in host does, the undo buffer's own
// `CloseUndoGroup` and `CancelGroup`).
class CTovalundDoc : public TovalundDocumentBase {
public:
    explicit CTovalundDoc(EditorServices services = {});
    ~CTovalundDoc() override;

    const EditorServices& Services() const { return services_; }

    // Document core.
    void SetModifiedFlag(bool modified) override;
    void Serialize(TovalundArchive& archive) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    void OnDocumentEvent(DocumentEvent event) override;
    // After a chart in compatibility mode was opened: converts it to the current rules, as the settings
    // say or as the user answers.
    void OfferCompatibilityConversion(const std::u16string& fileName);
    // The folder of the document's file; empty for a chart never saved.
    std::u16string GetChartFolder() const;
    // The music file named by the header, beside the chart file (relative to its folder, either separator);
    // empty without either. What the waveform record is decoded from and what playback plays.
    std::filesystem::path MusicPath() const;

    // Import, export and checks.
    // Runs the chart-property sheet; on OK the chart counts as modified until the next save and its
    // music is decoded again. True after OK.
    bool EditChartProperties();
    // Imports a .sus or .rvc file (by its extension, in any case) as a new, unnamed chart. The file is
    // read and parsed first: on any failure the document keeps its chart, history and findings. Refused
    // while the document is held.
    ImportResult ImportChart(const std::filesystem::path& path);
    // The export gate: the findings become the gate's (shown when there are any, with the refusal); a
    // chart without a song id is refused too and the property sheet opens. True when the chart may be
    // exported.
    bool CheckBeforeExport();
    // The chart as the simulator's chart text, UTF-8 with LF line ends, after the gate. False when the
    // gate refused it or the writer failed (reported). `notesLeftOut`, when given, receives how many notes
    // importing the text will not give back (the format has no record for them, or none that reads back
    // in their tree); `notesChanged` how many come back with a value the format cannot hold.
    bool ExportRvcText(std::string& out, size_t* notesLeftOut = nullptr, size_t* notesChanged = nullptr);
    // Writes the exported text to the file with CR LF line ends, replacing it atomically. On success the
    // path becomes the export path, the export stops asking for a path and success is shown, as a warning
    // that says how many notes were left out and how many were written with other values when there are
    // any; a refusal or a failed write is reported and gives false, leaving an existing file whole. Only a
    // regular file this user may write is replaced, whether the path was asked for or remembered: a file
    // the user made read-only (for root, one with no write bit) and one whose folder takes no temporary
    // file are refused with a box that names the file or the folder.
    bool ExportRvcFile(const std::filesystem::path& path);
    // Where the export's file dialog proposes to write: the export path, else the chart's path with the
    // extension ".rvc", as a place the dialog can show, so that the file goes where the dialog shows it
    // going. The folder is the nearest one, from the proposal's own upward, that exists and whose name is
    // text (UTF-8: the file dialogs show no other names); the name is the proposal's text without the bytes
    // that are no text (and without U+FFFD), or the untitled chart's name when nothing of it is left.
    // Empty for a chart with neither path.
    std::filesystem::path ProposedExportPath() const;
    // Proofreading command: the offered rules through the dialog, then the long-note order rule; the
    // findings are shown (also when there are none). True when there are none or the dialog was
    // cancelled (nothing changes then).
    bool RunProofreading();
    // Playback of this document from the tick at the rate: through the simulator when it is linked
    // (nothing plays when it cannot start), else, and besides, by the playback engine. Nothing starts
    // while the document is held: the playback clock reads the tempo lists without a lock, and the
    // command that holds the document may still change them.
    void StartPlayback(int32_t startTick, float rate);
    // Stops the playback engine, and asks a linked simulator to pause.
    void StopPlayback();

    // Undo groups. Commit closes the innermost open level (one undo step when it was the outermost);
    // cancel rolls the innermost level back and closes it, leaving the levels around it open with their
    // edits.
    bool CommitUndoGroup();
    bool CancelUndoGroup();
    // Takes back the innermost level's edits as the cancel does, but leaves the level open for its
    // commit (a gesture that finds at its end that its edit cannot stand).
    bool RollBackUndoGroup();
    // The undo and redo commands: one step, then the long notes' pieces are re-sorted, curve caches and
    // event lists refreshed, the trees given the file's shape where needed (`FileShapeAfterStep`) and the
    // views told. False when there was nothing to do, or the step was refused.
    bool UndoAndRefresh();
    // The pass over the whole chart: the pieces of every marked note (`resortMarks`) and the events back in
    // tick order, every curve rebuilt. It follows a cancelled or rolled-back group, the plug-in's commit and
    // cancel and the end of a plug-in command, and a refused step put back; after the records of an undo or
    // redo step it is the way `RestoreChartOrderAfter` takes for a step that names about as much as the
    // chart holds, or one whose records cannot tell what they changed (other steps are put in order at the
    // cost of what they touched). With `orders`, a record of each children list whose order the sort changed
    // is appended (for an order that is new, which undo must take back: after a plug-in's edits).
    void RestoreChartOrder(std::vector<UndoActionPtr>* orders = nullptr);
    bool RedoAndRefresh();

    // Note edits.
    ChuniNotePtr InsertNote(int32_t kind, int32_t longAttribute, int32_t direction, int32_t unused,
                            int32_t lane, int32_t width, int32_t tick, int32_t timeline,
                            int32_t endTickOffset, const ChuniNotePtr& parent,
                            int32_t height = NOTE_VALUE_UNCHANGED, int32_t crushInterval = 0);
    ChuniNotePtr InsertSlide(const std::vector<SlideElement>& elements, int32_t timeline, int32_t baseTick);
    bool MoveNote(const ChuniNotePtr& note, int32_t lane, int32_t tick, int32_t width, int32_t height,
                  bool withChildren);
    bool DeleteObjects(const std::vector<std::shared_ptr<ChuniChartObject>>& objects);

    // Single-field note setters (recorded, unchecked).
    void SetNoteKind(const ChuniNotePtr& note, int32_t value);
    void SetNoteDirection(const ChuniNotePtr& note, int32_t value);
    void SetNoteLongAttribute(const ChuniNotePtr& note, int32_t value);
    void SetNoteExtra(const ChuniNotePtr& note, int32_t value);
    void SetNoteInterval(const ChuniNotePtr& note, int32_t value);
    void SetNoteColor(const ChuniNotePtr& note, int32_t value);
    void SetNoteTimeline(const ChuniNotePtr& note, int32_t value);

    // Events.
    bool SetBpmChange(int32_t tick, double bpm);
    bool SetBeatChange(int32_t measure, int32_t numerator, int32_t denominator);
    bool SetTimelineSpeed(int32_t tick, double speed, int32_t timeline);
    bool SetNoteSpeedModifier(int32_t tick, double speed);
    bool ModifyBpmChange(const ChuniChartEventBPMChangePtr& event, int32_t tick, double bpm);
    bool ModifyTimelineSpeed(const ChuniChartEventTimelinePtr& event, int32_t tick, double speed,
                             int32_t timeline);
    bool ModifyNoteSpeedModifier(const ChuniChartEventNoteSpeedModifierPtr& event, int32_t tick,
                                 double speed);
    bool DeleteEvent(const EventsByKind& events);
    void ToggleMeasureBreaker(int32_t measure);

    // Notes and bookmarks.
    void MirrorNote(const ChuniNotePtr& note);
    bool SetBookmark(ChuniChartBookmark bookmark);
    void RemoveBookmark(ChuniChartBookmark bookmark);

    // Transforms of groups of notes (the lists hold root notes, as the view collects them). Joins and
    // conversions tell the views to drop their selections; none opens or closes a group.
    // Flips the notes front to back between the two ticks; false (and nothing changes) when they are
    // equal. Notes with a parent and notes bound by an AIR that carries something are left in place.
    bool FlipNotesInTime(const ChuniNoteList& notes, int32_t low, int32_t high);
    // One note and all its descendants (the recursive step of the flip).
    void FlipNoteInTime(const ChuniNotePtr& note, int32_t low, int32_t high);
    // Joins SLIDEs whose end lies where another begins; the joint becomes a relay point, or a control
    // point with `controlPoint`.
    bool JoinSlides(const ChuniNoteList& notes, bool controlPoint);
    // Splits every SLIDE of the chart at its first piece on the tick (not its end).
    bool SplitSlides(int32_t tick);
    // Hangs a SLIDE that begins on a note's AIR below that AIR as an AIR-SLIDE.
    bool ConvertSlidesToAirSlides(const ChuniNoteList& notes);
    // Turns every AIR-SLIDE that begins exactly on the tick back into a SLIDE.
    void ConvertAirSlidesToSlides(int32_t tick);
    bool JoinAirCrushes(const ChuniNoteList& notes);
    bool SplitAirCrushes(int32_t tick);
    // Scales the ticks of the notes and all their descendants about `pivot` and moves the pivot to
    // `target` (`NOTE_VALUE_UNCHANGED`: the pivot), in single precision; then puts the pieces of every
    // long note touched back in order. False, changing nothing, for a factor that is no finite number
    // and for one that would carry a note past the last tick or before the chart's start (a note that
    // already lies before the start may move, but not before the earliest of the notes).
    bool ScaleNotesInTime(const ChuniNoteList& notes, float factor, int32_t pivot, int32_t target);
    // The largest factor `ScaleNotesInTime` takes for these notes (the largest float when no factor is
    // too large), or -1 when it takes none.
    static float LargestTimeScaleFactor(const ChuniNoteList& notes, int32_t pivot, int32_t target);

    // Clipboard. Copy puts the root notes (whole trees) and the BPM, timeline-speed and note-speed
    // events among the objects on the clipboard as TVCF text, ticks counted from `baseTick`; false when
    // the text could not be put there. Cut is copy, then, only when the copy succeeded, the deletion of
    // the objects (recorded in the open group); false, deleting nothing, when the copy failed. Paste
    // inserts the clipboard's notes and events at `baseTick`, mirrored left-right with `mirror`,
    // recording them in the open group; false, with the chart untouched, when there is no usable text.
    // What the chart cannot take is left out: a note whose tick cannot be placed at `baseTick`, or whose
    // value no chart file keeps (a lane or width outside 0..255 after mirroring included), with what stands
    // on it and the long note it is a piece of where the file cannot keep that long note without it; a note
    // with no place in a chart file; a note line the reader builds no note of; an event likewise. A height
    // the file does not keep is held at the nearest value it keeps. Both are counted in `leftOut`.
    struct PasteLeftOut {
        size_t notes = 0; // every note left out
        size_t events = 0;
        size_t valuesHeld = 0; // heights held at the nearest value a chart file keeps
    };
    bool CopyToClipboard(const std::vector<std::shared_ptr<ChuniChartObject>>& objects, int32_t baseTick);
    bool CutToClipboard(const std::vector<std::shared_ptr<ChuniChartObject>>& objects, int32_t baseTick);
    bool PasteFromClipboard(int32_t baseTick, bool mirror, PasteLeftOut* leftOut = nullptr);

    // The property record of a note in the open group (one per note and group; the undo buffer keeps them).
    std::shared_ptr<UndoActionNoteProperty> NotePropertyRecord(const ChuniNotePtr& note) {
        return undoBuffer->NotePropertyRecord(note);
    }

    ChuniChartPtr chart;
    std::unique_ptr<UndoBuffer> undoBuffer;
    // The notes of the chart marked for their children to be re-sorted.
    NoteResortMarks resortMarks;
    std::u16string exportPath;
    bool exportAskAgain = true;
    WaveformData waveform;
    ProofreadFindingList findings;
    std::vector<FloatingObjectPtr> floatingObjects;

protected:
    void ReportError(uint32_t messageId, const std::u16string& detail) override;
    std::filesystem::path ChooseSavePath() override;

private:
    void ReleaseProofreadPane();
    void ShowLoadFindings();
    // Tells the user how many notes and events the reader of an opened or imported file left out and how
    // many heights it held (nothing when it left out and held none).
    void TellReadLosses(const ChartReadLosses& losses);
    // What the reader of the file being opened left out, and whether the load converted old encodings
    // (its findings), until the open is done.
    ChartReadLosses openLosses_;
    bool openFixed_ = false;
    void AfterOpen();
    // The notices of an open and the compatibility question, once the views show the opened chart.
    void TellAboutTheOpenedChart();
    void AfterSave();
    template <class Setter>
    void SetNoteField(const ChuniNotePtr& note, Setter set);
    void SplitLines(int32_t kind, int32_t tick);
    // A warning or error box of two strings, main instruction and content.
    void ShowFailure(uint32_t instruction, uint32_t content, uint32_t icon);

    EditorServices services_;
};

// The working record of one scaling pass of `CTovalundDoc::ScaleNotesInTime`.
class NoteTimeScaler {
public:
    NoteTimeScaler(CTovalundDoc& doc, float factor, int32_t pivot, int32_t target);
    // Scales the notes and, pass by pass, their descendants; each pass ends by normalising the long
    // notes it touched and rebuilding the curve caches of its notes.
    void ScaleNotes(const ChuniNoteList& notes);
    int32_t Scale(int32_t tick) const;
    // The scaled tick before it is truncated to an integer.
    static float ScaledValue(int32_t tick, float factor, int32_t pivot, int32_t target);

private:
    CTovalundDoc& doc_;
    float factor_;
    int32_t pivot_;
    int32_t target_;
};

// Forces the ticks of the descendants of each note into order: the points of a long note strictly
// increase, and notes standing on another note never lie before it.
void NormalizeLongNoteChildTicks(CTovalundDoc& doc, const std::vector<ChuniNotePtr>& notes);
template <class It>
void NormalizeLongNoteChildTicks(CTovalundDoc& doc, It first, It last) {
    NormalizeLongNoteChildTicks(doc, std::vector<ChuniNotePtr>(first, last));
}

// True when every descendant of the note stays inside the field limits with these deltas.
bool CheckChildrenFit(const ChuniNote& note, int32_t laneDelta, int32_t widthDelta, int32_t heightDelta);
// True when every descendant of the note lies strictly after the tick.
bool CheckChildrenAfter(const ChuniNote& note, int32_t tick);
// Applies the deltas to every descendant, each with its own property record, in tree order.
void MoveChildren(CTovalundDoc& doc, const ChuniNote& note, int32_t laneDelta, int32_t tickDelta,
                  int32_t widthDelta, int32_t heightDelta);

// Puts the note's children in tick order as an edit of the open group: a change of their order is recorded,
// so that undo gives back the order before, also among children of equal ticks.
void SortChildrenRecorded(CTovalundDoc& doc, const ChuniNotePtr& note);
