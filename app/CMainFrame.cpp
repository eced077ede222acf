#include "app/CMainFrame.h"

#include "app/AppProfile.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "base/NumberText.h"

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

constexpr int32_t kStandardButtons[] = {57600, 57601, 57603, 0,     32783, 32776, 32907, 0, 57643,
                                        57644, 0,     57635, 57634, 57637, 0,     32775, 0, 32906};
constexpr int32_t kEditButtons[] = {32790, 32791, 32792, 32837, 0, 32786, 32787, 0, 32813, 32814};
constexpr int32_t kSnapTicks[] = {480, 240, 160, 120, 80, 60, 40, 30, 20, 15, 10, 5, 4, 2, 1};

// String ids used here.
constexpr uint32_t kUntitled = 351;
constexpr uint32_t kMinuteFormat = 346;
constexpr uint32_t kCustomSnap = 345;
constexpr uint32_t kIdleMessage = 57345;

QString MenuText(CTovalundApp& app, int32_t id) {
    return ToQString(app.GetResString(tov::kMenuTextBase + static_cast<uint32_t>(id)));
}

QString PopupText(CTovalundApp& app, uint32_t number) {
    return ToQString(app.GetResString(tov::kPopupTextBase + number));
}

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

QAction* WithShortcut(QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    return action;
}

// "Playback Rate: x1.00" for a slider position.
QString RateText(int position) {
    const int hundredths = position;
    return QStringLiteral("Playback Rate: x%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

CMainFrame::CMainFrame(CTovalundApp& app, CTovalundDoc& document)
    : app_(app), document_(document), handle_(nextHandle.fetch_add(1)) {
    setObjectName(QStringLiteral("mainFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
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
    DarkThemeUnit = (static_cast<int>(dpi) + 95) / 96;
    resize(800, 800);
    setMinimumSize(360, 120);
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

QAction* CMainFrame::MakeAction(int32_t id, bool checkable) {
    auto it = actions_.find(id);
    if (it != actions_.end()) {
        return it->second;
    }
    auto* action = new QAction(this);
    QString text = MenuText(app_, id);
    if (text.isEmpty()) {
        text = Text(static_cast<uint32_t>(id));
    }
    action->setText(text);
    action->setToolTip(Text(static_cast<uint32_t>(id)));
    action->setIcon(CommandIcon(id, style()));
    action->setIconVisibleInMenu(false);
    action->setCheckable(checkable);
    action->setData(id);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { app_.OnCommand(id); });
    actions_[id] = action;
    return action;
}

QAction* CMainFrame::Action(int32_t commandId) const {
    const auto it = actions_.find(commandId);
    return it != actions_.end() ? it->second : nullptr;
}

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(PopupText(app_, 1));
    file->addAction(WithShortcut(MakeAction(CommandId::FileNew), QKeySequence(Qt::CTRL | Qt::Key_N)));
    file->addAction(WithShortcut(MakeAction(CommandId::FileOpen), QKeySequence(Qt::CTRL | Qt::Key_O)));
    file->addAction(WithShortcut(MakeAction(CommandId::FileSave), QKeySequence(Qt::CTRL | Qt::Key_S)));
    file->addAction(MakeAction(CommandId::FileSaveAs));
    file->addSeparator();
    file->addAction(MakeAction(CommandId::Import));
    file->addSeparator();
    recentMenu_ = file->addMenu(PopupText(app_, 6));
    file->addSeparator();
    file->addAction(MakeAction(CommandId::AppExit));
    RebuildRecentFileMenu();

    QMenu* edit = bar->addMenu(PopupText(app_, 2));
    edit->addAction(WithShortcut(MakeAction(CommandId::EditUndo), QKeySequence(Qt::CTRL | Qt::Key_Z)));
    edit->addAction(WithShortcut(MakeAction(CommandId::EditRedo), QKeySequence(Qt::CTRL | Qt::Key_Y)));

    QMenu* view = bar->addMenu(PopupText(app_, 3));
    QMenu* bars = view->addMenu(PopupText(app_, 8));
    view->addAction(MakeAction(CommandId::ViewStatusBar, true));
    view->addSeparator();
    view->addAction(MakeAction(CommandId::ZoomIn));
    view->addAction(MakeAction(CommandId::ZoomOut));
    view->addSeparator();
    view->addAction(WithShortcut(MakeAction(CommandId::ShowControlPoints, true), QKeySequence(Qt::Key_C)));
    view->addAction(MakeAction(CommandId::ShowSlideJudgeArea, true));
    view->addAction(MakeAction(CommandId::CursorAtBottom, true));
    view->addAction(MakeAction(CommandId::SplitView, true));
    view->addSeparator();
    view->addAction(MakeAction(CommandId::LockToolbars, true));
    // The tool bars and panes list themselves once they exist.
    connect(bars, &QMenu::aboutToShow, this, [this, bars] {
        bars->clear();
        for (const auto& [id, toolbar] : toolbars_) {
            bars->addAction(toolbar->toggleViewAction());
        }
        bars->addSeparator();
        for (const auto& [id, pane] : panes_) {
            bars->addAction(pane->toggleViewAction());
        }
    });

    QMenu* tools = bar->addMenu(PopupText(app_, 4));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolPen, true), QKeySequence(Qt::Key_W)));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolRangeSelect, true), QKeySequence(Qt::Key_S)));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolEraser, true), QKeySequence(Qt::Key_E)));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolAttributeEdit, true), QKeySequence(Qt::Key_A)));
    tools->addSeparator();
    tools->addAction(MakeAction(CommandId::UnlinkSlideStart, true));
    tools->addAction(MakeAction(CommandId::Metronome, true));
    tools->addSeparator();
    tools->addAction(MakeAction(CommandId::Settings));
    tools->addSeparator();
    languageMenu_ = tools->addMenu(PopupText(app_, 7));
    connect(languageMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillLanguageMenu);
    FillLanguageMenu();

    QMenu* window = bar->addMenu(PopupText(app_, 9));
    window->addAction(MakeAction(CommandId::NewWindow));

    QMenu* help = bar->addMenu(PopupText(app_, 5));
    help->addAction(MakeAction(CommandId::Help));
    help->addAction(MakeAction(CommandId::AppAbout));
}

void CMainFrame::FillLanguageMenu() {
    // Rebuilt every time it opens, with the mark on the language chosen now.
    languageMenu_->clear();
    auto* group = new QActionGroup(languageMenu_);
    group->setExclusive(true);
    for (size_t i = 0; i < std::size(kLanguages); ++i) {
        const int32_t id = CommandId::LanguageFirst + static_cast<int32_t>(i);
        QAction* action = languageMenu_->addAction(ToQString(kLanguages[i].name));
        action->setCheckable(true);
        action->setData(id);
        action->setChecked(app_.LanguageCode() == kLanguages[i].code);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { app_.OnCommand(id); });
    }
}

void CMainFrame::RebuildRecentFileMenu() {
    if (recentMenu_ == nullptr) {
        return;
    }
    for (QAction* action : recentActions_) {
        actions_.erase(action->data().toInt());
    }
    recentActions_.clear();
    recentMenu_->clear();
    const RecentFileList& list = app_.RecentFiles();
    if (list.Files().empty()) {
        QAction* none = recentMenu_->addAction(MenuText(app_, CommandId::FileMruFirst));
        none->setEnabled(false);
        return;
    }
    for (size_t i = 0; i < list.Files().size(); ++i) {
        const int32_t id = CommandId::FileMruFirst + static_cast<int32_t>(i);
        QString text = ToQString(list.DisplayName(i));
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text), this);
        action->setData(id);
        action->setToolTip(PathToQString(list.Files()[i]));
        connect(action, &QAction::triggered, this, [this, id] { app_.OnCommand(id); });
        recentMenu_->addAction(action);
        recentActions_.push_back(action);
        actions_[id] = action;
    }
}

bool CMainFrame::CreateToolbars() {
    auto makeBar = [this](int32_t id, uint32_t textId) {
        auto* bar = new QToolBar(Text(textId), this);
        bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
        bar->setIconSize(QSize(16, 16));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        toolbars_[id] = bar;
        return bar;
    };

    QToolBar* standard = makeBar(StandardBar, 124);
    for (int32_t id : kStandardButtons) {
        if (id == 0) {
            standard->addSeparator();
        } else {
            standard->addAction(MakeAction(id));
        }
    }

    // The snap box: one item per tick count, labelled with the note length, then the custom item.
    snapCombo_ = new QComboBox(this);
    snapCombo_->setObjectName(QStringLiteral("snapCombo"));
    snapCombo_->setToolTip(Text(CommandId::SnapCombo));
    for (int32_t ticks : kSnapTicks) {
        snapCombo_->addItem(ToQString(app_.FormatResString(kMinuteFormat, {FormatIntW(1920 / ticks)})),
                            ticks);
    }
    snapCombo_->addItem(Text(kCustomSnap), 0);
    snapCombo_->setMinimumContentsLength(5);
    connect(snapCombo_, &QComboBox::activated, this, &CMainFrame::OnSnapChanged);

    timelineCombo_ = new QComboBox(this);
    timelineCombo_->setObjectName(QStringLiteral("timelineCombo"));
    timelineCombo_->setToolTip(Text(CommandId::TimelineCombo));
    for (int i = 0; i < 16; ++i) {
        timelineCombo_->addItem(QStringLiteral("TIL %1").arg(i), i);
    }
    connect(timelineCombo_, &QComboBox::activated, this, &CMainFrame::OnTimelineChanged);

    QToolBar* edit = makeBar(EditBar, 127);
    for (int32_t id : kEditButtons) {
        if (id == 0) {
            edit->addSeparator();
        } else if (id == CommandId::SnapCombo) {
            edit->addWidget(snapCombo_);
        } else if (id == CommandId::TimelineCombo) {
            edit->addWidget(timelineCombo_);
        } else {
            edit->addAction(MakeAction(id, true));
        }
    }

    QToolBar* notes = makeBar(NotesBar, 312);
    for (int32_t id : kNoteTypeToolbar) {
        if (id == 0) {
            notes->addSeparator();
        } else {
            notes->addAction(MakeAction(id, true));
        }
    }

    rateSlider_ = new QSlider(Qt::Horizontal, this);
    rateSlider_->setObjectName(QStringLiteral("rateSlider"));
    rateSlider_->setRange(50, 150);
    rateSlider_->setValue(GetAppState().PlaybackRate);
    rateSlider_->setTickPosition(QSlider::TicksBelow);
    rateSlider_->setTickInterval(25);
    rateSlider_->setPageStep(10);
    rateSlider_->setSingleStep(1);
    rateSlider_->setFixedWidth(100);
    rateSlider_->setToolTip(RateText(rateSlider_->value()));
    connect(rateSlider_, &QSlider::valueChanged, this, [this](int value) {
        GetAppState().PlaybackRate = value;
        rateSlider_->setToolTip(RateText(value));
    });
    QToolBar* playback = makeBar(PlaybackBar, 545);
    playback->addAction(MakeAction(CommandId::PlayVariableRate));
    playback->addWidget(rateSlider_);

    addToolBar(Qt::TopToolBarArea, standard);
    addToolBar(Qt::TopToolBarArea, edit);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, notes);
    addToolBar(Qt::TopToolBarArea, playback);

    SelectComboBoxItem(CommandId::SnapCombo, GetAppState().SnapTick);
    SelectComboBoxItem(CommandId::TimelineCombo, GetAppState().TimelineIndex);
    return true;
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    auto makePane = [this, bar](int32_t id, uint32_t textId, int width, bool permanent) {
        auto* label = new QLabel(Text(textId), bar);
        label->setObjectName(QStringLiteral("statusPane%1").arg(id));
        label->setMinimumWidth(width);
        if (permanent) {
            label->setFixedWidth(width);
            label->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        statusPanes_[id] = label;
    };
    makePane(0, kIdleMessage, 200, false);
    makePane(341, 341, 90, true);
    makePane(129, 129, 90, true);
    makePane(330, 330, 80, true);
}

bool CMainFrame::CreatePanes() {
    struct PaneLayout {
        int32_t id;
        Qt::DockWidgetArea area;
        QSize size;
        bool floating;
    };
    const PaneLayout layouts[] = {
        {ProofreadPane, Qt::BottomDockWidgetArea, QSize(600, 200), false},
        {FrontViewPane, Qt::BottomDockWidgetArea, QSize(500, 200), false},
        {WaveformPane, Qt::RightDockWidgetArea, QSize(200, 500), false},
        {NoteFilterPane, Qt::RightDockWidgetArea, QSize(150, 300), true},
    };
    for (const PaneLayout& place : layouts) {
        auto* pane = new QDockWidget(Text(static_cast<uint32_t>(place.id)), this);
        pane->setObjectName(QStringLiteral("pane%1").arg(place.id));
        pane->setAllowedAreas(Qt::AllDockWidgetAreas);
        pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        // The panes' contents come with their own subsystems; until then they stand empty.
        auto* body = new QWidget(pane);
        body->setMinimumSize(place.size / 4);
        pane->setWidget(body);
        addDockWidget(place.area, pane);
        pane->setFloating(place.floating);
        pane->resize(place.size);
        pane->hide();
        panes_[place.id] = pane;
    }
    return true;
}

QDockWidget* CMainFrame::Pane(int32_t paneId) const {
    const auto it = panes_.find(paneId);
    return it != panes_.end() ? it->second : nullptr;
}

QToolBar* CMainFrame::Toolbar(int32_t toolbarId) const {
    const auto it = toolbars_.find(toolbarId);
    return it != toolbars_.end() ? it->second : nullptr;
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
        title = Text(kUntitled);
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

void CMainFrame::SelectComboBoxItem(int32_t commandId, int32_t itemData) {
    QComboBox* box = commandId == CommandId::SnapCombo       ? snapCombo_
                     : commandId == CommandId::TimelineCombo ? timelineCombo_
                                                             : nullptr;
    if (box == nullptr) {
        return;
    }
    updatingCombos_ = true;
    const int index = box->findData(itemData);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else if (commandId == CommandId::SnapCombo) {
        // A snap of its own: the box shows the custom item.
        box->setCurrentIndex(box->findData(0));
    }
    updatingCombos_ = false;
}

void CMainFrame::OnSnapChanged(int index) {
    if (updatingCombos_ || index < 0) {
        return;
    }
    const int data = snapCombo_->itemData(index).toInt();
    if (data != 0) {
        GetAppState().SnapTick = data;
    }
    // The custom item asks for a length of its own in a dialog that is not part of this build; the snap
    // stays as it is. In both cases the box then shows the item of the snap.
    SelectComboBoxItem(CommandId::SnapCombo, GetAppState().SnapTick);
}

void CMainFrame::OnTimelineChanged(int index) {
    if (updatingCombos_ || index < 0) {
        return;
    }
    GetAppState().TimelineIndex = timelineCombo_->itemData(index).toInt();
    document_.UpdateAllViews(nullptr, 0);
}

void CMainFrame::ApplyToolbarLock() {
    const bool locked = GetAppState().LockToolbars;
    for (const auto& [id, bar] : toolbars_) {
        bar->setMovable(!locked);
        bar->setFloatable(!locked);
    }
}

bool CMainFrame::OnFrameCommand(int32_t id) {
    AppState& state = GetAppState();
    if (id == CommandId::ToolPen || id == CommandId::ToolRangeSelect || id == CommandId::ToolEraser ||
        id == CommandId::ToolAttributeEdit) {
        state.Tool = id;
        return true;
    }
    if (IsNoteTypeCommand(id)) {
        state.Tool = EditToolId::Pen;
        state.NoteType = id;
        return true;
    }
    if (id == CommandId::ViewStatusBar) {
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    }
    if (bool* field = ToggleField(state, id)) {
        *field = !*field;
        if (id == CommandId::LockToolbars) {
            ApplyToolbarLock();
        } else {
            document_.UpdateAllViews(nullptr, 0);
        }
        return true;
    }
    if (id >= CommandId::LanguageFirst && id <= CommandId::LanguageLast) {
        app_.SetLanguage(static_cast<size_t>(id - CommandId::LanguageFirst));
        return true;
    }
    return false;
}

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
        state = {true, *ToggleField(const_cast<AppState&>(app), id)};
        return true;
    }
    if (id == CommandId::SnapCombo || id == CommandId::TimelineCombo || id == CommandId::PlaybackRateSlider) {
        state = {true, false};
        return true;
    }
    if (id >= CommandId::LanguageFirst && id <= CommandId::LanguageLast) {
        const size_t index = static_cast<size_t>(id - CommandId::LanguageFirst);
        state = {true, index < std::size(kLanguages) && app_.LanguageCode() == kLanguages[index].code};
        return true;
    }
    return false;
}

void CMainFrame::UpdateCommandUI() {
    OnUpdateFrameTitle();
    for (const auto& [id, action] : actions_) {
        const CommandState state = app_.QueryCommandState(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable()) {
            action->setChecked(state.checked);
        }
    }
    snapCombo_->setEnabled(app_.QueryCommandState(CommandId::SnapCombo).enabled);
    timelineCombo_->setEnabled(app_.QueryCommandState(CommandId::TimelineCombo).enabled);
    rateSlider_->setEnabled(app_.QueryCommandState(CommandId::PlaybackRateSlider).enabled);
    if (CTovalundView* view = ActiveView()) {
        for (int32_t pane : {341, 129, 330}) {
            std::u16string text;
            if (view->StatusPaneText(pane, text)) {
                SetPaneText(pane, ToQString(text));
            }
        }
    }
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
