#include "app/CMainFrame.h"
#include "resource/ControlIds.h"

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
} // namespace

bool CMainFrame::OnFrameCommand(int32_t id) {
    AppState& state = GetAppState();
    if (id == CommandId::ToolPen || id == CommandId::ToolRangeSelect || id == CommandId::ToolEraser ||
        id == CommandId::ToolAttributeEdit) {
        state.Tool = id;
        return true;
    }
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
        for (int32_t pane : {StatusPaneId::Combo, StatusPaneId::Bpm, StatusPaneId::MeasureBeat}) {
            std::u16string text;
            if (view->StatusPaneText(pane, text)) {
                SetPaneText(pane, ToQString(text));
            }
        }
    }
}
