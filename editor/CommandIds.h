#pragma once

#include <cstdint>

// Command ids of the menus, tool bars and accelerators (the resource ids of the editor's commands).
namespace CommandId {
enum : int32_t {
    // Files and the application.
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    FileMruFirst = 57616, // .. 57631
    FileMruLast = 57631,
    AppExit = 57665,
    AppAbout = 57664,
    Import = 32782,
    NewWindow = 33024,

    // Editing.
    EditUndo = 57643,
    EditRedo = 57644,
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,
    Export = 32783,
    ChartProperties = 32776,
    Proofread = 32907,
    PlayFromCursor = 32775,
    PlayVariableRate = 33020,
    PlaybackRateSlider = 33021,
    Help = 32906,
    Settings = 32904,

    // View.
    ZoomIn = 32786,
    ZoomOut = 32787,
    SnapCombo = 32813,
    TimelineCombo = 32814,
    ShowControlPoints = 32841,
    ShowSlideJudgeArea = 33051,
    UnlinkSlideStart = 32829,
    Metronome = 32899,
    CursorAtBottom = 32940,
    SplitView = 32933,
    LockToolbars = 33015,
    ViewToolbars = 59392,
    ViewStatusBar = 59393,

    // Tools.
    ToolPen = 32790,
    ToolRangeSelect = 32791,
    ToolEraser = 32792,
    ToolAttributeEdit = 32837,

    // Languages: 8050 + the index in the language list.
    LanguageFirst = 8050,
    LanguageLast = 8069,
};
}

// The note types of the Notes tool bar, in its order (0 stands for a separator).
inline constexpr int32_t kNoteTypeToolbar[] = {32793, 32794, 32795, 0,     32797, 32798, 32796, 0,
                                               32799, 32800, 32801, 32802, 32803, 32805, 0,     32806,
                                               32807, 32808, 0,     32809, 32810, 0,     32811, 33028};

// Whether a command id names a note type.
inline bool IsNoteTypeCommand(int32_t id) {
    for (int32_t type : kNoteTypeToolbar) {
        if (type != 0 && type == id) {
            return true;
        }
    }
    return false;
}

// What a command's menu item and tool-bar button show: enabled, and checked (or marked as the chosen one
// of a group).
struct CommandState {
    bool enabled = false;
    bool checked = false;
};
