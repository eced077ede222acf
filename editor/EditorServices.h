#pragma once

#include "chart/ChuniChartBookmark.h"
#include "editor/Clipboard.h"
#include "editor/CurvedSlideShape.h"
#include "editor/SlideElement.h"
#include "editor/WaveformData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTovalundDoc;
class CTovalundView;
class ChuniChart;
class ChuniChartProofreadFilter;

// What the document needs of the subsystems built above it (application shell, proofreading pane,
// waveform pane, simulator link, playback engine, audio decoding). Each is a small interface that the
// real subsystem implements; the document reaches them through `EditorServices`, where an empty pointer
// means that the subsystem is not there (a document without an application, as in tests and tools).

// Message box types (the platform's bit values).
namespace MessageBoxType {
enum : uint32_t {
    Ok = 0x0,
    OkCancel = 0x1,
    YesNo = 0x4,
    IconError = 0x10,
    IconWarning = 0x30,
    IconInformation = 0x40,
    // The text is split at its first line feed into main instruction and content.
    SplitInstruction = 0x80000000u,
};
}

// Button ids a message box answers with.
namespace MessageBoxButton {
enum : int32_t { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
}

// The dark message box as an object: a title, the instruction and content texts, custom buttons and an
// optional check box.
struct CustomMessageBox {
    struct Button {
        int32_t id = 0;
        std::u16string caption;
    };
    std::u16string title;
    std::u16string instruction;
    std::u16string content;
    std::vector<Button> buttons;
    std::u16string checkBoxText;
    // Written by the box: the id of the pressed button (0 when it was closed otherwise) and the check box.
    int32_t pressed = 0;
    bool checked = false;
};

// The findings pane of the main frame.
class IProofreadPane {
public:
    virtual ~IProofreadPane() = default;
    virtual CTovalundDoc* GetBoundDocument() const = 0;
    // Binds the pane to a document whose findings it lists; nullptr unbinds it.
    virtual void BindDocument(CTovalundDoc* doc) = 0;
    // Rebuilds the list from the bound document's findings (empty with no bound document).
    virtual void UpdateList() = 0;
    virtual bool IsAutoHideMode() const = 0;
    virtual void Hide() = 0;
    // Shows and activates the pane and gives it the keyboard focus.
    virtual void ShowAndFocus() = 0;
};

// The waveform pane of the main frame.
class IWaveformPane {
public:
    virtual ~IWaveformPane() = default;
    virtual void Redraw() = 0;
    // Drops the pane's binding; unless `detachOnly`, binds it to the main frame's active view.
    virtual void AttachActiveView(bool detachOnly) = 0;
};

// The simulator link's dialog. Sending does nothing while the link has not completed its handshake.
class ISyncDialog {
public:
    virtual ~ISyncDialog() = default;
    // Sends the served document's chart for a full load, with the folder of the chart file.
    virtual void SendLoadChart(const std::u16string& chartFolder) = 0;
    // Whether the link has completed its handshake with the simulator.
    virtual bool IsHandshakeDone() const = 0;
    // Asks the simulator to play from the time; false when not connected or while the Play is held back
    // until the simulator has loaded the chart (nothing then plays locally either).
    virtual bool SendPlay(double startSeconds, double rate) = 0;
    // Cancels a held-back Play and asks a connected simulator to pause.
    virtual void SendPause() = 0;
    // Sends the chart again after edits.
    virtual void SendReloadChart() {}
    // Moves the simulator's cursor to a time in seconds.
    virtual void SendSetCursor(double /*seconds*/) {}
    // Whether the dialog's window exists and its automatic-update check box is checked.
    virtual bool AutoUpdateChecked() const { return false; }
    // The document and the view the link serves.
    virtual void SetServedView(CTovalundDoc* /*doc*/, CTovalundView* /*view*/) {}
};

// The application shell: strings, message boxes, the main frame's title, panes and tool bar.
class IAppShell {
public:
    virtual ~IAppShell() = default;

    // Text of a string-table id in the active interface language; empty when the id is missing.
    virtual std::u16string GetResString(uint32_t id) = 0;
    // Shows a message box; returns the pressed button id.
    virtual int32_t DoMessageBox(const std::u16string& text, uint32_t type) = 0;
    // Shows a message box that may carry a don't-show-again check box stored under `key`; when the user
    // asked not to see it again, returns `answerWhenSkipped` without showing anything.
    virtual int32_t ShowMessageBox(const std::u16string& content, const std::u16string& instruction,
                                   uint32_t type, int32_t defaultButton, bool offerDontShowAgain,
                                   int32_t answerWhenSkipped, const std::u16string& key) = 0;
    // Runs a box with custom buttons modally; fills its `pressed` and `checked` members.
    virtual void RunMessageBox(CustomMessageBox& box) = 0;
    // Runs the chart-property sheet on the chart's header (relative files under `chartFolder`, which is
    // empty for a chart never saved); true when the user accepted. False at once without a main window.
    virtual bool RunChartPropertySheet(ChuniChart& chart, const std::u16string& chartFolder) = 0;
    // Runs the proofreading dialog on the rules; on OK sets `checked[i]` for every rule left checked and
    // returns true. `checked` has one entry per rule, all clear.
    virtual bool RunProofreadDialog(const std::vector<ChuniChartProofreadFilter*>& rules,
                                    std::vector<uint8_t>& checked) = 0;

    // Whether the main window exists; the panes, the tool bar and the sync dialog are reached only then.
    virtual bool HasMainWindow() const = 0;
    // Rebuilds the main window's title from the document (whether it is modified included).
    virtual void UpdateFrameTitle() = 0;
    // Makes a tool-bar combo box (by command id) select the item whose item data equals `itemData`.
    virtual void SelectComboBoxItem(int32_t commandId, int32_t itemData) = 0;
    // Asks for the path to save a chart under; empty when the user cancelled.
    virtual std::filesystem::path ChooseSavePath(const std::filesystem::path& suggested) = 0;

    virtual IProofreadPane* GetProofreadPane() = 0;
    virtual IWaveformPane* GetWaveformPane() = 0;
    // The main frame's one sync dialog; never empty while the main window exists.
    virtual ISyncDialog* GetSyncDialog() = 0;
    // Redraws the front-view pane from the active view.
    virtual void RefreshFrontView() {}
    // Sets the text of a status-bar pane (by its indicator id).
    virtual void SetStatusPaneText(int32_t /*paneId*/, const std::u16string& /*text*/) {}
    // Renders the whole chart (whose last tick is up to date) into one image and shows it in the modal
    // convert-to-image dialog, from which the user saves it as PNG. A chart too large for an image is
    // reported and opens nothing. False when no dialog ran (also without an application that has one).
    virtual bool RunConvertToImageDialog(const std::shared_ptr<ChuniChart>& /*chart*/) { return false; }
    // Shows the wait cursor over the whole program while `on`, for work that keeps the loop busy.
    virtual void SetWaitCursor(bool /*on*/) {}
    // The bookmark list: inserts, edits and deletes the document's bookmarks and moves the view's cursor
    // to the one selected while it is open (modal). Where the shell has none, nothing is shown.
    virtual bool HasBookmarkList() const { return false; }
    virtual void RunBookmarkList(CTovalundDoc& /*doc*/, CTovalundView& /*view*/) {}
};

// The playback engine, as far as a document's lifetime concerns it.
class IPlaybackEngine {
public:
    virtual ~IPlaybackEngine() = default;
    // When the engine refers to `doc`: stops playing it (posting the stopped notification only when
    // `notify`), forgets the loaded music and refers to no document any more. Otherwise nothing.
    virtual void ReleaseDocument(const CTovalundDoc* doc, bool notify) = 0;
    // Makes `doc` the document the engine plays: when it played another document, that document's music
    // is freed and forgotten, so that this one's is prepared; the position state (tick, measure, beat,
    // BPM, play time, end time, combo count) is zeroed and the event list emptied.
    virtual void BindDocument(CTovalundDoc* doc) = 0;
    // Builds the event list, prepares and seeks the music, starts the clock and posts "started".
    virtual void Play(int32_t startTick, float rate) = 0;
    // When playing: stops the music, posts "stopped" for its document, stops the clock and clears the
    // playing flag. Otherwise nothing.
    virtual void Stop() = 0;
    // Posts a playback notification (`PlaybackNotifyCode`) for the document the engine refers to, as the
    // engine's own notifications go (the view posts "stopped by the user" this way).
    virtual void Notify(int32_t code) = 0;

    // Where playback stands, as the views show it.
    struct Position {
        int32_t tick = 0;
        int32_t combo = 0;
        double bpm = 0.0;
        int32_t measure = 0; // 0-based
        int32_t beat = 0;    // 0-based
        // False when the run counts only part of the chart's combo points (the chart has too many).
        bool comboComplete = true;
    };
    virtual bool IsPlaying() const { return false; }
    virtual Position GetPosition() const { return {}; }
};

// Decoding of a music file into mono float samples.
class IAudioDecoder {
public:
    virtual ~IAudioDecoder() = default;
    // Clears the record, then fills it with the whole file; false when the file cannot be decoded.
    virtual bool DecodeAudioFile(const std::filesystem::path& path, WaveformData& out) = 0;
    // Proposes tempos for decoded music: appends the candidate BPMs, best first, and answers true; false,
    // leaving `out` untouched, when there is too little music to analyse.
    virtual bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) const = 0;
};

// The ranges within which the event dialogs keep a typed value. A pasted tempo or speed outside them is
// refused, as it could not have been typed.
constexpr float kMaxBpmValue = 10000000.0f;   // a BPM: 0..kMaxBpmValue
constexpr float kMaxSpeedRatio = 10000000.0f; // a timeline or note speed: -kMaxSpeedRatio..kMaxSpeedRatio

// The small modal dialogs that ask the user for a value: the event inserts, the curved timeline speed,
// the AIR-CRUSH interval, the custom snap, the time scale and one bookmark. The mouse gestures and the
// view's commands ask through this interface; each answer is the value, or nothing when the user
// cancelled. Whoever asks has closed any undo group before: a dialog runs its own event loop.
class IValueDialogs {
public:
    virtual ~IValueDialogs() = default;

    // A BPM, starting from `start`; within 0..kMaxBpmValue.
    virtual std::optional<float> AskBpm(float start) = 0;
    // A timeline (scroll) speed ratio, starting from `start`; within -kMaxSpeedRatio..kMaxSpeedRatio.
    virtual std::optional<float> AskTimelineSpeed(float start) = 0;
    // A note speed ratio, starting from `start`; within -kMaxSpeedRatio..kMaxSpeedRatio.
    virtual std::optional<float> AskNoteSpeed(float start) = 0;
    // A time signature, starting from `start` (4/4 for a new event, an event's own when it is edited).
    // Both parts are at least 1.
    struct Beat {
        int32_t numerator = 4;
        int32_t denominator = 4;
    };
    virtual std::optional<Beat> AskBeat(Beat start) = 0;
    // The samples of a shaped timeline-speed curve over one measure: tick offsets from the edit cursor
    // (0..1920 for control points inside the frame) and speeds, in order.
    struct CurvedSpeedPoint {
        int32_t tickOffset = 0;
        double value = 0.0;
    };
    virtual std::optional<std::vector<CurvedSpeedPoint>> AskCurvedTimelineSpeed() = 0;
    // The interval of an AIR-CRUSH in ticks, starting from `interval` (2147483647: the head only; 0: no
    // notes).
    virtual std::optional<int32_t> AskAirCrushInterval(int32_t interval) = 0;
    // A custom snap as a fraction of a whole note; the dialog starts at 1/4.
    struct Fraction {
        int32_t numerator = 1;
        int32_t denominator = 4;
    };
    virtual std::optional<Fraction> AskCustomSnap() = 0;
    // The factor of a time scaling, starting from `start`; at least 0.125 and at most `largest` (the
    // largest factor that keeps the notes to be scaled inside the tick range).
    virtual std::optional<float> AskTimeScale(float start, float largest) = 0;
    // Edits the name and colour of `bookmark` (its tick shown as a position in `chart`); `editMode` asks
    // for an existing bookmark rather than a new one. False when cancelled; the record is then unchanged.
    virtual bool AskBookmark(ChuniChartBookmark& bookmark, const ChuniChart& chart, bool editMode) = 0;
};

// The script-slide dialog: the user picks a slide script, sets its variables with a live preview and
// chooses Insert. Runs its own event loop; whoever asks has closed any undo group before.
class IScriptSlideDialog {
public:
    virtual ~IScriptSlideDialog() = default;
    // Runs the dialog with the script of `initialKey` selected (the first script when it is empty or
    // unknown). On Insert, the points of the last successful run (ticks from the insertion tick, empty
    // when that run failed); nothing when the dialog was closed otherwise.
    virtual std::optional<std::vector<SlideElement>> AskScriptSlide(const std::u16string& initialKey) = 0;
};

// The script that gives a floating curved slide its points. Each slide owns one shaper, and with it a
// script state of its own that lives as long as the slide.
class ICurvedSlideShaper {
public:
    virtual ~ICurvedSlideShaper() = default;
    // Runs the script for the shape and puts its points into `elements` (emptied first): absolute ticks,
    // strictly rising, none negative, lanes and widths inside the field. A failing script leaves the
    // list empty; nothing is shown to the user.
    virtual void Shape(const CurvedSlideShape& shape, std::vector<SlideElement>& elements) = 0;
};

// Where floating curved slides get their shapers from.
class ICurvedSlideScripts {
public:
    virtual ~ICurvedSlideScripts() = default;
    // A new shaper; its script is loaded at its first run. Null when no shaper can be made.
    virtual std::unique_ptr<ICurvedSlideShaper> CreateShaper() = 0;
};

struct EditorServices {
    IAppShell* app = nullptr;
    IPlaybackEngine* playback = nullptr;
    IAudioDecoder* audio = nullptr;
    IClipboard* clipboard = nullptr;
    // The value dialogs; none in a document without an application (the actions that need them do
    // nothing then).
    IValueDialogs* valueDialogs = nullptr;
    // The script-slide dialog; none in a document without an application (its commands are disabled).
    IScriptSlideDialog* scriptSlides = nullptr;
    // The shapers of floating curved slides; without them such a slide has no points (nothing of it is
    // drawn and committing it inserts nothing).
    ICurvedSlideScripts* curvedSlides = nullptr;
};
