/*
 * Implements the main window, which builds its menus, tool bars, status bar, panes and a splitter
 * holding one or two chart-view widgets. Each view widget is filtered by the frame: a focus-in
 * makes it the active view, and its context-menu events go to the view with key flags. Tool bars
 * and dock panes are filtered too, for the bars menu, their show/hide tracking and tool-bar
 * handling. Playback notifications are checked against the frame's own document and then sent to
 * every view. The frame also handles the window title, status-bar panes, closing, and drops of
 * local files.
 */
#include "app/CMainFrame.h"

#include "app/AppProfile.h"
#include "app/CPaneWaveform.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
#include "app/CustomWindowFrame.h"
#include "app/DarkPalette.h"
#include "app/QtText.h"
#include "app/ToolbarControls.h"
#include "app/ToolbarIcons.h"
#include "app/sync/CDialogRivelkaSync.h"
#include "base/NumberText.h"
#include "resource/StringIds.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <atomic>

namespace {
// Shared by all frames and started at 1, so each frame gets a distinct handle and none gets 0.
std::atomic<uint64_t> nextHandle{1};
} // namespace

CMainFrame::CMainFrame(CTovalundApp& app, CTovalundDoc& document)
    : app_(app), document_(document), handle_(nextHandle.fetch_add(1)) {
    setObjectName(QStringLiteral("mainFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The program draws its own caption, above the menu bar.
    customFrame_ = new CustomWindowFrame(this);
}

CMainFrame::~CMainFrame() {
    // The customisation dialog talks to the tool bars when it goes: before they do.
    delete customizeDialog_.data();
    // Before the view and the panes go, so that nothing asks the frame for them any more.
    app_.OnMainFrameDestroyed(this);
    // Ends a running link while the frame is still whole.
    delete syncDialog_.data();
}

CDialogRivelkaSync* CMainFrame::GetSyncDialog() {
    // Made lazily; the QPointer turns null if the dialog is deleted, and the next call then builds
    // a new one.
    if (syncDialog_ == nullptr) {
        CDialogRivelkaSync::Services services;
        services.shell = &app_;
        services.settings = &GetAppState().StoredSettings;
        services.chooseLauncher = [this](const std::u16string& suggested) {
            return app_.ChooseRivelkaLauncher(suggested);
        };
        syncDialog_ = new CDialogRivelkaSync(std::move(services), this);
        syncDialog_->SetServedView(&document_, ActiveView());
    }
    return syncDialog_.data();
}

QString CMainFrame::Text(uint32_t id) const {
    return ToQString(app_.GetResString(id));
}

bool CMainFrame::Create() {
    // Falls back to 96 dpi when the window has no screen yet.
    const double dpi = screen() != nullptr ? screen()->logicalDotsPerInch() : 96.0;
    DarkThemeUnit = DarkThemeUnitForDpi(DeviceDpi(dpi, devicePixelRatio()));
    resize(800, 800);
    setMinimumSize(360, 120);
    setWindowIcon(ProgramIcon());
    customFrame_->ReserveFrameArea();
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);

    // Built in this order, with failures of the tool bars or panes ending creation early; the view
    // is made only after all of them succeed.
    CreateMenus();
    if (!CreateToolbars()) {
        return false;
    }
    CreateStatusBar();
    if (!CreatePanes()) {
        return false;
    }
    WatchWindowSystem();

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    viewWidget_ = new ChartViewWidget(app_, document_, splitter_);
    splitter_->addWidget(viewWidget_);
    setCentralWidget(splitter_);
    WatchViewWidget(viewWidget_);
    activeWidget_ = viewWidget_;
    viewWidget_->setFocus();

    ApplyToolbarLock();
    OnUpdateFrameTitle();
    return true;
}

ChartViewWidget* CMainFrame::ActiveViewWidget() const {
    // Falls back to the left widget when no widget has been marked active yet.
    return activeWidget_ != nullptr ? activeWidget_ : viewWidget_;
}

CTovalundView* CMainFrame::ActiveView() const {
    ChartViewWidget* widget = ActiveViewWidget();
    return widget != nullptr ? &widget->View() : nullptr;
}

void CMainFrame::WatchViewWidget(ChartViewWidget* widget) {
    // The frame hears of the view's context-menu requests and of its focus (the active view).
    widget->installEventFilter(this);
}

void CMainFrame::OnSplitView() {
    // Not while a chart plays.
    bool playing = document_.Services().playback != nullptr && document_.Services().playback->IsPlaying();
    for (const CTovalundView* view : Views()) {
        playing = playing || view->GetState()->playing;
    }
    if (playing) {
        return;
    }
    if (splitWidget_ != nullptr) {
        delete splitWidget_; // its view leaves the document; see OnViewWidgetClosing
        viewWidget_->setFocus();
        return;
    }
    // For a width of 801 the halves are 400 and 401; the right column is never sized below 100.
    const int half = width() / 2;
    splitWidget_ = new ChartViewWidget(app_, document_, splitter_);
    splitter_->addWidget(splitWidget_);
    splitter_->setSizes({half, std::max(width() - half, 100)});
    WatchViewWidget(splitWidget_);
    if (QLayout* layout = splitter_->layout()) {
        layout->activate();
    }
    // The layout is activated and the new widget resized first, so the right view has its real
    // size when OnInitialUpdate runs.
    splitWidget_->resize(std::max(width() - half, 100), viewWidget_->height());
    // The new view starts where the other one is: cursor, playing flag, scroll position and zoom.
    CTovalundView& right = splitWidget_->View();
    right.OnInitialUpdate();
    const CTovalundViewState& left = *viewWidget_->View().GetState();
    CTovalundViewState& state = *right.GetState();
    state.cursorTick = left.cursorTick;
    state.playing = left.playing;
    state.scrollTick = left.scrollTick;
    state.zoomLevel = left.zoomLevel;
    // Keeps the larger scroll extent, so the copied scroll position fits in the new view.
    state.scrollExtent = std::max(state.scrollExtent, left.scrollExtent);
    splitWidget_->update();
}

void CMainFrame::OnViewWidgetClosing(ChartViewWidget* widget) {
    if (splitWidget_ == widget) {
        splitWidget_ = nullptr;
    }
    // When the left widget goes while the view is split, the right one becomes the left; when it
    // goes unsplit, viewWidget_ becomes null.
    if (viewWidget_ == widget) {
        viewWidget_ = splitWidget_;
        splitWidget_ = nullptr;
    }
    if (activeWidget_ == widget) {
        activeWidget_ = viewWidget_;
    }
    // Runs after the fields above are updated, so ActiveView already names a view that stays.
    if (syncDialog_ != nullptr && syncDialog_->ServedView() == &widget->View()) {
        syncDialog_->SetServedView(&document_, ActiveView());
    }
}

void CMainFrame::OnViewWidgetClosed() {
    if (CPaneWaveform* pane = app_.WaveformPane()) {
        pane->AttachActiveView(false);
    }
    app_.RefreshFrontView();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only a view's focus-in and context-menu events are handled; the context menu is consumed and
    // the view gets the Shift/Control flags and the click point in its own coordinates.
    if (auto* widget = dynamic_cast<ChartViewWidget*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            activeWidget_ = widget;
        } else if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            uint32_t flags = 0;
            if (menuEvent->modifiers() & Qt::ShiftModifier) {
                flags |= MouseKeyFlags::Shift;
            }
            if (menuEvent->modifiers() & Qt::ControlModifier) {
                flags |= MouseKeyFlags::Control;
            }
            activeWidget_ = widget;
            widget->View().OnContextMenu(flags, ClientPoint{menuEvent->pos().x(), menuEvent->pos().y()});
            return true;
        }
        return false;
    }
    // A right click on a tool bar or a pane's caption, docked or floating, gives the frame's own menu.
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const auto* pane = qobject_cast<QDockWidget*>(watched);
        // A right click inside the pane's body widget is left to that widget, so only the caption
        // area shows the bars menu.
        const bool onPaneBody = pane != nullptr && pane->widget() != nullptr &&
                                pane->widget()->geometry().contains(menuEvent->pos());
        if ((pane != nullptr && !onPaneBody) || qobject_cast<QToolBar*>(watched) != nullptr) {
            ShowBarsMenu(menuEvent->globalPos());
            menuEvent->accept();
            return true;
        }
    }
    if (auto* bar = qobject_cast<QToolBar*>(watched)) {
        return ToolbarEvent(bar, event);
    }
    // Shows and hides of a pane are tracked but not consumed.
    if (auto* pane = qobject_cast<QDockWidget*>(watched); pane != nullptr) {
        if (event->type() == QEvent::Show) {
            OnPaneShown(pane);
        } else if (event->type() == QEvent::Hide) {
            OnPaneHidden(pane);
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

std::vector<CTovalundView*> CMainFrame::Views() const {
    std::vector<CTovalundView*> views;
    for (IDocumentView* view : document_.GetViews()) {
        if (auto* chartView = dynamic_cast<CTovalundView*>(view)) {
            views.push_back(chartView);
        }
    }
    return views;
}

void CMainFrame::FanOutPlaybackNotify(uint64_t code, uint64_t document) {
    // Only the frame's own document is trusted: a record may name a document that is gone.
    if (document == 0 || document != reinterpret_cast<uintptr_t>(&document_)) {
        return;
    }
    for (CTovalundView* view : Views()) {
        // The code is narrowed to int32_t for the views.
        view->OnPlaybackNotify(static_cast<int32_t>(code));
    }
}

void CMainFrame::OnUpdateFrameTitle() {
    QString title;
    if (document_.GetPathName().empty()) {
        title = Text(StringId::Untitled);
    } else {
        // On one line, as the recent files show it: a control character of the name written out.
        title = ToQString(PathLineText(document_.GetPathName().filename()));
    }
    // For example "song.rvc * - Tovalund 1.8.0" when modified.
    title += document_.IsModified() ? QStringLiteral(" * - ") : QStringLiteral(" - ");
    title += ToQString(kTitle);
    // Set only when it differs, so repeated calls leave the window title untouched.
    if (title != windowTitle()) {
        setWindowTitle(title);
    }
}

void CMainFrame::SetPaneText(int32_t paneId, const QString& text) {
    // An unknown pane id is ignored here and reads as an empty string in PaneText.
    const auto it = statusPanes_.find(paneId);
    if (it != statusPanes_.end()) {
        it->second->setText(text);
    }
}

QString CMainFrame::PaneText(int32_t paneId) const {
    const auto it = statusPanes_.find(paneId);
    return it != statusPanes_.end() ? it->second->text() : QString();
}

void CMainFrame::changeEvent(QEvent* event) {
    // The base class handles the change first.
    QMainWindow::changeEvent(event);
    // The floating panes stay above the window, also where no window manager keeps them there.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        for (const auto& [id, pane] : panes_) {
            if (pane->isVisible() && pane->isFloating()) {
                pane->raise();
            }
        }
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The app decides; refusing keeps the window open.
    if (app_.OnFrameClosing()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // The first local file of the drop is opened (or imported, by its extension).
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are skipped; if none is local, the drop is not accepted.
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            app_.OpenDroppedFile(PathFromLocalFileUrl(url));
            return;
        }
    }
}
