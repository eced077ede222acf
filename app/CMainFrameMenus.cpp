/*
 * Builds the menu bar and the actions behind the commands. MakeAction keeps one action per command
 * id in actions_, which menus, tool bars and UpdateCommandUI share, and a triggered action calls
 * the app's OnCommand with its id. The bars, language and plug-in menus are refilled from current
 * state each time they open. The recent-file menu is refilled only when RebuildRecentFileMenu is
 * called.
 */
#include "app/CMainFrame.h"

#include "app/AppProfile.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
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
// A command's menu text, the resource string at kMenuTextBase plus its id; when it is empty
// MakeAction falls back to the prompt string.
QString MenuText(CTovalundApp& app, int32_t id) {
    return ToQString(app.GetResString(tov::kMenuTextBase + static_cast<uint32_t>(id)));
}

// A popup's title, the resource string at kPopupTextBase plus its number; the same number keys
// menus_.
QString PopupText(CTovalundApp& app, uint32_t number) {
    return ToQString(app.GetResString(tov::kPopupTextBase + number));
}

// The string a command's tool tip shows: the one of its id, except for the customise command, whose id
// names the chart-property sheet's caption; it shows the customise button's text.
uint32_t PromptId(int32_t id) {
    return id == CommandId::Customize ? uint32_t{StringId::CustomizeCaption} : static_cast<uint32_t>(id);
}

} // namespace

namespace {
// Commands whose items and buttons show a check mark.
bool IsCheckableCommand(int32_t id) {
    // The listed ids plus every note type. PlayFromCursor is checkable here though the frame keeps
    // no flag for it, so its mark comes from the state the app reports.
    switch (id) {
    case CommandId::ToolPen:
    case CommandId::ToolRangeSelect:
    case CommandId::ToolEraser:
    case CommandId::ToolAttributeEdit:
    case CommandId::ShowControlPoints:
    case CommandId::ShowSlideJudgeArea:
    case CommandId::UnlinkSlideStart:
    case CommandId::Metronome:
    case CommandId::CursorAtBottom:
    case CommandId::SplitView:
    case CommandId::LockToolbars:
    case CommandId::ViewStatusBar:
    case CommandId::PlayFromCursor:
        return true;
    default:
        return IsNoteTypeCommand(id);
    }
}
} // namespace

// Returns the live action an id already has, ignoring checkable then, so a command is one action
// wherever it appears. A new one takes its menu text, or its prompt when that is empty, the prompt
// as tool tip and the command's icon, hidden in menus. It starts disabled until UpdateCommandUI
// enables it, and its data holds the id, which the tool-bar drag reads.
QAction* CMainFrame::MakeAction(int32_t id, bool checkable) {
    auto it = actions_.find(id);
    if (it != actions_.end() && !it->second.isNull()) {
        return it->second;
    }
    auto* action = new QAction(this);
    QString text = MenuText(app_, id);
    if (text.isEmpty()) {
        text = Text(PromptId(id));
    }
    action->setText(text);
    action->setToolTip(Text(PromptId(id)));
    action->setIcon(CommandIcon(id, style()));
    action->setIconVisibleInMenu(false);
    action->setCheckable(checkable || IsCheckableCommand(id));
    action->setData(id);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { app_.OnCommand(id); });
    actions_[id] = action;
    return action;
}

// Null for an unknown id, and also when the action behind an entry has been destroyed but the
// entry is still there.
QAction* CMainFrame::Action(int32_t commandId) const {
    const auto it = actions_.find(commandId);
    return it != actions_.end() ? it->second : nullptr;
}

// Null when no popup with that number was made.
QMenu* CMainFrame::MenuOf(int32_t popupNumber) const {
    const auto it = menus_.find(popupNumber);
    return it != menus_.end() ? it->second : nullptr;
}

// Builds the menus in the order they appear on the bar. Popup numbers choose each title and key
// menus_, while item makes or reuses the command's action, sets its shortcut when one is given and
// adds it.
void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    auto popup = [this](QMenu* parent, int32_t number) {
        QMenu* menu = parent != nullptr ? parent->addMenu(PopupText(app_, static_cast<uint32_t>(number)))
                                        : menuBar()->addMenu(PopupText(app_, static_cast<uint32_t>(number)));
        menus_[number] = menu;
        return menu;
    };
    auto item = [this](QMenu* menu, int32_t id, const QKeySequence& keys = QKeySequence()) {
        QAction* action = MakeAction(id);
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
        }
        menu->addAction(action);
        return action;
    };
    (void)bar;

    QMenu* file = popup(nullptr, 1);
    item(file, CommandId::FileNew, QKeySequence(Qt::CTRL | Qt::Key_N));
    item(file, CommandId::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
    item(file, CommandId::FileSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    item(file, CommandId::FileSaveAs);
    file->addSeparator();
    item(file, CommandId::Import);
    item(file, CommandId::Export, QKeySequence(Qt::Key_F5));
    item(file, CommandId::ExportAs);
    item(file, CommandId::ConvertToImage);
    file->addSeparator();
    item(file, CommandId::ChartProperties, QKeySequence(Qt::Key_P));
    file->addSeparator();
    // Number 6 is the recent-file submenu, filled as soon as the file menu is complete.
    recentMenu_ = popup(file, 6);
    file->addSeparator();
    item(file, CommandId::AppExit);
    RebuildRecentFileMenu();

    QMenu* edit = popup(nullptr, 2);
    item(edit, CommandId::EditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    item(edit, CommandId::EditRedo, QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    item(edit, CommandId::EditCut, QKeySequence(Qt::CTRL | Qt::Key_X));
    item(edit, CommandId::EditCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    item(edit, CommandId::EditPaste, QKeySequence(Qt::CTRL | Qt::Key_V));
    item(edit, CommandId::PasteMirrored, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    item(edit, CommandId::EditClear, QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    item(edit, CommandId::EditSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A));
    item(edit, CommandId::Deselect, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    edit->addSeparator();
    item(edit, CommandId::MoveToTimeline, QKeySequence(Qt::CTRL | Qt::Key_T));
    // Reached by its key only: copying events copies notes too, as copy does.
    QAction* copyEvents = MakeAction(CommandId::CopyEvents);
    copyEvents->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Added to the frame itself so that its shortcut works though no menu holds it.
    addAction(copyEvents);

    QMenu* view = popup(nullptr, 3);
    // The tool-bar list sits at the top of the view menu and is filled each time it opens.
    QMenu* bars = popup(view, 8);
    item(view, CommandId::ViewStatusBar);
    view->addSeparator();
    item(view, CommandId::ZoomIn);
    item(view, CommandId::ZoomOut);
    view->addSeparator();
    item(view, CommandId::ShowControlPoints, QKeySequence(Qt::Key_C));
    item(view, CommandId::ShowSlideJudgeArea);
    item(view, CommandId::CursorAtBottom);
    item(view, CommandId::SplitView);
    view->addSeparator();
    item(view, CommandId::LockToolbars);
    item(view, CommandId::Customize);
    // The tool bars and panes list themselves once they exist.
    connect(bars, &QMenu::aboutToShow, this, [this, bars] { FillBarsMenu(bars); });

    QMenu* insert = popup(nullptr, 10);
    item(insert, CommandId::InsertBpm, QKeySequence(Qt::Key_B));
    item(insert, CommandId::InsertTimelineSpeed, QKeySequence(Qt::Key_N));
    item(insert, CommandId::InsertCurvedTimelineSpeed);
    item(insert, CommandId::InsertNoteSpeed, QKeySequence(Qt::Key_D));
    item(insert, CommandId::InsertBeat, QKeySequence(Qt::Key_M));
    item(insert, CommandId::InsertMeasureBreaker);
    item(insert, CommandId::InsertReferenceImage);
    insert->addSeparator();
    item(insert, CommandId::InsertCurvedSlide, QKeySequence(Qt::Key_R));
    item(insert, CommandId::InsertZigzagSlide, QKeySequence(Qt::Key_Z));
    item(insert, CommandId::InsertScriptSlide);
    insert->addSeparator();
    item(insert, CommandId::EditBookmarks);
    item(insert, CommandId::InsertBookmark);

    QMenu* transform = popup(nullptr, 11);
    item(transform, CommandId::MirrorNotes, QKeySequence(Qt::Key_H));
    item(transform, CommandId::FlipInTime, QKeySequence(Qt::Key_V));
    transform->addSeparator();
    item(transform, CommandId::JoinSlidesRelay, QKeySequence(Qt::Key_J));
    item(transform, CommandId::JoinSlidesControl, QKeySequence(Qt::SHIFT | Qt::Key_J));
    item(transform, CommandId::SplitSlide, QKeySequence(Qt::Key_K));
    item(transform, CommandId::SlideToAirSlide, QKeySequence(Qt::Key_G));
    item(transform, CommandId::AirSlideToSlide);
    transform->addSeparator();
    item(transform, CommandId::JoinAirCrush);
    item(transform, CommandId::SplitAirCrush);
    transform->addSeparator();
    item(transform, CommandId::ScaleTime, QKeySequence(Qt::Key_L));

    QMenu* play = popup(nullptr, 12);
    item(play, CommandId::PlayFromCursor, QKeySequence(Qt::Key_Space));
    item(play, CommandId::PlayFromStart, QKeySequence(Qt::CTRL | Qt::Key_Space));
    item(play, CommandId::PlayVariableRate);
    play->addSeparator();
    item(play, CommandId::Metronome);

    QMenu* tools = popup(nullptr, 4);
    item(tools, CommandId::ToolPen, QKeySequence(Qt::Key_W));
    item(tools, CommandId::ToolRangeSelect, QKeySequence(Qt::Key_S));
    item(tools, CommandId::ToolEraser, QKeySequence(Qt::Key_E));
    item(tools, CommandId::ToolAttributeEdit, QKeySequence(Qt::Key_A));
    tools->addSeparator();
    item(tools, CommandId::UnlinkSlideStart);
    tools->addSeparator();
    item(tools, CommandId::Proofread, QKeySequence(Qt::Key_F4));
    item(tools, CommandId::CountCombos);
    item(tools, CommandId::AnalyzeBpm);
    tools->addSeparator();
    item(tools, CommandId::CreateCourse);
    item(tools, CommandId::Settings);
    tools->addSeparator();
    // Filled now and again on each opening, so the mark follows the language in use.
    languageMenu_ = popup(tools, 7);
    connect(languageMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillLanguageMenu);
    FillLanguageMenu();

    QMenu* simulator = popup(nullptr, 13);
    item(simulator, CommandId::StartSync);
    item(simulator, CommandId::SimulatorFolder);

    extensionsMenu_ = popup(nullptr, 14);
    // The separator marks where plug-in items go: FillPluginMenu inserts them above it, leaving
    // the manage command below.
    extensionsSeparator_ = extensionsMenu_->addSeparator();
    item(extensionsMenu_, CommandId::ManagePlugins);
    connect(extensionsMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillPluginMenu);
    FillPluginMenu();

    QMenu* window = popup(nullptr, 9);
    item(window, CommandId::NewWindow);

    QMenu* help = popup(nullptr, 5);
    item(help, CommandId::Help);
    item(help, CommandId::AppAbout);
}

// Lists each tool bar in the layout's display order, then each pane, through their own toggle
// actions. These belong to the bars and panes, so the menu's clear leaves them alone, while the
// customise item is owned by the menu and made afresh each time.
void CMainFrame::FillBarsMenu(QMenu* menu) {
    menu->clear();
    for (int32_t id : layout_.DisplayOrder()) {
        if (QToolBar* toolbar = Toolbar(id)) {
            menu->addAction(toolbar->toggleViewAction());
        }
    }
    menu->addSeparator();
    for (const auto& [id, pane] : panes_) {
        menu->addAction(pane->toggleViewAction());
    }
    menu->addSeparator();
    // The customise command under the customise button's text.
    QAction* customize = menu->addAction(Text(StringId::CustomizeCaption));
    customize->setData(CommandId::Customize);
    connect(customize, &QAction::triggered, this, [this] { app_.OnCommand(CommandId::Customize); });
}

// QMainWindow's own context menu for bars and docks uses this override; each call makes a new menu
// that the caller must free.
QMenu* CMainFrame::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("barsMenu"));
    FillBarsMenu(menu);
    return menu;
}

void CMainFrame::ShowBarsMenu(const QPoint& globalPos) {
    QMenu* menu = createPopupMenu();
    // Frees itself once closed, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void CMainFrame::FillLanguageMenu() {
    // Rebuilt every time it opens, with the mark on the language chosen now.
    languageMenu_->clear();
    // The exclusive group keeps one mark at a time; ids run on from LanguageFirst in table order,
    // as OnFrameCommand expects.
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

void CMainFrame::FillPluginMenu() {
    if (extensionsMenu_ == nullptr) {
        return;
    }
    // The items leave the menu, but their actions stay, one for each command id, and come back with their
    // plug-in: the item whose command runs now (a plug-in waiting in a nested loop, where the menu can be
    // opened and filled again) is never taken away under it. There are at most as many as command ids.
    for (QAction* action : pluginActions_) {
        extensionsMenu_->removeAction(action);
    }
    pluginActions_.clear();
    std::vector<PluginManager::MenuItem> items = app_.Plugins().MenuItems();
    if (items.empty()) {
        // "(None)": its command belongs to no plug-in, so it stays disabled.
        items.push_back(
            {CommandId::PluginFirst, app_.GetResString(tov::kMenuTextBase + CommandId::PluginFirst)});
    }
    // Each command id's action is made once and kept in actions_, while its text and enabled state
    // are refreshed on every fill. Inserting each one just above the separator keeps the items in
    // MenuItems order.
    for (const PluginManager::MenuItem& entry : items) {
        const int32_t id = entry.commandId;
        QAction* action = Action(id);
        if (action == nullptr) {
            action = new QAction(this);
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { app_.OnCommand(id); });
            actions_[id] = action;
        }
        action->setText(ToQString(entry.text));
        action->setEnabled(app_.QueryCommandState(id).enabled);
        extensionsMenu_->insertAction(extensionsSeparator_, action);
        pluginActions_.push_back(action);
    }
}

// Does nothing before the menu exists. Each file gets an id counting up from FileMruFirst, so the
// third file runs FileMruFirst + 2; old ids leave actions_, so that Action and UpdateCommandUI
// stop finding them.
void CMainFrame::RebuildRecentFileMenu() {
    if (recentMenu_ == nullptr) {
        return;
    }
    // The old entries belong to the frame, so the menu's clear does not free them; the one whose command
    // is running (it opened a file, which rebuilds this menu) must outlive its own signal.
    for (QAction* action : recentActions_) {
        actions_.erase(action->data().toInt());
        action->deleteLater();
    }
    recentActions_.clear();
    recentMenu_->clear();
    const RecentFileList& list = app_.RecentFiles();
    if (list.Files().empty()) {
        // With no files a single disabled item shows the text of the first recent-file id; the
        // menu owns it, so the next clear removes it.
        QAction* none = recentMenu_->addAction(MenuText(app_, CommandId::FileMruFirst));
        none->setEnabled(false);
        return;
    }
    for (size_t i = 0; i < list.Files().size(); ++i) {
        const int32_t id = CommandId::FileMruFirst + static_cast<int32_t>(i);
        auto* action = new QAction(ToQString(list.MenuCaption(i)), this);
        action->setData(id);
        action->setToolTip(ToQString(PathLineText(list.Files()[i]))); // the whole path, on one line
        connect(action, &QAction::triggered, this, [this, id] { app_.OnCommand(id); });
        recentMenu_->addAction(action);
        recentActions_.push_back(action);
        actions_[id] = action;
    }
}
