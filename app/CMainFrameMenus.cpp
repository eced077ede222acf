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
QString MenuText(CTovalundApp& app, int32_t id) {
    return ToQString(app.GetResString(tov::kMenuTextBase + static_cast<uint32_t>(id)));
}

QString PopupText(CTovalundApp& app, uint32_t number) {
    return ToQString(app.GetResString(tov::kPopupTextBase + number));
}

QAction* WithShortcut(QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    return action;
}
} // namespace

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

    // Playback: from the edit cursor (checked while playing; again stops) and from the start.
    QMenu* play = bar->addMenu(PopupText(app_, 10));
    play->addAction(WithShortcut(MakeAction(CommandId::PlayFromCursor, true), QKeySequence(Qt::Key_Space)));
    play->addAction(
        WithShortcut(MakeAction(CommandId::PlayFromStart), QKeySequence(Qt::CTRL | Qt::Key_Space)));

    QMenu* tools = bar->addMenu(PopupText(app_, 4));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolPen, true), QKeySequence(Qt::Key_W)));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolRangeSelect, true), QKeySequence(Qt::Key_S)));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolEraser, true), QKeySequence(Qt::Key_E)));
    tools->addAction(WithShortcut(MakeAction(CommandId::ToolAttributeEdit, true), QKeySequence(Qt::Key_A)));
    tools->addSeparator();
    tools->addAction(MakeAction(CommandId::UnlinkSlideStart, true));
    tools->addAction(MakeAction(CommandId::Metronome, true));
    tools->addSeparator();
    tools->addAction(MakeAction(CommandId::AnalyzeBpm));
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
