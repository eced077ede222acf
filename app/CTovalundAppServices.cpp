/*
 * Provides the application's user-facing services: resource strings, message boxes, modal dialogs,
 * cursors, pane lookups and file choosers. Message boxes go through RunBox and dialogs through
 * RunDialog, where the optional messageBoxPresenter and dialogScript hooks can answer or drive
 * them instead of a person. Methods that act on the frame's panes or controls do nothing, or
 * return null or false, when frame_ is null. Strings come from the language module when one is
 * loaded, else from the built-in Japanese table, and each cursor that is found for an id is
 * cached. File choices pass through AskForFile, which picks a starting folder and filter per kind
 * and returns an empty path on cancel.
 */
#include "app/CTovalundApp.h"
#include "chart/ChartFileTypes.h"

#include "app/AppProfile.h"
#include "app/CMainFrame.h"
#include "app/CPaneFrontView.h"
#include "app/CPaneWaveform.h"
#include "app/CTovalundMessageBox.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/MessageBoxStyle.h"
#include "app/QtText.h"
#include "app/dialogs/CDialogEditBookmarks.h"
#include "app/image/ConvertChartToImage.h"
#include "app/image/ImagePreviewCursor.h"
#include "app/proofread/CDialogProofread.h"
#include "app/proofread/CPaneProofread.h"
#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/QtSettingsStore.h"
#include "resource/ControlIds.h"
#include "resource/StringIds.h"
#include "view/CTovalundView.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <climits>

namespace {
// The native chart filter comes from the Tvxc file-type entry; that entry must exist, since the
// lookup result is dereferenced directly.
QString NativeChartFilter() {
    return QString::fromLatin1(FindChartFileType(ChartFileType::Tvxc)->dialogFilter);
}

// The system's cursors by their ids.
std::optional<Qt::CursorShape> SystemCursor(int32_t id) {
    // Maps each listed id to a Qt shape; any other id gives nullopt, which sends GetCachedCursor
    // on to ProgramCursor.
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
    // Eraser and AttributeEdit only set a badge colour and fall through to the drawing below; the
    // other known ids return a stock or loaded cursor at once, and unknown ids return nullopt.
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
        return LoadImagePreviewCursor();
    default:
        return std::nullopt;
    }
    // A transparent 32x32 pixmap with a black-outlined white arrow and the coloured rounded badge
    // below and right of it; the hot spot (1,1) is the arrow's tip, the polygon's first point.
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

// ---- Services ----

std::u16string CTovalundApp::GetResString(uint32_t id) {
    // With no language module loaded, every lookup falls back to the built-in Japanese table.
    return languageModule_ ? languageModule_->Get(id) : tov::JapaneseStringTable().Get(id);
}

std::u16string CTovalundApp::FormatResString(uint32_t id, std::initializer_list<std::u16string> arguments) {
    const std::u16string pattern = GetResString(id);
    // An id with no text gives an empty string instead of formatting an empty pattern; otherwise
    // the arguments go to FormatMessageText as a span in the order given.
    if (pattern.empty()) {
        return {};
    }
    return tov::FormatMessageText(pattern,
                                  std::span<const std::u16string>(arguments.begin(), arguments.size()));
}

int32_t CTovalundApp::DoMessageBox(const std::u16string& prompt, uint32_t type, uint32_t promptId) {
    // The prompt is split into content and instruction, then shown with no don't-show-again offer,
    // so the skip answer and key are left at 0 and empty.
    const MessageBoxTexts texts = SplitMessageBoxPrompt(prompt, type, promptId);
    return ShowMessageBox(texts.content, texts.instruction, type, static_cast<int32_t>(promptId), false, 0,
                          {});
}

// Returns the id of the pressed button. With offerDontShowAgain, an empty key returns -1 without
// showing anything, and a key already stored as nonzero in the DontShowAgain section returns
// answerWhenSkipped without showing the box.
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
    // Common buttons, custom buttons, icon, default button and whether cancel is allowed all come
    // from the box type and prompt id.
    const MessageBoxStyle style = BuildMessageBoxStyle(type, static_cast<uint32_t>(promptId));
    CTovalundMessageBox box(content, instruction, GetResString(StringId::AppTitle), style.commonButtons,
                            style.canCancel ? CTovalundMessageBox::CanCancel : 0u);
    // Lets the box look up captions for its own buttons in the same string table.
    box.captionLookup = [this](uint32_t id) { return GetResString(id); };
    for (const MessageBoxCustomButton& button : style.customButtons) {
        box.AddButton(button.id, GetResString(button.captionId));
    }
    box.icon = style.icon;
    box.defaultButton = style.defaultButton;
    if (offerDontShowAgain) {
        box.checkBoxText = GetResString(StringId::DontShowAgain);
    }
    const int32_t result = RunBox(box);
    // The tick is stored as 1 only after the box closes and only when a store exists; without a
    // store the box shows again next time.
    if (offerDontShowAgain && box.checked && store_) {
        store_->WriteInt(ProfileSection::DontShowAgain, key, 1);
    }
    return result;
}

// Shows a box with the caller's title, texts and buttons, no common buttons and cancel allowed;
// the pressed id and the check-box state are written back into custom.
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

QWidget* CTovalundApp::MessageBoxOwner() const {
    // The active window. Just after a dialog or file chooser closed, or where the window system
    // activated none, there is none: then the modal dialog on top, else the main window, so that no box
    // stands apart from the window it speaks of.
    for (QWidget* candidate :
         {QApplication::activeWindow(), QApplication::activeModalWidget(), static_cast<QWidget*>(frame_)}) {
        // Hidden candidates are passed over; the top-level window of the first visible one is
        // returned, and nullptr when none is visible.
        if (candidate != nullptr && candidate->isVisible()) {
            return candidate->window();
        }
    }
    return nullptr;
}

int32_t CTovalundApp::RunBox(CTovalundMessageBox& box) {
    // The owner is set before either path, so a presenter hook sees the same owner a real modal
    // run would; the hook's return stands in for the pressed button.
    QWidget* owner = MessageBoxOwner();
    box.SetOwner(owner);
    if (messageBoxPresenter) {
        return messageBoxPresenter(box);
    }
    return box.ShowModal(owner);
}

int32_t CTovalundApp::RunDialog(CTovalundDialog& dialog) {
    if (dialogScript) {
        // Both run inside the dialog's modal loop, once it is shown.
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            if (dialog.isVisible()) {
                dialogScript(dialog);
            }
        });
        // A dialog still open after dialogScriptTimeoutMs is cancelled and counted, so a script
        // that never closes it cannot leave DoModal waiting forever.
        QTimer::singleShot(dialogScriptTimeoutMs, &dialog, [this, &dialog] {
            if (dialog.isVisible()) {
                ++dialogScriptTimeouts;
                dialog.EndDialog(DialogResult::Cancel);
            }
        });
    }
    return dialog.DoModal();
}

bool CTovalundApp::RunProofreadDialog(const std::vector<ChuniChartProofreadFilter*>& rules,
                                      std::vector<uint8_t>& checked) {
    // Without a main frame there is no parent for the dialog, so the call reports a cancel.
    if (frame_ == nullptr) {
        return false;
    }
    CDialogProofread dialog(
        frame_, rules, [this](uint32_t id) { return GetResString(id); }, GetAppState());
    if (RunDialog(dialog) != DialogResult::Ok) {
        return false;
    }
    // The dialog's checks are copied and then padded with zeros or cut to one entry per rule, so
    // checked always has the size of rules.
    checked = dialog.Checked();
    checked.resize(rules.size(), 0);
    return true;
}

IProofreadPane* CTovalundApp::GetProofreadPane() {
    return frame_ != nullptr ? frame_->ProofreadPane() : nullptr;
}

std::optional<QCursor> CTovalundApp::GetCachedCursor(int32_t id) {
    // The cache is tried first; on a miss, system shapes come before the program's drawn cursors.
    // Only found cursors are stored, so an unknown id is looked up again on each call and keeps
    // giving nullopt.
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
    // Both a frame object and a nonzero window handle are needed; the handle is read atomically.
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

void CTovalundApp::SetWaitCursor(bool on) {
    // Qt stacks override cursors, so each call with true needs a matching call with false to
    // restore the previous cursor.
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

CPaneWaveform* CTovalundApp::WaveformPane() const {
    if (frame_ == nullptr) {
        return nullptr;
    }
    const QDockWidget* dock = frame_->Pane(PaneId::Waveform);
    // A missing dock or a dock whose widget is not a CPaneWaveform gives nullptr.
    return dock != nullptr ? dynamic_cast<CPaneWaveform*>(dock->widget()) : nullptr;
}

IWaveformPane* CTovalundApp::GetWaveformPane() {
    return WaveformPane();
}

void CTovalundApp::RefreshFrontView() {
    QDockWidget* pane = frame_ != nullptr ? frame_->Pane(PaneId::FrontView) : nullptr;
    // The front view is refreshed only when its dock exists and holds a CPaneFrontView; otherwise
    // nothing happens.
    if (auto* body = pane != nullptr ? dynamic_cast<CPaneFrontView*>(pane->widget()) : nullptr) {
        body->Refresh();
    }
}

// Returns the chosen path, or an empty path on cancel. Only the four save kinds get a default
// folder; a fileDialogPresenter hook, when set, answers instead of Qt and receives the adjusted
// place.
std::filesystem::path CTovalundApp::AskForFile(FileDialogKind kind, const std::filesystem::path& suggested,
                                               QWidget* parent) {
    std::filesystem::path place = suggested;
    const bool saving = kind == FileDialogKind::SaveChart || kind == FileDialogKind::ExportRvc ||
                        kind == FileDialogKind::SaveImage || kind == FileDialogKind::CourseRuleFile;
    if (saving && place.empty()) {
        // Given no place, a save dialog opens in the working folder. Where Qt cannot show that folder (its
        // name is not UTF-8), the dialog shows none and answers a name relative to it, so that the file
        // would go where the dialog did not show: it opens in the nearest folder above that it shows.
        std::error_code error;
        const std::filesystem::path working = std::filesystem::current_path(error);
        // place stays empty when the working folder cannot be read or when ProposedSaveFolder
        // returns it unchanged.
        if (!error && tov::ProposedSaveFolder(working) != working) {
            place = tov::ProposedSaveFolder(working);
        }
    }
    if (fileDialogPresenter) {
        return fileDialogPresenter(kind, place);
    }
    QString chosen;
    // Each kind has its own title and filter; SaveImage alone honours the given parent, the folder
    // chooser has no parent, and both course kinds go to AskForCourseFile.
    switch (kind) {
    case FileDialogKind::OpenChart:
        chosen = QFileDialog::getOpenFileName(frame_, QString(), PathToQString(place), NativeChartFilter());
        break;
    case FileDialogKind::SaveChart:
        chosen = QFileDialog::getSaveFileName(frame_, QString(), PathToQString(place), NativeChartFilter());
        break;
    case FileDialogKind::ExportRvc:
        chosen = QFileDialog::getSaveFileName(frame_, ToQString(GetResString(StringId::ExportTitle)),
                                              PathToQString(place), QStringLiteral("Rivelka Chart (*.rvc)"));
        break;
    case FileDialogKind::ReferenceImage:
        chosen = QFileDialog::getOpenFileName(
            frame_, QString(), PathToQString(place),
            QStringLiteral("Images (*.bmp *.jpg *.jpeg *.gif *.png *.tif *.tiff)"));
        break;
    case FileDialogKind::ImportChart:
        chosen = QFileDialog::getOpenFileName(
            frame_, ToQString(GetResString(StringId::ImportTitle)), PathToQString(place),
            QString::fromStdString(ImportDialogFilter(WideToUtf8(GetResString(StringId::ImportFilter)))));
        break;
    case FileDialogKind::CourseRuleFile:
    case FileDialogKind::CourseChart:
        chosen = AskForCourseFile(kind, place);
        break;
    case FileDialogKind::SaveImage:
        chosen =
            QFileDialog::getSaveFileName(parent != nullptr ? parent : frame_, QString(), PathToQString(place),
                                         QStringLiteral("Portable Network Graphics (*.png)"));
        break;
    case FileDialogKind::RivelkaLauncher:
        chosen = QFileDialog::getOpenFileName(
            frame_, QString(), PathToQString(place),
            QStringLiteral("RIVELKA Launucher (RIVELKA.exe);;Executable files (*.exe)"));
        break;
    case FileDialogKind::SimulatorFolder:
        chosen = QFileDialog::getExistingDirectory(nullptr, QString(), PathToQString(place));
        break;
    }
    // Qt returns an empty string on cancel, which becomes an empty path.
    return chosen.isEmpty() ? std::filesystem::path() : PathFromQString(chosen);
}

std::filesystem::path CTovalundApp::ChooseImagePath(QWidget* parent) {
    return AskForFile(FileDialogKind::SaveImage, {}, parent);
}

bool CTovalundApp::RunConvertToImageDialog(const std::shared_ptr<ChuniChart>& chart) {
    // Without a main window the conversion is not attempted and false is returned.
    return HasMainWindow() && ConvertChartToImage(*this, chart, frame_);
}

std::filesystem::path CTovalundApp::ChooseSavePath(const std::filesystem::path& suggested) {
    std::filesystem::path chosen = AskForFile(FileDialogKind::SaveChart, suggested);
    // A name with no extension gets the native chart extension appended; a name with any
    // extension, even a different one, is kept as typed, and a cancel stays empty.
    if (!chosen.empty() && !chosen.has_extension()) {
        chosen += std::string(FindChartFileType(ChartFileType::Tvxc)->extension);
    }
    return chosen;
}

void CTovalundApp::RunBookmarkList(CTovalundDoc& doc, CTovalundView& view) {
    // The bookmark list runs its own modal loop instead of RunDialog, so the dialogScript hooks do
    // not drive it.
    CDialogEditBookmarks list(*this, &doc, &view, frame_);
    list.DoModal();
}
