#pragma once

#include <cstdint>

// Ids of the windows, bars and cursors the program names, in one place: the docking panes, the tool
// bars, the status-bar panes and the cursors. Panes and status-bar panes take their captions from the
// string of the same id.

// The docking panes of the main frame.
namespace PaneId {
enum : int32_t { Proofread = 130, FrontView = 131, Waveform = 527, NoteFilter = 549 };
}

// The tool bars of the main frame.
namespace ToolbarId {
enum : int32_t { Standard = 128, Edit = 127, Notes = 312, Playback = 539 };
}

// The status-bar panes the view writes while playing (their indicator ids).
namespace StatusPaneId {
enum : int32_t { Combo = 341, Bpm = 129, MeasureBeat = 330 };
}

// Cursors: the system's (32512..32672) and the program's own.
namespace CursorId {
enum : int32_t {
    Arrow = 32512,
    SizeWE = 32644,
    SizeNS = 32645,
    SizeAll = 32646,
    No = 32648,
    Hand = 32649,
    ImagePreview = 498,
    Eraser = 532,
    RangeSelect = 533,
    AttributeEdit = 534,
    Pick = 572,
};
}

// Dialog resources.
namespace DialogId {
enum : int32_t { ConvertToImage = 496, RivelkaSync = 551, ManagePlugins = 570 };
}

// The controls of the convert-to-image dialog (each widget carries its id as the property "controlId").
namespace ImageDialogControl {
enum : int32_t { Close = 2, Placeholder = 1014, Save = 1049, SongInfo = 1051 };
}
