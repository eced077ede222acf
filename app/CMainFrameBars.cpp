#include "app/CMainFrame.h"
#include "resource/ControlIds.h"

#include "app/AppProfile.h"
#include "app/CPaneFrontView.h"
#include "app/CTovalundApp.h"
#include "app/ChartViewWidget.h"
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
constexpr int32_t kStandardButtons[] = {CommandId::FileNew,
                                        CommandId::FileOpen,
                                        CommandId::FileSave,
                                        0,
                                        CommandId::Export,
                                        CommandId::ChartProperties,
                                        CommandId::Proofread,
                                        0,
                                        CommandId::EditUndo,
                                        CommandId::EditRedo,
                                        0,
                                        CommandId::EditCut,
                                        CommandId::EditCopy,
                                        CommandId::EditPaste,
                                        0,
                                        CommandId::PlayFromCursor,
                                        0,
                                        CommandId::Help};
constexpr int32_t kEditButtons[] = {CommandId::ToolPen,
                                    CommandId::ToolRangeSelect,
                                    CommandId::ToolEraser,
                                    CommandId::ToolAttributeEdit,
                                    0,
                                    CommandId::ZoomIn,
                                    CommandId::ZoomOut,
                                    0,
                                    CommandId::SnapCombo,
                                    CommandId::TimelineCombo};

// "Playback Rate: x1.00" for a slider position.
QString RateText(int position) {
    const int hundredths = position;
    return QStringLiteral("Playback Rate: x%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

bool CMainFrame::CreateToolbars() {
    auto makeBar = [this](int32_t id, uint32_t textId) {
        auto* bar = new QToolBar(Text(textId), this);
        bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
        bar->setIconSize(QSize(16, 16));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        toolbars_[id] = bar;
        return bar;
    };

    QToolBar* standard = makeBar(ToolbarId::Standard, StringId::StandardBarCaption);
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
    for (int32_t ticks : kSnapChoices) {
        snapCombo_->addItem(ToQString(app_.FormatResString(StringId::SnapFormat, {FormatIntW(1920 / ticks)})),
                            ticks);
    }
    snapCombo_->addItem(Text(StringId::CustomSnap), 0);
    snapCombo_->setMinimumContentsLength(5);
    connect(snapCombo_, &QComboBox::activated, this, &CMainFrame::OnSnapChanged);

    timelineCombo_ = new QComboBox(this);
    timelineCombo_->setObjectName(QStringLiteral("timelineCombo"));
    timelineCombo_->setToolTip(Text(CommandId::TimelineCombo));
    for (int i = 0; i < 16; ++i) {
        timelineCombo_->addItem(QStringLiteral("TIL %1").arg(i), i);
    }
    connect(timelineCombo_, &QComboBox::activated, this, &CMainFrame::OnTimelineChanged);

    QToolBar* edit = makeBar(ToolbarId::Edit, StringId::EditBarCaption);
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

    QToolBar* notes = makeBar(ToolbarId::Notes, StringId::NotesBarCaption);
    for (size_t i = 0; i < std::size(kNoteTypeCommands); ++i) {
        // Separators after FLICK, HOLD, the AIR directions, AIR-SLIDE and AIR-CRUSH.
        if (i == 3 || i == 6 || i == 12 || i == 15 || i == 17) {
            notes->addSeparator();
        }
        notes->addAction(MakeAction(kNoteTypeCommands[i], true));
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
    QToolBar* playback = makeBar(ToolbarId::Playback, StringId::PlaybackBarCaption);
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
    makePane(0, StringId::IdleMessage, 200, false);
    makePane(StatusPaneId::Combo, StringId::StatusCombo, 90, true);
    makePane(StatusPaneId::Bpm, StringId::StatusBpm, 90, true);
    makePane(StatusPaneId::MeasureBeat, StringId::StatusMeasureBeat, 80, true);
}

bool CMainFrame::CreatePanes() {
    struct PaneLayout {
        int32_t id;
        Qt::DockWidgetArea area;
        QSize size;
        bool floating;
    };
    const PaneLayout layouts[] = {
        {PaneId::Proofread, Qt::BottomDockWidgetArea, QSize(600, 200), false},
        {PaneId::FrontView, Qt::BottomDockWidgetArea, QSize(500, 200), false},
        {PaneId::Waveform, Qt::RightDockWidgetArea, QSize(200, 500), false},
        {PaneId::NoteFilter, Qt::RightDockWidgetArea, QSize(150, 300), true},
    };
    for (const PaneLayout& place : layouts) {
        auto* pane = new QDockWidget(Text(static_cast<uint32_t>(place.id)), this);
        pane->setObjectName(QStringLiteral("pane%1").arg(place.id));
        pane->setAllowedAreas(Qt::AllDockWidgetAreas);
        pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        // The panes' contents come with their own subsystems; until then they stand empty.
        QWidget* body = place.id == PaneId::FrontView ? new CPaneFrontView(app_, pane) : new QWidget(pane);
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
