#pragma once

#include "resource/CommandIds.h"

#include <QMainWindow>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CTovalundApp;
class CTovalundDoc;
class CTovalundView;
class ChartViewWidget;
class CustomWindowFrame;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class QToolBar;

namespace tov {
class ISettingsStore;
}

// The main window: menu bar, the four tool bars with the snap and timeline boxes and the playback-rate
// slider, the status bar, the splitter that holds the chart view, and the four docking panes (findings,
// front view, waveform, visible note kinds). It hands playback notifications to the views and carries
// the frame's own commands.
class CMainFrame : public QMainWindow {
public:
    CMainFrame(CTovalundApp& app, CTovalundDoc& document);
    ~CMainFrame() override;

    // Makes the menus, tool bars, status bar, panes and the view. False when any of them fails.
    bool Create();
    // The handle that queued records address this window with (never 0).
    uint64_t Handle() const { return handle_; }

    CTovalundView* ActiveView() const;
    ChartViewWidget* ActiveViewWidget() const { return viewWidget_; }
    std::vector<CTovalundView*> Views() const;

    // Hands a playback notification to every view of the document it names.
    void FanOutPlaybackNotify(uint64_t code, uint64_t document);
    // Rebuilds the title from the document: "<title> - Tovalund 1.8.0", " * - " when modified.
    void OnUpdateFrameTitle();
    void SetPaneText(int32_t paneId, const QString& text);
    QString PaneText(int32_t paneId) const;
    // Makes a tool-bar combo box select the item whose data equals `itemData` (none when no item has it).
    void SelectComboBoxItem(int32_t commandId, int32_t itemData);
    // Refreshes every menu item and button from the command states (the idle work).
    void UpdateCommandUI();
    void RebuildRecentFileMenu();
    void ApplyToolbarLock();
    // The window placement, tool bars and panes, kept in the profile.
    void SaveWorkspace(tov::ISettingsStore& store) const;
    void LoadWorkspace(const tov::ISettingsStore& store, bool restoreLayout);

    // The frame's own commands; false for commands of others.
    bool OnFrameCommand(int32_t id);
    bool OnUpdateFrameCommand(int32_t id, CommandState& state) const;

    // The parts, for those who drive the frame.
    QAction* Action(int32_t commandId) const;
    QComboBox* SnapCombo() const { return snapCombo_; }
    QComboBox* TimelineCombo() const { return timelineCombo_; }
    QSlider* RateSlider() const { return rateSlider_; }
    QDockWidget* Pane(int32_t paneId) const;
    QToolBar* Toolbar(int32_t toolbarId) const;
    QMenu* LanguageMenu() const { return languageMenu_; }
    // The program's own caption above the menu bar.
    CustomWindowFrame* CustomFrame() const { return customFrame_; }

    // The title's program name and version.
    static constexpr char16_t kTitle[] = u"Tovalund 1.8.0";

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString Text(uint32_t id) const;
    QAction* MakeAction(int32_t id, bool checkable = false);
    void CreateMenus();
    bool CreateToolbars();
    void CreateStatusBar();
    bool CreatePanes();
    void FillLanguageMenu();
    void OnSnapChanged(int index);
    void OnTimelineChanged(int index);

    CTovalundApp& app_;
    CTovalundDoc& document_;
    uint64_t handle_;
    std::map<int32_t, QAction*> actions_;
    std::map<int32_t, QToolBar*> toolbars_;
    std::map<int32_t, QDockWidget*> panes_;
    std::map<int32_t, QLabel*> statusPanes_;
    QSplitter* splitter_ = nullptr;
    ChartViewWidget* viewWidget_ = nullptr;
    QComboBox* snapCombo_ = nullptr;
    QComboBox* timelineCombo_ = nullptr;
    QSlider* rateSlider_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    std::vector<QAction*> recentActions_;
    bool updatingCombos_ = false;
    CustomWindowFrame* customFrame_ = nullptr;
};
