/*
 * Runs the commands the frame itself owns and reports their state, opens the help file, and
 * handles tool-bar customisation. OnFrameCommand and OnUpdateFrameCommand check ids in the same
 * order and return false for ids that belong elsewhere. While SetCustomizing is on, ToolbarEvent
 * turns a left press on a button into a drag whose payload is command, bar and index separated by
 * spaces, and a drop moves or inserts the command through the layout-editing methods.
 * UpdateCommandUI pushes each command's state into its action and the active view's texts into the
 * status panes.
 */
#include "app/CMainFrame.h"
#include "resource/ControlIds.h"

#include "app/AppProfile.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/QtText.h"
#include "app/ToolbarControls.h"
#include "app/ToolbarCustomizeDialog.h"
#include "app/ToolbarIcons.h"
#include "base/NumberText.h"
#include "resource/StringIds.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <atomic>

namespace {
// Commands with an on or off state. All but ViewStatusBar have a flag in ToggleField; the status
// bar's state is the widget's visibility, so both frame methods handle it before they turn to
// ToggleField.
bool IsToggleCommand(int32_t id) {
    switch (id) {
    case CommandId::ShowControlPoints:
    case CommandId::ShowSlideJudgeArea:
    case CommandId::UnlinkSlideStart:
    case CommandId::Metronome:
    case CommandId::CursorAtBottom:
    case CommandId::LockToolbars:
    case CommandId::ViewStatusBar:
        return true;
    default:
        return false;
    }
}

// Points at the AppState flag behind a toggle command, so that one path can flip or read it; null
// for any other id, ViewStatusBar included.
bool* ToggleField(AppState& state, int32_t id) {
    switch (id) {
    case CommandId::ShowControlPoints:
        return &state.ShowControlPoints;
    case CommandId::ShowSlideJudgeArea:
        return &state.ShowSlideJudgeArea;
    case CommandId::UnlinkSlideStart:
        return &state.UnlinkSlideStart;
    case CommandId::Metronome:
        return &state.Metronome;
    case CommandId::CursorAtBottom:
        return &state.CursorAtBottom;
    case CommandId::LockToolbars:
        return &state.LockToolbars;
    default:
        return nullptr;
    }
}
} // namespace

// Returns true when the frame handled the id and false otherwise, leaving nothing changed.
bool CMainFrame::OnFrameCommand(int32_t id) {
    AppState& state = GetAppState();
    if (id == CommandId::ToolPen || id == CommandId::ToolRangeSelect || id == CommandId::ToolEraser ||
        id == CommandId::ToolAttributeEdit) {
        state.Tool = id;
        return true;
    }
    // Choosing a note type also selects the pen tool.
    if (IsNoteTypeCommand(id)) {
        state.Tool = CommandId::ToolPen;
        state.NoteType = id;
        return true;
    }
    if (id == CommandId::ViewStatusBar) {
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    }
    if (bool* field = ToggleField(state, id)) {
        *field = !*field;
        // The lock changes only the tool bars; the other flags redraw every view of the document.
        if (id == CommandId::LockToolbars) {
            ApplyToolbarLock();
        } else {
            document_.UpdateAllViews(nullptr, 0);
        }
        return true;
    }
    if (id >= CommandId::LanguageFirst && id <= CommandId::LanguageLast) {
        // The index is the offset from LanguageFirst: LanguageFirst + 2 selects language 2.
        app_.SetLanguage(static_cast<size_t>(id - CommandId::LanguageFirst));
        return true;
    }
    switch (id) {
    case CommandId::SplitView:
        OnSplitView();
        return true;
    case CommandId::Customize:
        OnCustomize();
        return true;
    case CommandId::Help:
        OnHelp();
        return true;
    default:
        return false;
    }
}

// Fills state as enabled and checked for every id OnFrameCommand handles, tested in the same
// order, and returns false for the rest.
bool CMainFrame::OnUpdateFrameCommand(int32_t id, CommandState& state) const {
    const AppState& app = GetAppState();
    if (id == CommandId::ToolPen || id == CommandId::ToolRangeSelect || id == CommandId::ToolEraser ||
        id == CommandId::ToolAttributeEdit) {
        state = {true, app.Tool == id};
        return true;
    }
    if (IsNoteTypeCommand(id)) {
        state = {true, app.NoteType == id};
        return true;
    }
    if (id == CommandId::ViewStatusBar) {
        state = {true, statusBar()->isVisible()};
        return true;
    }
    if (IsToggleCommand(id)) {
        // The const_cast only lets ToggleField be shared; the flag is read here, not written.
        state = {true, *ToggleField(const_cast<AppState&>(app), id)};
        return true;
    }
    if (id == CommandId::SnapCombo || id == CommandId::TimelineCombo || id == CommandId::PlaybackRateSlider) {
        state = {true, false};
        return true;
    }
    if (id >= CommandId::LanguageFirst && id <= CommandId::LanguageLast) {
        const size_t index = static_cast<size_t>(id - CommandId::LanguageFirst);
        // The id range may reach past kLanguages, so the index is checked before the table is
        // read; the item is checked when it is the language in use.
        state = {true, index < std::size(kLanguages) && app_.LanguageCode() == kLanguages[index].code};
        return true;
    }
    switch (id) {
    case CommandId::SplitView:
        state = {true, IsSplit()};
        return true;
    case CommandId::Customize:
        state = {true, false};
        return true;
    case CommandId::Help:
        // Help is enabled only while the help file exists.
        state = {CanOpenHelp(), false};
        return true;
    default:
        return false;
    }
}

// ---- Help ----

bool CMainFrame::CanOpenHelp() const {
    // The error_code overload makes a missing or unreadable path yield false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(app_.HelpPath(), ec);
}

void CMainFrame::OnHelp() {
    const QUrl url = QUrl::fromLocalFile(PathToQString(app_.HelpPath()));
    // A urlOpener set on the app takes the place of the desktop's default handler.
    const bool opened = app_.urlOpener ? app_.urlOpener(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        // The guide is there (the command is enabled only then), but no viewer could be started: say so
        // and name the file, so that it can be opened by hand.
        app_.DoMessageBox(app_.FormatResString(StringId::HelpNotOpened, {PathLineText(app_.HelpPath())}),
                          MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
    }
}

// ---- Tool-bar customisation ----

ToolbarCustomizeDialog* CMainFrame::CustomizeDialog() const {
    // The stored dialog pointer cast to its own type; null when none is open.
    return static_cast<ToolbarCustomizeDialog*>(customizeDialog_.data());
}

// Keeps a single dialog: a second request brings the open one to the front.
void CMainFrame::OnCustomize() {
    if (customizeDialog_ != nullptr) {
        customizeDialog_->raise();
        customizeDialog_->activateWindow();
        return;
    }
    customizeDialog_ = new ToolbarCustomizeDialog(app_, *this);
    customizeDialog_->show();
}

// Records the mode for ToolbarEvent and RebuildToolbar and lets every bar take drops; switching it
// off gives the buttons their mouse back. Only child widgets present at the call are changed.
void CMainFrame::SetCustomizing(bool on) {
    customizing_ = on;
    for (const auto& [id, bar] : toolbars_) {
        bar->setAcceptDrops(on);
        // The buttons let the tool bar have the mouse: a press starts a drag instead of a command.
        for (QWidget* child : bar->findChildren<QWidget*>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents, on);
        }
    }
}

// Gives the index a drop at point lands on: that of the first action with a non-empty geometry
// whose centre lies past the point along the bar. On a horizontal bar with buttons centred at x
// 10, 30 and 50, a drop at x 35 gives 2 and one at x 60 gives 3, the action count. A missing bar
// gives 0.
size_t CMainFrame::DropIndex(int32_t toolbarId, const QPoint& point) const {
    const QToolBar* bar = Toolbar(toolbarId);
    if (bar == nullptr) {
        return 0;
    }
    const QList<QAction*> actions = bar->actions();
    const bool vertical = bar->orientation() == Qt::Vertical;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QRect g = bar->actionGeometry(actions[i]);
        if (g.isEmpty()) {
            continue;
        }
        const int middle = vertical ? g.center().y() : g.center().x();
        if ((vertical ? point.y() : point.x()) < middle) {
            return static_cast<size_t>(i);
        }
    }
    return static_cast<size_t>(actions.size());
}

// Handles the bar's events only while customising and returns true when it consumed one. Drags and
// drops are taken only when they carry the tool-bar command format.
bool CMainFrame::ToolbarEvent(QToolBar* bar, QEvent* event) {
    if (!customizing_) {
        return false;
    }
    const int32_t barId = ToolbarIdOf(bar);
    const QString mime = QString::fromLatin1(kToolbarCommandMime);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!drag->mimeData()->hasFormat(mime)) {
            return false;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(mime)) {
            return false;
        }
        // Three parts come from a press on a tool-bar button and move that button; a single part
        // is a command id alone and is inserted. Any other count is still accepted but changes
        // nothing.
        const QList<QByteArray> parts = drop->mimeData()->data(mime).split(' ');
        const size_t index = DropIndex(barId, drop->position().toPoint());
        if (parts.size() == 3) {
            MoveToolbarCommand(parts[1].toInt(), static_cast<size_t>(parts[2].toLongLong()), barId, index);
        } else if (parts.size() == 1) {
            InsertToolbarCommand(barId, index, parts[0].toInt());
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
            return false;
        }
        const QList<QAction*> actions = bar->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            if (!bar->actionGeometry(actions[i]).contains(press->position().toPoint())) {
                continue;
            }
            // A separator travels as command 0, the layout's separator id; the index is the
            // button's position among the bar's actions.
            const int32_t command = actions[i]->isSeparator() ? 0 : actions[i]->data().toInt();
            auto* data = new QMimeData;
            data->setData(mime, QByteArray::number(command) + ' ' + QByteArray::number(barId) + ' ' +
                                    QByteArray::number(static_cast<qlonglong>(i)));
            auto* drag = new QDrag(bar);
            drag->setMimeData(data);
            if (!actions[i]->icon().isNull()) {
                drag->setPixmap(actions[i]->icon().pixmap(16, 16));
            }
            // Dropped where nothing takes it: the button leaves its tool bar.
            if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction) {
                RemoveToolbarCommand(barId, static_cast<size_t>(i));
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Refreshes the title, then each registered action's enabled and checked state from the app's
// answer for its id. The second null check catches an action destroyed during its own query. The
// active view may then supply text for the three status panes; a pane it gives no text for keeps
// its old one.
void CMainFrame::UpdateCommandUI() {
    OnUpdateFrameTitle();
    // From a copy of the table: whatever a state's query or an action's change sets off may fill the
    // table again meanwhile; an action that went is passed over and leaves the table.
    const std::vector<std::pair<int32_t, QPointer<QAction>>> table(actions_.begin(), actions_.end());
    for (const auto& [id, action] : table) {
        if (action.isNull()) {
            continue;
        }
        const CommandState state = app_.QueryCommandState(id);
        if (action.isNull()) {
            continue;
        }
        action->setEnabled(state.enabled);
        if (action->isCheckable()) {
            action->setChecked(state.checked);
        }
    }
    std::erase_if(actions_, [](const auto& entry) { return entry.second.isNull(); });
    if (CTovalundView* view = ActiveView()) {
        for (int32_t pane : {StatusPaneId::Combo, StatusPaneId::Bpm, StatusPaneId::MeasureBeat}) {
            std::u16string text;
            if (view->StatusPaneText(pane, text)) {
                SetPaneText(pane, ToQString(text));
            }
        }
    }
}
