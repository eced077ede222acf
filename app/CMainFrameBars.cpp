// The frame's tool bars with their controls, the status bar and the docking panes.

#include "app/CMainFrame.h"

#include "app/AppProfile.h"
#include "app/CPaneFrontView.h"
#include "app/CPaneNoteFilter.h"
#include "app/CPaneWaveform.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
#include "app/QtText.h"
#include "app/ToolbarControls.h"
#include "app/ToolbarIcons.h"
#include "app/proofread/CPaneProofread.h"
#include "base/NumberText.h"
#include "resource/ControlIds.h"
#include "resource/StringIds.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <climits>

namespace {
// The playback-rate slider as the frame makes it.
SliderButtonSettings RateSliderSettings(int32_t position) {
    // Positions are whole numbers within the playback-rate range, while the format prints a rate
    // with two decimals. The scale of 0.01 relates the two, so a position of 150 stands for x1.50,
    // and a tick every 25 positions marks every quarter of a unit of rate.
    SliderButtonSettings s;
    s.width = 100;
    s.style = 0x101; // automatic ticks, tooltips
    s.rangeMin = SettingsRange::kPlaybackRateMin;
    s.rangeMax = SettingsRange::kPlaybackRateMax;
    // The slider starts at the position the caller passes; CreateToolbarControls passes the stored
    // playback rate.
    s.pos = position;
    s.ticFreq = 25;
    s.pageSize = 10;
    s.lineSize = 1;
    s.format = u"Playback Rate: x%.2f";
    s.scale = 0.01f;
    return s;
}
} // namespace

// Makes the three tool-bar controls once, as actions that any tool bar can hold. RebuildToolbar
// finds them by pointer among the layout's commands, so this has to run before any tool bar is
// filled.
void CMainFrame::CreateToolbarControls() {
    // The snap box: one item per tick count, labelled with the note length, then the custom item.
    snapAction_ = new ToolbarComboAction(CommandId::SnapCombo, 60, this);
    snapAction_->setToolTip(Text(CommandId::SnapCombo));
    // Each label shows 1920 divided by the choice's tick count in integer arithmetic: a choice of
    // 480 ticks is labelled 4 and one of 240 is labelled 8. The item's data is the tick count
    // itself.
    for (int32_t ticks : kSnapChoices) {
        snapAction_->AddItem(
            ToQString(app_.FormatResString(StringId::SnapFormat, {FormatIntW(1920 / ticks)})), ticks);
    }
    // Data 0 marks the custom item. OnSnapChosen reads 0 as a request for a length from the
    // dialog, and SelectComboBoxItem falls back to it for a snap that no item holds.
    snapAction_->AddItem(Text(StringId::CustomSnap), 0);
    // The custom item asks for a length in a dialog; without one it cannot be chosen.
    snapAction_->SetItemEnabled(0, document_.Services().valueDialogs != nullptr);
    // Each activation passes the chosen item's data, not its index.
    snapAction_->onActivated = [this](int data) { OnSnapChosen(data); };

    timelineAction_ = new ToolbarComboAction(CommandId::TimelineCombo, 60, this);
    timelineAction_->setToolTip(Text(CommandId::TimelineCombo));
    // Sixteen timeline items whose data is the timeline index 0 to 15, which OnTimelineChosen
    // stores as is.
    for (int i = 0; i < 16; ++i) {
        timelineAction_->AddItem(QStringLiteral("TIL %1").arg(i), i);
    }
    timelineAction_->onActivated = [this](int data) { OnTimelineChosen(data); };

    rateAction_ = new ToolbarSliderAction(CommandId::PlaybackRateSlider,
                                          RateSliderSettings(GetAppState().PlaybackRate), this);
    rateAction_->setToolTip(Text(CommandId::PlaybackRateSlider));
    rateAction_->SetDisplayName(Text(CommandId::PlaybackRateSlider));
    rateAction_->SetDialogButtonTexts(Text(StringId::Confirm), Text(StringId::ButtonCancel));
    // The position is clamped into the settings range before it is stored, so the app state never
    // holds a rate outside it, whatever the slider reports.
    rateAction_->onChanged = [](int32_t position) {
        GetAppState().PlaybackRate =
            std::clamp(position, SettingsRange::kPlaybackRateMin, SettingsRange::kPlaybackRateMax);
    };

    // Registered like any command so that Action finds them and UpdateCommandUI refreshes them;
    // OnUpdateFrameCommand reports all three as enabled and unchecked.
    actions_[CommandId::SnapCombo] = snapAction_;
    actions_[CommandId::TimelineCombo] = timelineAction_;
    actions_[CommandId::PlaybackRateSlider] = rateAction_;
}

// Creates a tool bar and files it in toolbars_ under its id, replacing any pointer that id held.
// The object name, distinct per id, is what QMainWindow's saved state uses to find the bar again.
// The event filter lets the frame see the bar's drag, drop and press events.
QToolBar* CMainFrame::MakeToolbar(int32_t id, const QString& caption) {
    auto* bar = new QToolBar(caption, this);
    bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
    bar->setIconSize(QSize(16, 16));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->installEventFilter(this);
    toolbars_[id] = bar;
    return bar;
}

// Order matters here. The controls must exist before RebuildAllToolbars places them, and the combo
// boxes can only be set once they sit on a bar. Standard and edit share the first row, notes and
// playback the second, and RebuildAllToolbars adds any other bar of the default layout at the top.
// Always returns true.
bool CMainFrame::CreateToolbars() {
    CreateToolbarControls();
    layout_ = ToolbarLayout::Default();
    QToolBar* standard = MakeToolbar(ToolbarId::Standard, Text(StringId::StandardBarCaption));
    QToolBar* edit = MakeToolbar(ToolbarId::Edit, Text(StringId::EditBarCaption));
    QToolBar* notes = MakeToolbar(ToolbarId::Notes, Text(StringId::NotesBarCaption));
    QToolBar* playback = MakeToolbar(ToolbarId::Playback, Text(StringId::PlaybackBarCaption));
    addToolBar(Qt::TopToolBarArea, standard);
    addToolBar(Qt::TopToolBarArea, edit);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, notes);
    addToolBar(Qt::TopToolBarArea, playback);
    RebuildAllToolbars();

    SelectComboBoxItem(CommandId::SnapCombo, GetAppState().SnapTick);
    SelectComboBoxItem(CommandId::TimelineCombo, GetAppState().TimelineIndex);
    return true;
}

// Empties the bar and refills it from the layout's command list; an id missing from either
// toolbars_ or the layout is left alone. The three controls go in as the same action objects, and
// MakeAction hands back the action an id already has, so a command shows one action in menus and
// on every bar.
void CMainFrame::RebuildToolbar(int32_t id) {
    QToolBar* bar = Toolbar(id);
    const auto it = layout_.bars.find(id);
    if (bar == nullptr || it == layout_.bars.end()) {
        return;
    }
    bar->clear();
    for (int32_t command : it->second.commands) {
        // Id 0 in a layout stands for a separator.
        if (command == 0) {
            bar->addSeparator();
        } else if (QAction* control = Action(command);
                   control != nullptr &&
                   (control == snapAction_ || control == timelineAction_ || control == rateAction_)) {
            bar->addAction(control);
        } else {
            bar->addAction(MakeAction(command));
        }
    }
    // SetCustomizing reaches only the child widgets that exist when it runs, so the buttons just
    // made must be covered again.
    if (customizing_) {
        SetCustomizing(true); // the new buttons are dragged too
    }
}

// Brings the set of QToolBars in line with the layout. Bars whose id the layout lacks are removed,
// ids without a bar get a new one in the top area, user bars take their current names and every
// bar is refilled. The lock is applied last so that new bars obey it too.
void CMainFrame::RebuildAllToolbars() {
    // User tool bars that are no longer in the layout go.
    for (auto it = toolbars_.begin(); it != toolbars_.end();) {
        if (layout_.bars.count(it->first) == 0) {
            removeToolBar(it->second);
            // The map entry goes at once, but the widget is freed only when control returns to the
            // event loop.
            it->second->deleteLater();
            it = toolbars_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, bar] : layout_.bars) {
        if (Toolbar(id) == nullptr) {
            addToolBar(Qt::TopToolBarArea, MakeToolbar(id, ToQString(bar.name)));
        } else if (ToolbarLayout::IsUserToolbar(id)) {
            Toolbar(id)->setWindowTitle(ToQString(bar.name));
        }
        RebuildToolbar(id);
    }
    ApplyToolbarLock();
}

// The layout decides whether the insert is valid; on failure nothing is rebuilt, otherwise only
// the changed bar.
bool CMainFrame::InsertToolbarCommand(int32_t toolbarId, size_t index, int32_t commandId) {
    if (!layout_.Insert(toolbarId, index, commandId)) {
        return false;
    }
    RebuildToolbar(toolbarId);
    return true;
}

bool CMainFrame::RemoveToolbarCommand(int32_t toolbarId, size_t index) {
    if (!layout_.Remove(toolbarId, index)) {
        return false;
    }
    RebuildToolbar(toolbarId);
    return true;
}

// On success both bars are rebuilt, or one when source and target are the same; when the layout
// refuses the move nothing is rebuilt.
bool CMainFrame::MoveToolbarCommand(int32_t fromBar, size_t fromIndex, int32_t toBar, size_t toIndex) {
    if (!layout_.Move(fromBar, fromIndex, toBar, toIndex)) {
        return false;
    }
    RebuildToolbar(fromBar);
    if (toBar != fromBar) {
        RebuildToolbar(toBar);
    }
    return true;
}

// Looks for the first id in the user range that the layout lacks and returns 0 when every one of
// them is taken. The name's number counts from that free slot: with the first two user ids taken
// the name gets 3. The id returned is the one the layout assigns.
int32_t CMainFrame::AddUserToolbar() {
    int32_t free = 0;
    for (int32_t id = ToolbarLayout::kFirstUserToolbarId;
         id < ToolbarLayout::kFirstUserToolbarId + ToolbarLayout::kMaxUserToolbars; ++id) {
        if (layout_.bars.count(id) == 0) {
            free = id;
            break;
        }
    }
    if (free == 0) {
        return 0;
    }
    const int number = free - ToolbarLayout::kFirstUserToolbarId + 1;
    const int32_t id =
        layout_.AddUserToolbar(app_.FormatResString(StringId::UserToolbarName, {FormatIntW(number)}));
    RebuildAllToolbars();
    if (QToolBar* bar = Toolbar(id)) {
        bar->show();
    }
    return id;
}

// The layout decides whether the id may go; on success RebuildAllToolbars removes the bar's
// widget.
bool CMainFrame::RemoveUserToolbar(int32_t toolbarId) {
    if (!layout_.RemoveUserToolbar(toolbarId)) {
        return false;
    }
    RebuildAllToolbars();
    return true;
}

// Only the bars of the default layout get their default commands back; user bars stay as they are.
// A default id that has no QToolBar changes in the layout only, since RebuildToolbar skips it.
void CMainFrame::ResetToolbars() {
    const ToolbarLayout defaults = ToolbarLayout::Default();
    for (const auto& [id, bar] : defaults.bars) {
        layout_.bars[id] = bar;
        RebuildToolbar(id);
    }
}

// Linear search of toolbars_; 0 when the bar is not one of the frame's.
int32_t CMainFrame::ToolbarIdOf(const QToolBar* bar) const {
    for (const auto& [id, b] : toolbars_) {
        if (b == bar) {
            return id;
        }
    }
    return 0;
}

// The message pane, id 0, takes the stretch on the left and grows with the window from a minimum
// of 200. The other three are permanent panes of fixed width with centred text, on the right in
// the order added. Each label is kept in statusPanes_ under its id.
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
    makePane(0, StringId::IdleMessage, 200, false);
    makePane(StatusPaneId::Combo, StringId::StatusCombo, 90, true);
    makePane(StatusPaneId::Bpm, StringId::StatusBpm, 90, true);
    makePane(StatusPaneId::MeasureBeat, StringId::StatusMeasureBeat, 80, true);
}

namespace {
// Where each docking pane first opens, and at what size.
struct PanePlace {
    // Pane id, also passed as the string id of the pane's title.
    int32_t id;
    Qt::DockWidgetArea area;
    // First size; PaneSize reports it, and a pane with an empty body gets a quarter of it as its
    // minimum.
    QSize size;
    // True opens the pane as its own window instead of docked in area.
    bool floating;
};

// Panes are made in this order; a second entry with the same id would replace the first in panes_.
constexpr PanePlace kPanePlaces[] = {
    {PaneId::Proofread, Qt::BottomDockWidgetArea, QSize(600, 200), false},
    {PaneId::FrontView, Qt::BottomDockWidgetArea, QSize(500, 200), false},
    {PaneId::Waveform, Qt::RightDockWidgetArea, QSize(200, 500), false},
    {PaneId::NoteFilter, Qt::RightDockWidgetArea, QSize(150, 300), true},
};
} // namespace

// Makes one hidden dock widget per entry of kPanePlaces, each closable, movable and floatable in
// any area, with a body chosen by id. The proofreading view is made after the loop because it
// needs its dock from panes_. Always returns true.
bool CMainFrame::CreatePanes() {
    for (const PanePlace& place : kPanePlaces) {
        auto* pane = new QDockWidget(Text(static_cast<uint32_t>(place.id)), this);
        pane->setObjectName(QStringLiteral("pane%1").arg(place.id));
        pane->setAllowedAreas(Qt::AllDockWidgetAreas);
        pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        QWidget* body = nullptr;
        if (place.id == PaneId::NoteFilter) {
            // Every click redraws every view of the document once.
            noteFilterPane_ = new CPaneNoteFilter(
                &GetAppState().NoteKindFilter, [this] { document_.UpdateAllViews(nullptr, 0); }, pane);
            body = noteFilterPane_;
        } else if (place.id == PaneId::FrontView) {
            body = new CPaneFrontView(app_, pane);
        } else if (place.id == PaneId::Waveform) {
            body = new CPaneWaveform(app_, pane);
        } else {
            // The other panes' contents come with their own subsystems; until then they stand empty.
            body = new QWidget(pane);
            // Proofread's 600 by 200, for instance, gives a minimum of 150 by 50.
            body->setMinimumSize(place.size / 4);
        }
        pane->setWidget(body);
        addDockWidget(place.area, pane);
        pane->setFloating(place.floating);
        // Every pane starts closed; FillBarsMenu lists each pane's toggle action, through which it
        // is opened.
        pane->hide();
        // The pane takes its first size and place when it is first shown.
        pane->installEventFilter(this);
        // Docking elsewhere, floating and docking again all end in OnPaneLayoutChanged.
        connect(pane, &QDockWidget::dockLocationChanged, this, [this] { OnPaneLayoutChanged(); });
        connect(pane, &QDockWidget::topLevelChanged, this, [this] { OnPaneLayoutChanged(); });
        panes_[place.id] = pane;
    }
    // Parented to the proofreading dock and given a lookup of resource strings through the app.
    proofreadPane_ =
        new CPaneProofread([this](uint32_t id) { return app_.GetResString(id); }, panes_[PaneId::Proofread]);
    return true;
}

// Looks the pane up in kPanePlaces; an id that is not listed gives an invalid QSize of -1 by -1.
QSize CMainFrame::PaneSize(int32_t paneId) const {
    for (const PanePlace& place : kPanePlaces) {
        if (place.id != paneId) {
            continue;
        }
        QSize size = place.size;
        if (paneId == PaneId::NoteFilter) {
            // As wide as the kinds' labels need, in the interface's font.
            if (const QDockWidget* pane = Pane(paneId)) {
                // Only ever widened: a hint of 180 turns 150 by 300 into 180 by 300, while a hint
                // of 120 keeps 150.
                size.setWidth(std::max(size.width(), pane->sizeHint().width()));
            }
        }
        return size;
    }
    return QSize();
}

// Null when no pane has that id.
QDockWidget* CMainFrame::Pane(int32_t paneId) const {
    const auto it = panes_.find(paneId);
    return it != panes_.end() ? it->second : nullptr;
}

// Null when no tool bar has that id, as after a user bar has been removed.
QToolBar* CMainFrame::Toolbar(int32_t toolbarId) const {
    const auto it = toolbars_.find(toolbarId);
    return it != toolbars_.end() ? it->second : nullptr;
}

// The first widget copy of the snap control, or null when the action does not exist yet or has no
// copies.
QComboBox* CMainFrame::SnapCombo() const {
    const auto copies = snapAction_ != nullptr ? snapAction_->Copies() : std::vector<QComboBox*>();
    return copies.empty() ? nullptr : copies.front();
}

QComboBox* CMainFrame::TimelineCombo() const {
    const auto copies = timelineAction_ != nullptr ? timelineAction_->Copies() : std::vector<QComboBox*>();
    return copies.empty() ? nullptr : copies.front();
}

QSlider* CMainFrame::RateSlider() const {
    const auto copies = rateAction_ != nullptr ? rateAction_->Copies() : std::vector<QSlider*>();
    return copies.empty() ? nullptr : copies.front();
}

// Ids other than the two combo boxes are ignored. A timeline index that no item holds gets no
// fallback, unlike the snap box.
void CMainFrame::SelectComboBoxItem(int32_t commandId, int32_t itemData) {
    if (commandId == CommandId::SnapCombo && snapAction_ != nullptr) {
        // A snap of its own: the box shows the custom item.
        snapAction_->SelectData(itemData, 0);
    } else if (commandId == CommandId::TimelineCombo && timelineAction_ != nullptr) {
        timelineAction_->SelectData(itemData);
    }
}

// Data other than 0 is a preset tick count and is stored as it is. Data 0 asks the dialog service
// for a fraction of 1920 ticks: 1/8 gives 240, 3/7 gives 822 after truncation, and 1/4000 gives 0,
// which is refused with a beep. A cancelled dialog leaves the snap as it was.
void CMainFrame::OnSnapChosen(int data) {
    AppState& state = GetAppState();
    if (data != 0) {
        state.SnapTick = data;
    } else if (IValueDialogs* dialogs = document_.Services().valueDialogs) {
        if (const auto fraction = dialogs->AskCustomSnap()) {
            // A length of no ticks (or beyond the tick range) would be a divisor of nothing: refused.
            const int64_t ticks =
                fraction->denominator > 0 ? int64_t{fraction->numerator} * 1920 / fraction->denominator : 0;
            if (ticks >= 1 && ticks <= INT32_MAX) {
                state.SnapTick = static_cast<int32_t>(ticks);
            } else {
                QApplication::beep();
            }
        }
    }
    // In every case the box shows the item of the snap (the custom item for a length of its own).
    SelectComboBoxItem(CommandId::SnapCombo, state.SnapTick);
}

// Stores the index and redraws every view of the document.
void CMainFrame::OnTimelineChosen(int data) {
    GetAppState().TimelineIndex = data;
    document_.UpdateAllViews(nullptr, 0);
}

// Reads the lock flag and applies it to every tool bar: a locked bar can be neither moved nor
// floated.
void CMainFrame::ApplyToolbarLock() {
    const bool locked = GetAppState().LockToolbars;
    for (const auto& [id, bar] : toolbars_) {
        bar->setMovable(!locked);
        bar->setFloatable(!locked);
    }
}
