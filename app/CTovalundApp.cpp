#include "app/CTovalundApp.h"
#include "chart/ChartFileTypes.h"

#include "app/AppProfile.h"
#include "app/CMainFrame.h"
#include "app/CTovalundMessageBox.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/MessageBoxStyle.h"
#include "app/QtClipboard.h"
#include "app/QtText.h"
#include "app/UiText.h"
#include "app/dialogs/CValueDialogs.h"
#include "audio/CPlaybackEngine.h"
#include "audio/SdlAudioOutput.h"
#include "base/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/QtSettingsStore.h"
#include "resource/StringIds.h"
#include "view/CTovalundView.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>

#include <climits>
#include <cstdio>
#include <string>

CTovalundApp::CTovalundApp(Options options) : options_(std::move(options)) {
    // Construction: every editor-wide value at its start-up value; the settings come later.
    GetAppState() = AppState{};
    wakeEventType_ = QEvent::registerEventType();
    // The sound output (44.1 kHz, mono) and the engine that plays through it. Without a device playback
    // keeps time on a silent output; nothing is reported.
    audioOutput_ = options_.audioOutput ? std::move(options_.audioOutput) : OpenAudioOutput(44100);
    engine_ = std::make_unique<CPlaybackEngine>(*audioOutput_, *this, GetAppState());
    plugins_ = std::make_unique<PluginManager>(this);
}

CTovalundApp::~CTovalundApp() {
    destroying_ = true;
    delete frame_; // tells OnMainFrameDestroyed
    frame_ = nullptr;
    // The document's going joins a run that still plays it; then the engine, then the output it plays
    // through.
    document_.reset();
    engine_.reset();
    audioOutput_.reset();
    queue_.Clear();
    SetUiTextSource(nullptr);
}

// ---- Life cycle ----

bool CTovalundApp::InitInstance() {
    // 1. The program's folder.
    programFolder_ = options_.programFolder;
    if (programFolder_.empty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        if (dir.isEmpty()) {
            return false;
        }
        programFolder_ = PathFromQString(dir);
    }

    // 2. The configuration folder, made with its parents.
    std::filesystem::path base = options_.configBase;
    if (base.empty()) {
        const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        base = location.isEmpty() ? programFolder_ / "config" : PathFromQString(location);
    }
    configFolder_ = base / "Quorvel" / "Tovalund";
    std::error_code ec;
    std::filesystem::create_directories(configFolder_, ec);
    if (ec && !std::filesystem::is_directory(configFolder_)) {
        return false;
    }

    // 3. The interface language, from "conf"; only the two codes are taken as they are.
    const std::string lang = tov::ReadIniString(configFolder_ / "conf", "app", "lang", "ja_JP", 31);
    languageCode_ = (lang == "ja_JP" || lang == "en_US") ? Utf8ToWide(lang) : std::u16string(u"ja_JP");

    // 5. The language module; without one the program's own Japanese texts stay.
    if (languageCode_ != u"ja_JP") {
        tov::StringTable table;
        if (tov::StringTable::Load(programFolder_ / "i18n" / (WideToUtf8(languageCode_) + ".lang"), table)) {
            languageModule_ = std::move(table);
        }
    }

    // The texts of Qt's own dialogs in the same language, from Qt's translations installed with it.
    if (languageCode_ == u"ja_JP") {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                             QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(translator.get())) {
            qtTranslator_ = std::move(translator);
        }
    }

    // 6. The profile: one per language.
    if (options_.settingsStore) {
        store_ = std::move(options_.settingsStore);
    } else {
        store_ = std::make_unique<tov::QtSettingsStore>(configFolder_ /
                                                        ("Tovalund2_" + WideToUtf8(languageCode_) + ".ini"));
    }

    // 7. Settings, 8. the recent-file list.
    LoadAppSettings(*store_, GetAppState(), &enabledPlugins_);
    recentFiles_ =
        std::make_unique<RecentFileList>(static_cast<size_t>(GetAppState().AppliedSettings.MRUFiles));
    recentFiles_->Load(*store_);

    // 10, 11. The look.
    if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ApplyDarkPalette(*gui);
        gui->setQuitOnLastWindowClosed(false);
    }
    // The window bases' own texts (system menu, sheet buttons) in the chosen language.
    SetUiTextSource([this](uint32_t id) { return GetResString(id); });

    // The plug-ins named by the settings: the list from the folder beside the program, the switched-on
    // ones loaded (after the look, so that a load failure's box is drawn like every other).
    plugins_->UseProfile(store_.get());
    plugins_->Scan(PluginFolder(), languageCode_, enabledPlugins_);
    // 12. The slide scripts, read once; scripts changed later are seen at the next start.
    LoadScripts(slideScripts_, programFolder_, u"slide");
    curvedSlideScripts_ = std::make_unique<CurvedSlideScripts>(slideScripts_);

    // 13. The document with its frame and view.
    clipboard_ = new QtClipboard(this);
    valueDialogs_ = std::make_unique<CValueDialogs>(*this, [this] { return static_cast<QWidget*>(frame_); });
    EditorServices services;
    services.app = this;
    services.clipboard = clipboard_;
    // The program's own dialogs, unless whoever made the application brought others.
    services.valueDialogs = options_.valueDialogs != nullptr ? options_.valueDialogs : valueDialogs_.get();
    // The application's own engine unless the caller gave another one.
    services.playback = options_.playback != nullptr ? options_.playback : engine_.get();
    services.audio = &decoder_;
    services.scriptSlides = this;
    services.curvedSlides = curvedSlideScripts_.get();
    document_ = std::make_unique<CTovalundDoc>(services);
    frame_ = new CMainFrame(*this, *document_);
    if (!frame_->Create()) {
        delete frame_;
        return false;
    }
    mainWindowHandle_ = frame_->Handle();
    frame_->LoadWorkspace(*store_, GetAppState().StoredSettings.ConfVersion != 0);
    // The view gets its size before the first chart is set up in it.
    if (QLayout* layout = frame_->layout()) {
        layout->activate();
    }

    // 14. The command line.
    commandLine_ = ParseCommandLine(options_.arguments);
    if (!ProcessShellCommand(commandLine_)) {
        return false;
    }

    // 15. The window's place, when both flags were given; 16. the window appears.
    if (commandLine_.HasWindowPosition()) {
        frame_->move(commandLine_.left, commandLine_.top);
    }
    if (options_.showMainWindow) {
        frame_->KeepWindowPlace();
        frame_->show();
        frame_->raise();
        frame_->activateWindow();
        frame_->SettleRestoredPanes();
    }
    // 17. The hit sound and the click beside the program (silent when missing), and the volumes.
    engine_->OpenHitSample(programFolder_ / "data" / "tap.wav");
    engine_->OpenClickSample(programFolder_ / "data" / "met2.wav");
    engine_->UpdateVolumes();

    frame_->UpdateCommandUI();
    started_ = true;
    return true;
}

bool CTovalundApp::ProcessShellCommand(const CTovalundCommandLineInfo& info) {
    if (info.shellCommand == CTovalundCommandLineInfo::ShellCommand::FileNew) {
        document_->NewDocument();
        return true;
    }
    const std::filesystem::path path = WideToPath(info.fileName);
    bool ok = false;
    if (IsImportedChartPath(path)) {
        ok = ImportChartFile(path);
        if (ok) {
            DoMessageBox(GetResString(StringId::ImportSucceeded), MessageBoxType::IconInformation);
        }
    } else {
        ok = OpenDocumentFile(path);
    }
    if (!ok) {
        // The failure was reported; the editor starts with an empty chart instead of ending.
        document_->NewDocument();
    }
    UpdateFrameTitle();
    return true;
}

int CTovalundApp::Run() {
    while (PumpMessagePass(true)) {
    }
    return 0;
}

bool CTovalundApp::PumpMessagePass(bool wait) {
    if (quit_) {
        return false;
    }
    // Idle work: the menu items and buttons follow the state.
    if (frame_ != nullptr) {
        frame_->UpdateCommandUI();
    }
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // At most one record per pass, also on the pass that ends the loop.
    DrainOneRecord();
    return !quit_;
}

void CTovalundApp::DrainOneRecord() {
    tov::UiMessageRecord record;
    if (!queue_.TakeFront(record)) {
        return;
    }
    // A record for a window that is gone is dropped.
    if (frame_ != nullptr && record.window == frame_->Handle() && record.message == WM_PLAYBACK_NOTIFY) {
        if (playbackRecordObserver) {
            playbackRecordObserver(static_cast<int32_t>(record.wParam), record.lParam);
        }
        frame_->FanOutPlaybackNotify(record.wParam, record.lParam);
    }
}

void CTovalundApp::PostWake() {
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(wakeEventType_)));
}

bool CTovalundApp::event(QEvent* event) {
    if (event->type() == wakeEventType_) {
        return true; // only wakes the loop
    }
    return QObject::event(event);
}

void CTovalundApp::OnMainFrameDestroyed(CMainFrame* frame) {
    if (frame != frame_) {
        return;
    }
    // From here on nothing reaches the frame, also while its windows are being taken down.
    frame_ = nullptr;
    mainWindowHandle_ = 0;
    quit_ = true;
    // Playback ends with the window (its views are going); nothing is reported any more.
    engine_->Stop();
    if (!destroying_) {
        PostWake();
    }
}

int CTovalundApp::ExitInstance() {
    if (store_) {
        if (recentFiles_) {
            recentFiles_->Save(*store_);
        }
        store_->Flush();
    }
    return 0;
}

bool CTovalundApp::OnFrameClosing() {
    // Not while a plug-in command runs: the window, its menus and the document would go from under it.
    if (RefusedWhileCommandRuns()) {
        return false;
    }
    // What was stored stays stored, also when the user then keeps the window open.
    SaveState();
    return SaveModified();
}

bool CTovalundApp::SaveState() {
    enabledPlugins_ = plugins_->EnabledNames();
    SaveAppSettings(*store_, GetAppState(), enabledPlugins_);
    recentFiles_->Save(*store_);
    if (frame_ != nullptr) {
        frame_->SaveWorkspace(*store_);
    }
    return store_->Flush();
}

// ---- Playback notifications ----

void CTovalundApp::NotifyPlayback(int32_t code, const CTovalundDoc* document) {
    uint64_t window = mainWindowHandle_.load();
    if (window == 0) {
        return;
    }
    tov::UiMessageRecord record;
    record.window = window;
    record.message = WM_PLAYBACK_NOTIFY;
    record.wParam = static_cast<uint64_t>(code);
    record.lParam = reinterpret_cast<uintptr_t>(document);
    record.time = tov::UiTickCount();
    queue_.RemoveSame(record);
    window = mainWindowHandle_.load();
    if (window == 0) {
        return;
    }
    record.window = window;
    queue_.Append(record, [this](const tov::UiMessageRecord&) { PostWake(); });
}
