#pragma once

#include "app/CommandLine.h"
#include "app/RecentFileList.h"
#include "audio/AudioOutput.h"
#include "audio/CAudioDecoder.h"
#include "audio/PlaybackNotifySink.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "editor/EditorServices.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "platform/UiMessageQueue.h"
#include "plugin/PluginLoader.h"
#include "plugin/PluginManager.h"
#include "resource/CommandIds.h"
#include "script/CurvedSlideShaper.h"
#include "script/ScriptBudget.h"
#include "script/SlideScriptCatalogue.h"
#include "view/IViewHost.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMainFrame;
class CTovalundDialog;
class CPaneWaveform;
class CPlaybackEngine;
class CTovalundMessageBox;
class CValueDialogs;
class QTranslator;

// The message number of playback notifications queued for the main frame.
constexpr uint32_t WM_PLAYBACK_NOTIFY = 0x8000 + 2;

// The file dialogs the application shows.
enum class FileDialogKind {
    OpenChart,
    SaveChart,
    ImportChart,
    ExportRvc,
    ReferenceImage,
    CourseRuleFile,
    CourseChart,
    SaveImage,
    RivelkaLauncher, // an existing file (the suggested path is its name)
    SimulatorFolder  // an existing folder
};

// The languages the editor offers: code and display name, by index (command 8050 + index).
struct LanguageEntry {
    const char16_t* code;
    const char16_t* name;
};
inline constexpr LanguageEntry kLanguages[] = {{u"ja_JP", u"日本語"}, {u"en_US", u"English (US)"}};

// The one application object of the editor: finds its folders, picks the language, keeps the settings,
// the string table, the message boxes and the cursors, makes the document with its frame and view, reads
// the command line, runs the message loop (draining the UI message queue one record per pass) and
// stores everything at the end. It is also the document's application shell, and owns the sound output,
// the playback engine (which reports through it) and the music decoding.
class CTovalundApp : public QObject, public IAppShell, public IPlaybackNotifySink, public IScriptSlideDialog {
public:
    struct Options {
        // Parameters after the program's name.
        std::vector<std::u16string> arguments;
        // The folder of the program's data (i18n/, data/); empty: the executable's folder.
        std::filesystem::path programFolder;
        // The folder that receives Quorvel/Tovalund; empty: the user's configuration folder.
        std::filesystem::path configBase;
        // The profile; empty: the INI file named after the language in the configuration folder.
        std::unique_ptr<tov::ISettingsStore> settingsStore;
        // Show the main window at the end of start-up.
        bool showMainWindow = true;
        // The dialogs that ask for values (event inserts, bookmarks, time scale, custom snap); empty: the
        // program's own.
        IValueDialogs* valueDialogs = nullptr;
        // Where playback sounds; empty: the sound device, or a silent output when none opens.
        std::unique_ptr<IAudioOutput> audioOutput;
        // The playback engine the document plays through; none: the application's own.
        IPlaybackEngine* playback = nullptr;
        // What one run of a slide script may use.
        ScriptBudget scriptBudget;
    };

    explicit CTovalundApp(Options options);
    ~CTovalundApp() override;
    CTovalundApp(const CTovalundApp&) = delete;
    CTovalundApp& operator=(const CTovalundApp&) = delete;

    // ---- Life cycle ----
    // Start-up; false ends the program.
    bool InitInstance();
    // The message loop, until the main window is gone. Returns the exit code.
    int Run();
    // One pass of the loop: idle work, the window system's waiting events (waiting for one when `wait`),
    // then at most one record of the UI message queue. False once the main window is gone.
    bool PumpMessagePass(bool wait);
    // Stores what is left to store; the exit code.
    int ExitInstance();

    // ---- Services used across the editor ----
    std::u16string GetResString(uint32_t id) override;
    // The text of an id with its "%1".."%99" inserts filled from the arguments.
    std::u16string FormatResString(uint32_t id, std::initializer_list<std::u16string> arguments);
    int32_t DoMessageBox(const std::u16string& text, uint32_t type) override {
        return DoMessageBox(text, type, 0);
    }
    int32_t DoMessageBox(const std::u16string& prompt, uint32_t type, uint32_t promptId);
    int32_t ShowMessageBox(const std::u16string& content, const std::u16string& instruction, uint32_t type,
                           int32_t promptId, bool offerDontShowAgain, int32_t answerWhenSkipped,
                           const std::u16string& key) override;
    void RunMessageBox(CustomMessageBox& box) override;
    // The chart-property sheet over the main window; false at once without one.
    bool RunChartPropertySheet(ChuniChart& chart, const std::u16string& chartFolder) override;
    bool RunProofreadDialog(const std::vector<ChuniChartProofreadFilter*>& rules,
                            std::vector<uint8_t>& checked) override;
    // Runs one of the program's dialogs modally (through `dialogScript` when it is set); the id it ended
    // with.
    int32_t RunDialog(CTovalundDialog& dialog);
    // The cursor of an id (system cursors 32512..32672, the program's own otherwise), made once and kept;
    // empty (and not kept) for an id without a cursor.
    std::optional<QCursor> GetCachedCursor(int32_t id);

    bool HasMainWindow() const override;
    void UpdateFrameTitle() override;
    void SelectComboBoxItem(int32_t commandId, int32_t itemData) override;
    std::filesystem::path ChooseSavePath(const std::filesystem::path& suggested) override;
    IProofreadPane* GetProofreadPane() override;
    IWaveformPane* GetWaveformPane() override;
    ISyncDialog* GetSyncDialog() override;
    // Asks for the simulator's launcher file; empty when cancelled.
    std::u16string ChooseRivelkaLauncher(const std::u16string& suggested);
    // The front-view pane binds itself to the active view and repaints.
    void RefreshFrontView() override;
    void SetStatusPaneText(int32_t paneId, const std::u16string& text) override;
    // Renders the chart and runs the convert-to-image dialog over the main window.
    bool RunConvertToImageDialog(const std::shared_ptr<ChuniChart>& chart) override;
    // Asks for the path to save a chart image under (the PNG filter, no default extension); empty when
    // the user cancelled. The dialog's parent is `parent`, else the main window.
    std::filesystem::path ChooseImagePath(QWidget* parent);
    void SetWaitCursor(bool on) override;
    // The script-slide dialog over the main window (CTovalundAppScripts.cpp).
    std::optional<std::vector<SlideElement>> AskScriptSlide(const std::u16string& initialKey) override;
    // The slide scripts found in scripts/slide beside the program at start-up.
    const SlideScriptCatalogue& SlideScripts() const { return slideScripts_; }
    bool HasBookmarkList() const override { return true; }
    // The bookmark list, with no owner window, on the document and the view.
    void RunBookmarkList(CTovalundDoc& doc, CTovalundView& view) override;

    // ---- Files ----
    bool OnFileNew();
    bool OnFileOpen();
    // Opens a native chart into the document (after asking to save a changed one).
    bool OpenDocumentFile(const std::filesystem::path& path);
    // Imports a .sus or .rvc file as a new untitled chart (after asking to save a changed one); a file that
    // cannot be imported is reported and leaves the open chart as it was.
    bool ImportChartFile(const std::filesystem::path& path);
    // A file dropped on the window: a .sus or .rvc file is imported, anything else opened.
    bool OpenDroppedFile(const std::filesystem::path& path);
    // Asks whether to save a changed chart; false when the user cancelled or saving failed.
    bool SaveModified();
    bool OnFileSave();
    bool OnFileSaveAs();

    // ---- Commands ----
    // Carries out a command: the view first, then the document, the frame and the application.
    void OnCommand(int32_t id);
    // What a command's menu item and button show.
    CommandState QueryCommandState(int32_t id);

    // ---- Playback notifications ----
    // The producer side of the queue, for the playback engine (any thread): drops waiting records that
    // say the same, then queues the notification for the main frame and wakes the loop. Nothing happens
    // without a main window.
    void NotifyPlayback(int32_t code, const CTovalundDoc* document) override;
    tov::UiMessageQueue& MessageQueue() { return queue_; }
    uint64_t MainWindowHandle() const { return mainWindowHandle_.load(); }

    // The main frame is being destroyed (called first thing by its destructor): the loop ends.
    void OnMainFrameDestroyed(CMainFrame* frame);
    // Closing the main frame: stores the state, then asks to save a changed chart. False keeps it open.
    bool OnFrameClosing();
    // Stores the settings, the recent files and the window layout in the profile. False when the profile
    // could not be written (the standard error says so; the old file stays whole).
    bool SaveState();

    // ---- Access ----
    AppState& State() { return GetAppState(); }
    CTovalundDoc* Document() const { return document_.get(); }
    CMainFrame* MainFrame() const { return frame_; }
    tov::ISettingsStore& Settings() { return *store_; }
    RecentFileList& RecentFiles() { return *recentFiles_; }
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    const std::filesystem::path& ConfigFolder() const { return configFolder_; }
    const std::u16string& LanguageCode() const { return languageCode_; }
    // Whether a language module replaced the program's own texts.
    bool LanguageModuleLoaded() const { return languageModule_.has_value(); }
    const CTovalundCommandLineInfo& CommandLine() const { return commandLine_; }
    const std::vector<std::u16string>& EnabledPlugins() const { return enabledPlugins_; }
    CPlaybackEngine& PlaybackEngine() { return *engine_; }
    IAudioOutput& AudioOutput() { return *audioOutput_; }
    // The main frame's waveform pane; empty without a main frame.
    CPaneWaveform* WaveformPane() const;
    // The plug-in list: scanned and loaded at start-up, fed to the extensions menu and the manager.
    PluginManager& Plugins() { return *plugins_; }
    // The folder the plug-ins are found in: "plugins" beside the program.
    std::filesystem::path PluginFolder() const { return PluginFolderOf(programFolder_); }

    // Chooses a language (index into `kLanguages`): written to "conf" at once, in effect at the next start.
    void SetLanguage(size_t index);

    // ---- Hooks for a program or test that drives the application without a user ----
    // When set, message boxes go here instead of being shown: the box is made (not laid out), its owner
    // set, and the answer returned is what the box would have returned (the box's `checked` may be set
    // too).
    std::function<int32_t(CTovalundMessageBox&)> messageBoxPresenter;
    // The window a message box stands over, centred on it: the active one, else the modal dialog on top,
    // else the main window; null when none is shown.
    QWidget* MessageBoxOwner() const;
    // When set, file dialogs go here: the suggested path in, the chosen path out (empty: cancelled).
    std::function<std::filesystem::path(FileDialogKind, const std::filesystem::path&)> fileDialogPresenter;
    // When set, popup menus go here instead of being shown: the menu as data in, the chosen command out
    // (0: dismissed).
    std::function<int32_t(const PopupMenu&)> popupMenuPresenter;
    // When set, a dialog run by `RunDialog` is handed to it once it is shown, inside its modal loop; the
    // script works the dialog's real controls and ends it. A dialog still open `dialogScriptTimeoutMs`
    // after it was shown is ended with IDCANCEL and counted in `dialogScriptTimeouts`, so that a script
    // that fails to end it cannot hang its caller.
    std::function<void(CTovalundDialog&)> dialogScript;
    int dialogScriptTimeoutMs = 5000;
    int dialogScriptTimeouts = 0;
    // When set, addresses (the guide) go here instead of to the desktop; the answer says whether it was
    // opened.
    std::function<bool(const QUrl&)> urlOpener;

    // The guide installed beside the program.
    std::filesystem::path HelpPath() const { return programFolder_ / "README.md"; }
    IClipboard* Clipboard() const { return clipboard_; }
    // Called when the settings sheet ended with OK, after the playback engine took its volumes from the
    // stored settings again (`CPlaybackEngine::UpdateVolumes`).
    std::function<void()> updateVolumes;
    // When set, sees every playback record the loop hands to the main frame: its code and document.
    std::function<void(int32_t, uint64_t)> playbackRecordObserver;

protected:
    bool event(QEvent* event) override;

private:
    bool ProcessShellCommand(const CTovalundCommandLineInfo& info);
    void DrainOneRecord();
    void PostWake();
    int32_t RunBox(CTovalundMessageBox& box);
    std::filesystem::path AskForFile(FileDialogKind kind, const std::filesystem::path& suggested,
                                     QWidget* parent = nullptr);
    bool OnAppCommand(int32_t id);
    bool OnDocumentCommand(int32_t id);
    // Export to the simulator's chart text: asks for a file when there is no export path yet, when
    // `askAlways`, or right after a chart was opened, created or imported.
    void OnExportRvc(bool askAlways);
    void OnInsertReferenceImage();
    void OnNewWindow();
    // The settings sheet, the about box and the course dialog (CTovalundAppSheets.cpp).
    void OnSettings();
    void OnAbout();
    void OnCreateCourse();
    // The simulator link (CTovalundAppSync.cpp): the start command and the choice of the simulator's folder.
    void OnStartSync();
    void OnSimulatorFolder();
    // The plug-in manager; after OK the checks are applied and what was newly switched on is loaded.
    void OnManagePlugins();
    // Runs the plug-in command of that id against the document and the active view.
    void OnPluginCommand(int32_t id);
    bool CanRunPluginCommand(int32_t id);
    // While a plug-in command runs (waiting in a nested event loop) the document is held: whatever would
    // replace its chart or end the program says so in a box and does nothing. True when refused.
    bool RefusedWhileCommandRuns();
    // The file dialogs of the course dialog, owned by the dialog on show.
    QString AskForCourseFile(FileDialogKind kind, const std::filesystem::path& suggested);
    void AddToRecentFiles(const std::filesystem::path& path);

    Options options_;
    std::filesystem::path programFolder_;
    std::filesystem::path configFolder_;
    std::u16string languageCode_ = u"ja_JP";
    std::optional<tov::StringTable> languageModule_;
    // Qt's own texts (its file and colour dialogs, standard buttons) in the interface language; none for
    // English, Qt's own language. Removed from the application when the object goes.
    std::unique_ptr<QTranslator> qtTranslator_;
    std::unique_ptr<tov::ISettingsStore> store_;
    std::unique_ptr<RecentFileList> recentFiles_;
    std::vector<std::u16string> enabledPlugins_;
    std::unique_ptr<PluginManager> plugins_;
    CTovalundCommandLineInfo commandLine_;
    std::unique_ptr<CValueDialogs> valueDialogs_;
    IClipboard* clipboard_ = nullptr;
    // The output outlives the engine, the engine the document (its run is joined before the chart goes).
    std::unique_ptr<IAudioOutput> audioOutput_;
    std::unique_ptr<CPlaybackEngine> engine_;
    CAudioDecoder decoder_;
    // The slide scripts and the shapers of floating curved slides over them: before the document, whose
    // floating slides run them until they go.
    SlideScriptCatalogue slideScripts_;
    std::unique_ptr<CurvedSlideScripts> curvedSlideScripts_;
    std::unique_ptr<CTovalundDoc> document_;
    CMainFrame* frame_ = nullptr;
    std::atomic<uint64_t> mainWindowHandle_{0};
    tov::UiMessageQueue queue_;
    std::map<int32_t, QCursor> cursorCache_;
    bool quit_ = false;
    bool destroying_ = false;
    bool started_ = false;
    int wakeEventType_ = 0;
};
