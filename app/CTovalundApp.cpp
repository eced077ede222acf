#include "app/CTovalundApp.h"

#include "app/AppProfile.h"
#include "app/CMainFrame.h"
#include "app/CTovalundMessageBox.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/MessageBoxStyle.h"
#include "app/QtText.h"
#include "base/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/QtSettingsStore.h"
#include "view/CTovalundView.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <climits>

namespace {
// String ids used here.
constexpr uint32_t kAppTitle = 57344;
constexpr uint32_t kUntitled = 351;
constexpr uint32_t kDontShowAgain = 524;
constexpr uint32_t kReadFailed = 349;
constexpr uint32_t kImportSucceeded = 409;
constexpr uint32_t kImportTitle = 347;
constexpr uint32_t kImportFilter = 348;
constexpr uint32_t kUnexpectedFormat = 61728;

// The language notices are fixed in the program: they are shown in the language just chosen.
constexpr char16_t kJapaneseChosen[] = u"表示言語を日本語に変更しました。\nアプリ再起動後に反映されます。";
constexpr char16_t kEnglishChosen[] =
    u"Changed the display language to English (US).\nRestart this app for the changes to take effect.";

constexpr char kChartFilter[] = "Tovalund Exchangeable Chart (*.tvxc)";

// The system's cursors by their ids.
std::optional<Qt::CursorShape> SystemCursor(int32_t id) {
    switch (id) {
    case 32512:
        return Qt::ArrowCursor;
    case 32513:
        return Qt::IBeamCursor;
    case 32514:
        return Qt::WaitCursor;
    case 32515:
        return Qt::CrossCursor;
    case 32516:
        return Qt::UpArrowCursor;
    case 32642:
        return Qt::SizeFDiagCursor;
    case 32643:
        return Qt::SizeBDiagCursor;
    case 32644:
        return Qt::SizeHorCursor;
    case 32645:
        return Qt::SizeVerCursor;
    case 32646:
        return Qt::SizeAllCursor;
    case 32648:
        return Qt::ForbiddenCursor;
    case 32649:
        return Qt::PointingHandCursor;
    case 32650:
        return Qt::BusyCursor;
    case 32651:
        return Qt::WhatsThisCursor;
    default:
        return std::nullopt;
    }
}

// The program's own cursors, drawn: an arrow with a small badge.
std::optional<QCursor> ProgramCursor(int32_t id) {
    QColor badge;
    switch (id) {
    case CursorId::Eraser:
        badge = QColor(0xFF, 0x90, 0xB0);
        break;
    case CursorId::RangeSelect:
        return QCursor(Qt::CrossCursor);
    case CursorId::AttributeEdit:
        badge = QColor(0x60, 0xC0, 0xFF);
        break;
    case CursorId::Pick:
        return QCursor(Qt::PointingHandCursor);
    case CursorId::ImagePreview:
        return QCursor(Qt::OpenHandCursor);
    default:
        return std::nullopt;
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF arrow[] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10, 19}, {7, 12}, {12, 12}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
    p.setBrush(badge);
    p.drawRoundedRect(QRectF(14, 16, 14, 10), 2, 2);
    return QCursor(pixmap, 1, 1);
}
} // namespace

CTovalundApp::CTovalundApp(Options options) : options_(std::move(options)) {
    // Construction: every editor-wide value at its start-up value; the settings come later.
    GetAppState() = AppState{};
    wakeEventType_ = QEvent::registerEventType();
}

CTovalundApp::~CTovalundApp() {
    destroying_ = true;
    delete frame_; // tells OnMainFrameDestroyed
    frame_ = nullptr;
    document_.reset();
    queue_.Clear();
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

    // 13. The document with its frame and view.
    document_ = std::make_unique<CTovalundDoc>(EditorServices{this, nullptr, nullptr});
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
        frame_->show();
        frame_->raise();
        frame_->activateWindow();
    }
    frame_->UpdateCommandUI();
    started_ = true;
    return true;
}

bool CTovalundApp::ProcessShellCommand(const CTovalundCommandLineInfo& info) {
    if (info.shellCommand == CTovalundCommandLineInfo::ShellCommand::FileNew) {
        document_->NewDocument();
        return true;
    }
    const std::filesystem::path path(WideToUtf8(info.fileName));
    const std::u16string extension = ToLowerAscii(Utf8ToWide(path.extension().string()));
    bool ok = false;
    if (extension == u".sus" || extension == u".rvc") {
        ok = ImportChartFile(path);
        if (ok) {
            DoMessageBox(GetResString(kImportSucceeded), MessageBoxType::IconInformation);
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
    // What was stored stays stored, also when the user then keeps the window open.
    SaveState();
    return SaveModified();
}

void CTovalundApp::SaveState() {
    SaveAppSettings(*store_, GetAppState(), enabledPlugins_);
    recentFiles_->Save(*store_);
    if (frame_ != nullptr) {
        frame_->SaveWorkspace(*store_);
    }
    store_->Flush();
}

// ---- Services ----

std::u16string CTovalundApp::GetResString(uint32_t id) {
    return languageModule_ ? languageModule_->Get(id) : tov::JapaneseStringTable().Get(id);
}

std::u16string CTovalundApp::FormatResString(uint32_t id, std::initializer_list<std::u16string> arguments) {
    const std::u16string pattern = GetResString(id);
    if (pattern.empty()) {
        return {};
    }
    return tov::FormatMessageText(pattern,
                                  std::span<const std::u16string>(arguments.begin(), arguments.size()));
}

int32_t CTovalundApp::DoMessageBox(const std::u16string& prompt, uint32_t type, uint32_t promptId) {
    const MessageBoxTexts texts = SplitMessageBoxPrompt(prompt, type, promptId);
    return ShowMessageBox(texts.content, texts.instruction, type, static_cast<int32_t>(promptId), false, 0,
                          {});
}

int32_t CTovalundApp::ShowMessageBox(const std::u16string& content, const std::u16string& instruction,
                                     uint32_t type, int32_t promptId, bool offerDontShowAgain,
                                     int32_t answerWhenSkipped, const std::u16string& key) {
    if (offerDontShowAgain) {
        if (key.empty()) {
            return -1;
        }
        if (store_ && store_->GetProfileInt(ProfileSection::DontShowAgain, key, 0) != 0) {
            return answerWhenSkipped;
        }
    }
    const MessageBoxStyle style = BuildMessageBoxStyle(type, static_cast<uint32_t>(promptId));
    CTovalundMessageBox box(content, instruction, GetResString(kAppTitle), style.commonButtons,
                            style.canCancel ? CTovalundMessageBox::CanCancel : 0u);
    box.captionLookup = [this](uint32_t id) { return GetResString(id); };
    for (const MessageBoxCustomButton& button : style.customButtons) {
        box.AddButton(button.id, GetResString(button.captionId));
    }
    box.icon = style.icon;
    box.defaultButton = style.defaultButton;
    if (offerDontShowAgain) {
        box.checkBoxText = GetResString(kDontShowAgain);
    }
    const int32_t result = RunBox(box);
    if (offerDontShowAgain && box.checked && store_) {
        store_->WriteInt(ProfileSection::DontShowAgain, key, 1);
    }
    return result;
}

void CTovalundApp::RunMessageBox(CustomMessageBox& custom) {
    CTovalundMessageBox box(custom.content, custom.instruction, custom.title, 0,
                            CTovalundMessageBox::CanCancel);
    box.captionLookup = [this](uint32_t id) { return GetResString(id); };
    for (const CustomMessageBox::Button& button : custom.buttons) {
        box.AddButton(button.id, button.caption);
    }
    box.checkBoxText = custom.checkBoxText;
    custom.pressed = RunBox(box);
    custom.checked = box.checked;
}

int32_t CTovalundApp::RunBox(CTovalundMessageBox& box) {
    if (messageBoxPresenter) {
        return messageBoxPresenter(box);
    }
    return box.ShowModal(QApplication::activeWindow());
}

std::optional<QCursor> CTovalundApp::GetCachedCursor(int32_t id) {
    const auto it = cursorCache_.find(id);
    if (it != cursorCache_.end()) {
        return it->second;
    }
    std::optional<QCursor> cursor;
    if (const auto shape = SystemCursor(id)) {
        cursor = QCursor(*shape);
    } else {
        cursor = ProgramCursor(id);
    }
    if (cursor) {
        cursorCache_.emplace(id, *cursor);
    }
    return cursor;
}

bool CTovalundApp::HasMainWindow() const {
    return frame_ != nullptr && mainWindowHandle_.load() != 0;
}

void CTovalundApp::UpdateFrameTitle() {
    if (frame_ != nullptr) {
        frame_->OnUpdateFrameTitle();
    }
}

void CTovalundApp::SelectComboBoxItem(int32_t commandId, int32_t itemData) {
    if (frame_ != nullptr) {
        frame_->SelectComboBoxItem(commandId, itemData);
    }
}

void CTovalundApp::SetStatusPaneText(int32_t paneId, const std::u16string& text) {
    if (frame_ != nullptr) {
        frame_->SetPaneText(paneId, ToQString(text));
    }
}

std::filesystem::path CTovalundApp::AskForFile(FileDialogKind kind, const std::filesystem::path& suggested) {
    if (fileDialogPresenter) {
        return fileDialogPresenter(kind, suggested);
    }
    QString chosen;
    switch (kind) {
    case FileDialogKind::OpenChart:
        chosen = QFileDialog::getOpenFileName(frame_, QString(), PathToQString(suggested),
                                              QString::fromLatin1(kChartFilter));
        break;
    case FileDialogKind::SaveChart:
        chosen = QFileDialog::getSaveFileName(frame_, QString(), PathToQString(suggested),
                                              QString::fromLatin1(kChartFilter));
        break;
    case FileDialogKind::ImportChart:
        chosen = QFileDialog::getOpenFileName(
            frame_, ToQString(GetResString(kImportTitle)), PathToQString(suggested),
            ToQString(GetResString(kImportFilter)) +
                QStringLiteral(" (*.rvc *.sus);;RIVELKA Chart (*.rvc);;Sliding Universal Score (*.sus)"));
        break;
    }
    return chosen.isEmpty() ? std::filesystem::path() : PathFromQString(chosen);
}

std::filesystem::path CTovalundApp::ChooseSavePath(const std::filesystem::path& suggested) {
    std::filesystem::path chosen = AskForFile(FileDialogKind::SaveChart, suggested);
    if (!chosen.empty() && !chosen.has_extension()) {
        chosen += ".tvxc";
    }
    return chosen;
}

// ---- Files ----

void CTovalundApp::AddToRecentFiles(const std::filesystem::path& path) {
    UpdateFrameTitle();
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    recentFiles_->Add(ec ? path : absolute);
    if (frame_ != nullptr) {
        frame_->RebuildRecentFileMenu();
    }
}

bool CTovalundApp::SaveModified() {
    if (!document_ || !document_->IsModified()) {
        return true;
    }
    const std::u16string name = document_->GetPathName().empty()
                                    ? GetResString(kUntitled)
                                    : Utf8ToWide(document_->GetPathName().filename().string());
    const std::u16string prompt = FormatResString(kSaveChangesPromptId, {name});
    switch (DoMessageBox(prompt, 0x33, kSaveChangesPromptId)) {
    case DialogResult::Yes:
        return OnFileSave();
    case DialogResult::No:
        return true;
    default:
        return false;
    }
}

bool CTovalundApp::OnFileNew() {
    if (!SaveModified()) {
        return false;
    }
    const bool made = document_->NewDocument();
    UpdateFrameTitle();
    return made;
}

bool CTovalundApp::OnFileOpen() {
    const std::filesystem::path path =
        AskForFile(FileDialogKind::OpenChart, document_->GetPathName().parent_path());
    if (path.empty()) {
        return false;
    }
    return OpenDocumentFile(path);
}

bool CTovalundApp::OpenDocumentFile(const std::filesystem::path& path) {
    if (!SaveModified()) {
        return false;
    }
    if (!document_->OpenDocumentFile(path)) {
        return false;
    }
    AddToRecentFiles(path);
    return true;
}

bool CTovalundApp::OpenDroppedFile(const std::filesystem::path& path) {
    const std::u16string extension = ToLowerAscii(Utf8ToWide(path.extension().string()));
    if (extension == u".sus" || extension == u".rvc") {
        return ImportChartFile(path);
    }
    return OpenDocumentFile(path);
}

bool CTovalundApp::ImportChartFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        DoMessageBox(GetResString(kReadFailed), MessageBoxType::IconError);
        return false;
    }
    // The import replaces the chart: a changed one may be saved first. Cancelling that question ends the
    // import without a message.
    if (!SaveModified()) {
        return false;
    }
    // The document reads and parses the file before it gives up its chart, so a file that cannot be
    // imported leaves the open chart as it was.
    switch (document_->ImportChart(path)) {
    case ImportResult::Ok:
        break;
    case ImportResult::CannotRead:
        DoMessageBox(GetResString(kReadFailed), MessageBoxType::IconError);
        return false;
    case ImportResult::UnknownType:
    case ImportResult::NotAChart:
        DoMessageBox(GetResString(kUnexpectedFormat), MessageBoxType::IconWarning);
        return false;
    }
    // A new chart for every view: fresh view state, the chart's end as the scroll extent.
    for (IDocumentView* view : document_->GetViews()) {
        view->OnInitialUpdate();
        if (CTovalundViewState* state = view->GetViewState()) {
            state->scrollExtent = std::max(document_->chart->lastTick, 0);
        }
    }
    UpdateFrameTitle();
    document_->OfferCompatibilityConversion(Utf8ToWide(path.filename().string()));
    return true;
}

bool CTovalundApp::OnFileSave() {
    const bool saved = document_->GetPathName().empty() ? document_->DoSave({}) : document_->DoFileSave();
    if (saved) {
        AddToRecentFiles(document_->GetPathName());
    }
    return saved;
}

bool CTovalundApp::OnFileSaveAs() {
    if (!document_->DoSave({})) {
        return false;
    }
    AddToRecentFiles(document_->GetPathName());
    return true;
}

void CTovalundApp::SetLanguage(size_t index) {
    if (index >= std::size(kLanguages)) {
        return;
    }
    languageCode_ = kLanguages[index].code;
    tov::WriteIniString(configFolder_ / "conf", "app", "lang", WideToUtf8(languageCode_));
    DoMessageBox(languageCode_ == u"ja_JP" ? kJapaneseChosen : kEnglishChosen,
                 kMessageBoxSplitText | MessageBoxType::IconInformation);
}

void CTovalundApp::OnNewWindow() {
    if (frame_ == nullptr) {
        return;
    }
    const QRect frame = frame_->frameGeometry();
    ScreenRect area{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    if (QScreen* screen = frame_->screen()) {
        const QRect available = screen->availableGeometry();
        area = {available.left(), available.top(), available.left() + available.width(),
                available.top() + available.height()};
    }
    const ScreenRect place = PlaceNewWindow(
        {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()}, area);
    QStringList parameters;
    for (const std::u16string& parameter : NewWindowParameters(place.left, place.top)) {
        parameters.push_back(ToQString(parameter));
    }
    QProcess::startDetached(QCoreApplication::applicationFilePath(), parameters);
}

// ---- Commands ----

CommandState CTovalundApp::QueryCommandState(int32_t id) {
    CommandState state;
    if (frame_ != nullptr) {
        if (CTovalundView* view = frame_->ActiveView(); view != nullptr && view->OnUpdateCommand(id, state)) {
            return state;
        }
    }
    if (id == CommandId::FileSave || id == CommandId::FileSaveAs) {
        state.enabled = document_ != nullptr;
        return state;
    }
    if (frame_ != nullptr && frame_->OnUpdateFrameCommand(id, state)) {
        return state;
    }
    switch (id) {
    case CommandId::FileNew:
    case CommandId::FileOpen:
    case CommandId::Import:
    case CommandId::AppExit:
    case CommandId::NewWindow:
        state.enabled = true;
        break;
    default:
        if (id >= CommandId::FileMruFirst && id <= CommandId::FileMruLast) {
            state.enabled = static_cast<size_t>(id - CommandId::FileMruFirst) < recentFiles_->Files().size();
        }
        break;
    }
    return state;
}

void CTovalundApp::OnCommand(int32_t id) {
    // Commands run only while they are enabled.
    if (!QueryCommandState(id).enabled) {
        return;
    }
    if (frame_ != nullptr) {
        if (CTovalundView* view = frame_->ActiveView(); view != nullptr && view->OnCommand(id)) {
            return;
        }
    }
    if (OnDocumentCommand(id)) {
        return;
    }
    if (frame_ != nullptr && frame_->OnFrameCommand(id)) {
        return;
    }
    OnAppCommand(id);
}

bool CTovalundApp::OnDocumentCommand(int32_t id) {
    switch (id) {
    case CommandId::FileSave:
        OnFileSave();
        return true;
    case CommandId::FileSaveAs:
        OnFileSaveAs();
        return true;
    default:
        return false;
    }
}

bool CTovalundApp::OnAppCommand(int32_t id) {
    switch (id) {
    case CommandId::FileNew:
        OnFileNew();
        return true;
    case CommandId::FileOpen:
        OnFileOpen();
        return true;
    case CommandId::Import: {
        const std::filesystem::path path = AskForFile(FileDialogKind::ImportChart, {});
        if (!path.empty()) {
            ImportChartFile(path);
        }
        return true;
    }
    case CommandId::AppExit:
        if (frame_ != nullptr) {
            frame_->close();
        }
        return true;
    case CommandId::NewWindow:
        OnNewWindow();
        return true;
    default:
        break;
    }
    if (id >= CommandId::FileMruFirst && id <= CommandId::FileMruLast) {
        const size_t index = static_cast<size_t>(id - CommandId::FileMruFirst);
        if (index < recentFiles_->Files().size()) {
            const std::filesystem::path path = recentFiles_->Files()[index];
            if (!OpenDocumentFile(path) && !std::filesystem::exists(path)) {
                // A file that is gone leaves the list.
                recentFiles_->Remove(index);
                if (frame_ != nullptr) {
                    frame_->RebuildRecentFileMenu();
                }
            }
        }
        return true;
    }
    return false;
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
