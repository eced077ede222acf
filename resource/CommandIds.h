/*
 * Lists every editor command as a name and id pair once, in the `TOV_COMMAND_IDS` X-macro, which
 * is expanded twice: into constants in the `CommandId` namespace and into the `kAll` array.
 * `kNoteTypeCommands` then fixes the order of the note-type commands, and `IsNoteTypeCommand`
 * tests an id against it. `CommandState` carries what a command's menu item and button show. A
 * command added to the macro appears in both expansions without further edits. The ids are not in
 * numeric order.
 */
#pragma once

#include <cstdint>

// Command ids of the menus, tool bars and accelerators (the resource ids of the editor's commands), in
// one place. A command's menu caption is the string kMenuTextBase + id, its prompt the string of the id
// itself (platform/StringTable.h).
#define TOV_COMMAND_IDS(X)                                                                                   \
    /* Files and the application. */                                                                         \
    X(FileNew, 57600)                                                                                        \
    X(FileOpen, 57601)                                                                                       \
    X(FileSave, 57603)                                                                                       \
    X(FileSaveAs, 57604)                                                                                     \
    X(FileMruFirst, 57616) /* .. 57631 */                                                                    \
    X(FileMruLast, 57631)                                                                                    \
    X(AppExit, 57665)                                                                                        \
    X(AppAbout, 57664)                                                                                       \
    X(Import, 32782)                                                                                         \
    X(NewWindow, 33024)                                                                                      \
    /* Editing. */                                                                                           \
    X(EditUndo, 57643)                                                                                       \
    X(EditRedo, 57644)                                                                                       \
    X(EditCut, 57635)                                                                                        \
    X(EditCopy, 57634)                                                                                       \
    X(EditPaste, 57637)                                                                                      \
    X(Export, 32783)                                                                                         \
    X(ChartProperties, 32776)                                                                                \
    X(Proofread, 32907)                                                                                      \
    X(PlayFromCursor, 32775)                                                                                 \
    X(PlayVariableRate, 33020)                                                                               \
    X(PlaybackRateSlider, 33021)                                                                             \
    X(Help, 32906)                                                                                           \
    X(Settings, 32904)                                                                                       \
    X(ExportAs, 32901)                                                                                       \
    X(ConvertToImage, 32955)                                                                                 \
    X(CopyEvents, 32924)                                                                                     \
    X(PasteMirrored, 32826)                                                                                  \
    X(EditSelectAll, 57642)                                                                                  \
    X(Deselect, 32827)                                                                                       \
    X(SelectToCursor, 32949)                                                                                 \
    X(SelectFromCursor, 32950)                                                                               \
    X(EditClear, 57632)                                                                                      \
    X(DeleteChildNotes, 32995)                                                                               \
    X(DeleteEvents, 32824)                                                                                   \
    X(MoveToTimeline, 32830)                                                                                 \
    /* Insertion. */                                                                                         \
    X(InsertBpm, 32852)                                                                                      \
    X(InsertTimelineSpeed, 32856)                                                                            \
    X(InsertCurvedTimelineSpeed, 33058)                                                                      \
    X(InsertNoteSpeed, 32999)                                                                                \
    X(InsertBeat, 32858)                                                                                     \
    X(InsertMeasureBreaker, 32956)                                                                           \
    X(InsertReferenceImage, 33041)                                                                           \
    X(InsertCurvedSlide, 32860)                                                                              \
    X(InsertZigzagSlide, 32944)                                                                              \
    X(InsertScriptSlide, 32990)                                                                              \
    X(EditBookmarks, 33011)                                                                                  \
    X(InsertBookmark, 33010)                                                                                 \
    /* Transforms. */                                                                                        \
    X(MirrorNotes, 32843)                                                                                    \
    X(FlipInTime, 32844)                                                                                     \
    X(JoinSlidesRelay, 32845)                                                                                \
    X(JoinSlidesControl, 32846)                                                                              \
    X(SplitSlide, 32848)                                                                                     \
    X(SlideToAirSlide, 32941)                                                                                \
    X(AirSlideToSlide, 33023)                                                                                \
    X(JoinAirCrush, 32948)                                                                                   \
    X(SplitAirCrush, 33053)                                                                                  \
    X(ScaleTime, 32850)                                                                                      \
    /* Playback, tools and the frame. */                                                                     \
    X(PlayFromStart, 32831)                                                                                  \
    X(CountCombos, 32938)                                                                                    \
    X(AnalyzeBpm, 33004)                                                                                     \
    X(StartSync, 33033)                                                                                      \
    X(SimulatorFolder, 33036)                                                                                \
    X(CreateCourse, 32958)                                                                                   \
    X(Customize, 126)                                                                                        \
    X(PluginFirst, 8200)                                                                                     \
    X(PluginLast, 8239)                                                                                      \
    X(ManagePlugins, 33045)                                                                                  \
    /* View. */                                                                                              \
    X(ZoomIn, 32786)                                                                                         \
    X(ZoomOut, 32787)                                                                                        \
    X(SnapCombo, 32813)                                                                                      \
    X(TimelineCombo, 32814)                                                                                  \
    X(ShowControlPoints, 32841)                                                                              \
    X(ShowSlideJudgeArea, 33051)                                                                             \
    X(UnlinkSlideStart, 32829)                                                                               \
    X(Metronome, 32899)                                                                                      \
    X(CursorAtBottom, 32940)                                                                                 \
    X(SplitView, 32933)                                                                                      \
    X(LockToolbars, 33015)                                                                                   \
    X(ViewToolbars, 59392)                                                                                   \
    X(ViewStatusBar, 59393)                                                                                  \
    /* Tools. */                                                                                             \
    X(ToolPen, 32790)                                                                                        \
    X(ToolRangeSelect, 32791)                                                                                \
    X(ToolEraser, 32792)                                                                                     \
    X(ToolAttributeEdit, 32837)                                                                              \
    /* Languages: 8050 + the index in the language list. */                                                  \
    X(LanguageFirst, 8050)                                                                                   \
    X(LanguageLast, 8069)                                                                                    \
    /* Note types. */                                                                                        \
    X(NoteTap, 32793)                                                                                        \
    X(NoteExTap, 32794)                                                                                      \
    X(NoteFlick, 32795)                                                                                      \
    X(NoteHold, 32796)                                                                                       \
    X(NoteSlide, 32797)                                                                                      \
    X(NoteSlideRelay, 32798)                                                                                 \
    X(NoteAirUp, 32799)                                                                                      \
    X(NoteAirUpLeft, 32800)                                                                                  \
    X(NoteAirUpRight, 32801)                                                                                 \
    X(NoteAirDown, 32802)                                                                                    \
    X(NoteAirDownLeft, 32803)                                                                                \
    X(NoteAirDownRight, 32805)                                                                               \
    X(NoteAirHold, 32806)                                                                                    \
    X(NoteAirSlide, 32807)                                                                                   \
    X(NoteAirSlideControl, 32808)                                                                            \
    X(NoteAirCrush, 32809)                                                                                   \
    X(NoteAirCrushControl, 32810)                                                                            \
    X(NoteDamage, 32811)                                                                                     \
    X(NoteClick, 33028)

namespace CommandId {
// Each entry becomes `name = id,` in an unnamed enum with int32_t underlying type, so
// `CommandId::FileNew` is a plain int32_t constant usable in `switch` cases and array
// initializers.
#define TOV_COMMAND_ID_ENUM(name, id) name = id,
// The last entry's trailing comma is allowed in an enum list.
enum : int32_t { TOV_COMMAND_IDS(TOV_COMMAND_ID_ENUM) };
#undef TOV_COMMAND_ID_ENUM

// The second expansion gives just the ids, in macro order, one per entry. Range ends such as
// `FileMruFirst` and `FileMruLast`, `PluginFirst` and `PluginLast` and `LanguageFirst` and
// `LanguageLast` are present, but the ids between them are not.
#define TOV_COMMAND_ID_VALUE(name, id) id,
// Every id above, for the checks of the string tables.
inline constexpr int32_t kAll[] = {TOV_COMMAND_IDS(TOV_COMMAND_ID_VALUE)};
#undef TOV_COMMAND_ID_VALUE
} // namespace CommandId

// The note types, in the order of the Notes tool bar and of the Tab+wheel step.
inline constexpr int32_t kNoteTypeCommands[] = {
    CommandId::NoteTap,      CommandId::NoteExTap,           CommandId::NoteFlick,
    CommandId::NoteSlide,    CommandId::NoteSlideRelay,      CommandId::NoteHold,
    CommandId::NoteAirUp,    CommandId::NoteAirUpLeft,       CommandId::NoteAirUpRight,
    CommandId::NoteAirDown,  CommandId::NoteAirDownLeft,     CommandId::NoteAirDownRight,
    CommandId::NoteAirHold,  CommandId::NoteAirSlide,        CommandId::NoteAirSlideControl,
    CommandId::NoteAirCrush, CommandId::NoteAirCrushControl, CommandId::NoteDamage,
    CommandId::NoteClick};

// Whether a command id names a note type.
inline bool IsNoteTypeCommand(int32_t id) {
    // A linear scan over the 19 note types. A range test would not do, since their ids are not
    // contiguous: 32804 is not among them and `NoteClick` is 33028.
    for (int32_t type : kNoteTypeCommands) {
        if (type == id) {
            return true;
        }
    }
    // Any id outside the array gives false, for example `ToolPen` (32790), though its id lies
    // between note-type ids.
    return false;
}

// What a command's menu item and tool-bar button show: enabled, and checked (or marked as the chosen one
// of a group).
struct CommandState {
    // A default-constructed state is disabled and unchecked.
    bool enabled = false;
    // One flag serves both a check mark and the chosen item of a group.
    bool checked = false;
};
