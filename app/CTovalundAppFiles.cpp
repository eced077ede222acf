/*
 * Carries out the file commands (new, open, drop, import, save and save as) and also keeps the
 * recent-file list, stores the language choice and starts a second window. Every action that
 * replaces the chart first checks RefusedWhileCommandRuns and then SaveModified. A held document,
 * or a cancelled or failed save, therefore ends it with the chart untouched. Successful opens and
 * saves pass their path to AddToRecentFiles, which also refreshes the frame title and rebuilds the
 * frame's recent-file menu. Import reports its own failures in message boxes and then resets every
 * view for the new chart.
 */
#include "app/CTovalundApp.h"
#include "chart/ChartFileTypes.h"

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
#include "resource/StringIds.h"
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
#include <cstdio>

namespace {
// The language notices are fixed in the program: they are shown in the language just chosen.
constexpr char16_t kJapaneseChosen[] = u"表示言語を日本語に変更しました。\nアプリ再起動後に反映されます。";
constexpr char16_t kEnglishChosen[] =
    u"Changed the display language to English (US).\nRestart this app for the changes to take effect.";
} // namespace

// ---- Files ----

void CTovalundApp::AddToRecentFiles(const std::filesystem::path& path) {
    // The title is refreshed here, so every open or save that records a path also shows the new
    // name.
    UpdateFrameTitle();
    std::error_code ec;
    // The absolute form is stored so that an entry does not depend on the working folder. If it
    // cannot be made, the path is stored as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    recentFiles_->Add(ec ? path : absolute);
    if (frame_ != nullptr) {
        frame_->RebuildRecentFileMenu();
    }
}

bool CTovalundApp::SaveModified() {
    // With no document, or with an unchanged one, nothing is asked and true lets the caller go on.
    if (!document_ || !document_->IsModified()) {
        return true;
    }
    // An untitled chart is named by the Untitled string, and a saved one by its file name alone.
    const std::u16string name = document_->GetPathName().empty()
                                    ? GetResString(StringId::Untitled)
                                    : PathLineText(document_->GetPathName().filename());
    const std::u16string prompt = FormatResString(StringId::SaveChangesPrompt, {name});
    // Yes saves and returns the save's result, so a failed or cancelled save stops the caller. No
    // goes on without saving. Any other answer counts as cancel.
    switch (DoMessageBox(prompt, 0x33, StringId::SaveChangesPrompt)) {
    case DialogResult::Yes:
        return OnFileSave();
    case DialogResult::No:
        return true;
    default:
        return false;
    }
}

bool CTovalundApp::OnFileNew() {
    if (RefusedWhileCommandRuns() || !SaveModified()) {
        return false;
    }
    // The title is refreshed even when NewDocument fails, and the result is passed on.
    const bool made = document_->NewDocument();
    UpdateFrameTitle();
    return made;
}

bool CTovalundApp::OnFileOpen() {
    if (RefusedWhileCommandRuns()) {
        return false;
    }
    // The dialog starts in the current chart's folder. An untitled chart gives an empty
    // suggestion.
    const std::filesystem::path path =
        AskForFile(FileDialogKind::OpenChart, document_->GetPathName().parent_path());
    if (path.empty()) {
        return false;
    }
    return OpenDocumentFile(path);
}

bool CTovalundApp::OpenDocumentFile(const std::filesystem::path& path) {
    if (RefusedWhileCommandRuns() || !SaveModified()) {
        return false;
    }
    if (!document_->OpenDocumentFile(path)) {
        return false;
    }
    // Only a successful open reaches the recent-file list.
    AddToRecentFiles(path);
    return true;
}

bool CTovalundApp::OpenDroppedFile(const std::filesystem::path& path) {
    // Whether the path is a .sus or .rvc file is decided by IsImportedChartPath. Anything else is
    // opened as a native chart.
    if (IsImportedChartPath(path)) {
        return ImportChartFile(path);
    }
    return OpenDocumentFile(path);
}

bool CTovalundApp::ImportChartFile(const std::filesystem::path& path) {
    if (RefusedWhileCommandRuns()) {
        return false;
    }
    std::error_code ec;
    // The error_code form turns a failed check into "not a regular file" instead of throwing.
    // Checking before the save question means a missing file or a folder is reported without
    // asking to save first.
    if (!std::filesystem::is_regular_file(path, ec)) {
        DoMessageBox(GetResString(StringId::ReadFailed), MessageBoxType::IconError);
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
        DoMessageBox(GetResString(StringId::ReadFailed), MessageBoxType::IconError);
        return false;
    case ImportResult::UnknownType:
    case ImportResult::NotAChart:
        DoMessageBox(GetResString(StringId::InvalidFormat), MessageBoxType::IconWarning);
        return false;
    case ImportResult::Held: // refused above already
        return false;
    }
    // A new chart for every view: fresh view state, the chart's end as the scroll extent.
    for (IDocumentView* view : document_->GetViews()) {
        view->OnInitialUpdate();
        if (CTovalundViewState* state = view->GetViewState()) {
            // A chart whose lastTick is negative gets a scroll extent of 0.
            state->scrollExtent = std::max(document_->chart->lastTick, 0);
        }
    }
    UpdateFrameTitle();
    // The compatibility offer comes last, after the views and the title already show the imported
    // chart.
    document_->OfferCompatibilityConversion(PathLineText(path.filename()));
    return true;
}

bool CTovalundApp::OnFileSave() {
    // An untitled chart goes through DoSave with no path, as Save As does. A titled one is saved
    // to its own path.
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
    // An index outside kLanguages is ignored, and the language code stays as it was.
    if (index >= std::size(kLanguages)) {
        return;
    }
    // The code changes in memory at once. It also chooses which fixed notice below is shown.
    languageCode_ = kLanguages[index].code;
    const std::filesystem::path conf = configFolder_ / "conf";
    if (!tov::WriteIniString(conf, "app", "lang", WideToUtf8(languageCode_))) {
        // The next start keeps the old language; no box beside the one below.
        std::fputs(("Tovalund: the language could not be stored and the file stays as it was: " +
                    conf.native() + "\n")
                       .c_str(),
                   stderr);
    }
    // The notice is shown even when the code could not be written.
    DoMessageBox(languageCode_ == u"ja_JP" ? kJapaneseChosen : kEnglishChosen,
                 kMessageBoxSplitText | MessageBoxType::IconInformation);
}

void CTovalundApp::OnNewWindow() {
    if (frame_ == nullptr) {
        return;
    }
    const QRect frame = frame_->frameGeometry();
    // Without a screen, the area is a very large rectangle around the origin. Its values are
    // halved, for example INT32_MIN / 2 = -1073741824, so that left plus width cannot overflow
    // int32.
    ScreenRect area{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    if (QScreen* screen = frame_->screen()) {
        const QRect available = screen->availableGeometry();
        area = {available.left(), available.top(), available.left() + available.width(),
                available.top() + available.height()};
    }
    // QRect's left, top, width and height become left, top, right and bottom, with right = left +
    // width, for both rectangles.
    const ScreenRect place = PlaceNewWindow(
        {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()}, area);
    QStringList parameters;
    for (const std::u16string& parameter : NewWindowParameters(place.left, place.top)) {
        parameters.push_back(ToQString(parameter));
    }
    // The new window is a detached process of the same executable, told its position through
    // NewWindowParameters. Whether it started is not checked.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), parameters);
}
