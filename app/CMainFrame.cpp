#include "app/CMainFrame.h"

#include "app/AppProfile.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
#include "app/CustomWindowFrame.h"
#include "app/DarkPalette.h"
#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "base/NumberText.h"
#include "resource/StringIds.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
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
    // Before the view and the panes go, so that nothing asks the frame for them any more.
    app_.OnMainFrameDestroyed(this);
}

QString CMainFrame::Text(uint32_t id) const {
    return ToQString(app_.GetResString(id));
}

bool CMainFrame::Create() {
    const double dpi = screen() != nullptr ? screen()->logicalDotsPerInch() : 96.0;
    DarkThemeUnit = DarkThemeUnitForDpi(DeviceDpi(dpi, devicePixelRatio()));
    resize(800, 800);
    setMinimumSize(360, 120);
    setWindowIcon(ProgramIcon());
    customFrame_->ReserveFrameArea();
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);

    CreateMenus();
    if (!CreateToolbars()) {
        return false;
    }
    CreateStatusBar();
    if (!CreatePanes()) {
        return false;
    }

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    viewWidget_ = new ChartViewWidget(app_, document_, splitter_);
    splitter_->addWidget(viewWidget_);
    setCentralWidget(splitter_);
    viewWidget_->setFocus();

    ApplyToolbarLock();
    OnUpdateFrameTitle();
    return true;
}

CTovalundView* CMainFrame::ActiveView() const {
    return viewWidget_ != nullptr ? &viewWidget_->View() : nullptr;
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
        view->OnPlaybackNotify(static_cast<int32_t>(code));
    }
}

void CMainFrame::OnUpdateFrameTitle() {
    QString title;
    if (document_.GetPathName().empty()) {
        title = Text(StringId::Untitled);
    } else {
        title = PathToQString(document_.GetPathName().filename());
    }
    title += document_.IsModified() ? QStringLiteral(" * - ") : QStringLiteral(" - ");
    title += ToQString(kTitle);
    if (title != windowTitle()) {
        setWindowTitle(title);
    }
}

void CMainFrame::SetPaneText(int32_t paneId, const QString& text) {
    const auto it = statusPanes_.find(paneId);
    if (it != statusPanes_.end()) {
        it->second->setText(text);
    }
}

QString CMainFrame::PaneText(int32_t paneId) const {
    const auto it = statusPanes_.find(paneId);
    return it != statusPanes_.end() ? it->second->text() : QString();
}

void CMainFrame::SaveWorkspace(tov::ISettingsStore& store) const {
    const QByteArray geometry = saveGeometry();
    const QByteArray state = saveState();
    store.WriteBinary(ProfileSection::Workspace, u"Geometry",
                      std::vector<uint8_t>(geometry.begin(), geometry.end()));
    store.WriteBinary(ProfileSection::Workspace, u"Layout", std::vector<uint8_t>(state.begin(), state.end()));
}

void CMainFrame::LoadWorkspace(const tov::ISettingsStore& store, bool restoreLayout) {
    if (const auto geometry = store.ReadBinary(ProfileSection::Workspace, u"Geometry")) {
        restoreGeometry(QByteArray(reinterpret_cast<const char*>(geometry->data()),
                                   static_cast<qsizetype>(geometry->size())));
    }
    if (!restoreLayout) {
        return;
    }
    if (const auto state = store.ReadBinary(ProfileSection::Workspace, u"Layout")) {
        restoreState(
            QByteArray(reinterpret_cast<const char*>(state->data()), static_cast<qsizetype>(state->size())));
    }
    ApplyToolbarLock();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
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
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            app_.OpenDroppedFile(PathFromQString(url.toLocalFile()));
            return;
        }
    }
}
