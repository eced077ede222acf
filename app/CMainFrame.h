#pragma once

#include "app/ToolbarLayout.h"
#include "app/WorkspacePlacement.h"
#include "resource/CommandIds.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CDialogRivelkaSync;
class CPaneProofread;
class CPaneNoteFilter;
class CTovalundApp;
class CTovalundDoc;
class CTovalundView;
class ChartViewWidget;
class CustomWindowFrame;
class ToolbarComboAction;
class ToolbarCustomizeDialog;
class ToolbarSliderAction;
class WindowSystemWatch;
class QAction;
class QComboBox;
class QDialog;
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
    // The view that had the focus last (the left one until the right one got it).
    ChartViewWidget* ActiveViewWidget() const;
    std::vector<CTovalundView*> Views() const;
    // The two columns of the split view; the right one is null while the view is not split.
    ChartViewWidget* LeftViewWidget() const { return viewWidget_; }
    ChartViewWidget* RightViewWidget() const { return splitWidget_; }
    bool IsSplit() const { return splitWidget_ != nullptr; }
    // The simulator link's dialog: the object is made (its window not shown) on first use, serving the
    // document and the active view until a view's initial update names itself.
    CDialogRivelkaSync* GetSyncDialog();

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
    // Puts the extensions menu's plug-in items above its separator (also done each time it opens): one
    // per switched-on, loaded plug-in, or "(None)" when there is none.
    void FillPluginMenu();
    void ApplyToolbarLock();
    // The window placement, tool bars and panes, kept in the profile.
    void SaveWorkspace(tov::ISettingsStore& store) const;
    void LoadWorkspace(const tov::ISettingsStore& store, bool restoreLayout);
    // Once the window is shown: the panes that came back docked take the sizes they had, the floating
    // ones their places, above the window.
    void SettleRestoredPanes();
    // Right before the window is first shown: a place the program gave it is kept while the window system
    // takes the window on (see `WindowSystemWatch`).
    void KeepWindowPlace();

    // The frame's own commands; false for commands of others.
    bool OnFrameCommand(int32_t id);
    bool OnUpdateFrameCommand(int32_t id, CommandState& state) const;

    // The parts, for those who drive the frame.
    QAction* Action(int32_t commandId) const;
    // The first copy of each tool-bar control (null when no tool bar holds one).
    QComboBox* SnapCombo() const;
    QComboBox* TimelineCombo() const;
    QSlider* RateSlider() const;
    ToolbarComboAction* SnapAction() const { return snapAction_; }
    ToolbarComboAction* TimelineAction() const { return timelineAction_; }
    ToolbarSliderAction* RateAction() const { return rateAction_; }
    QDockWidget* Pane(int32_t paneId) const;
    // The size a pane opens at: docked, across its side of the window (along it as far as the side
    // allows); floating, its window's size.
    QSize PaneSize(int32_t paneId) const;
    // The body of the findings dock.
    CPaneProofread* ProofreadPane() const { return proofreadPane_; }
    QToolBar* Toolbar(int32_t toolbarId) const;
    QMenu* LanguageMenu() const { return languageMenu_; }
    QMenu* ExtensionsMenu() const { return extensionsMenu_; }
    // The program's own caption above the menu bar.
    CustomWindowFrame* CustomFrame() const { return customFrame_; }
    CPaneNoteFilter* NoteFilterPane() const { return noteFilterPane_; }
    QMenu* MenuOf(int32_t popupNumber) const;

    // ---- Tool-bar arrangement ----
    const ToolbarLayout& Layout() const { return layout_; }
    // Changes the buttons of the tool bars (as the customisation dialog does); false when refused.
    bool InsertToolbarCommand(int32_t toolbarId, size_t index, int32_t commandId);
    bool RemoveToolbarCommand(int32_t toolbarId, size_t index);
    bool MoveToolbarCommand(int32_t fromBar, size_t fromIndex, int32_t toBar, size_t toIndex);
    // A new user tool bar, docked at the top; its id, or 0 when there are 20 already.
    int32_t AddUserToolbar();
    bool RemoveUserToolbar(int32_t toolbarId);
    // Puts the fixed tool bars back to their first buttons.
    void ResetToolbars();
    // While the customisation dialog is open, buttons are dragged instead of pressed.
    bool Customizing() const { return customizing_; }
    void SetCustomizing(bool on);
    ToolbarCustomizeDialog* CustomizeDialog() const;
    // The index a drop at a point of a tool bar inserts before.
    size_t DropIndex(int32_t toolbarId, const QPoint& point) const;

    // The title's program name and version.
    static constexpr char16_t kTitle[] = u"Tovalund 1.8.0";

    // Splits the chart view into two columns, or joins them again (nothing while playing).
    void OnSplitView();
    // A chart view window is going: the frame stops naming it, and the sync dialog that serves its view
    // serves the active one of those that stay.
    void OnViewWidgetClosing(ChartViewWidget* widget);
    // A chart view window has gone: the waveform and front-view panes bind to the active view that
    // stays.
    void OnViewWidgetClosed();

    // The menu of the tool-bar area and the pane captions: the tool bars and panes to show or hide, and
    // the customise command. The caller owns it.
    QMenu* createPopupMenu() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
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
    // The first time a pane is shown it docks at its size, or floats at the chart view's right; a pane
    // shown again after it was closed comes back at the size and place it had.
    void OnPaneShown(QDockWidget* pane);
    void OnPaneHidden(QDockWidget* pane);
    int32_t PaneIdOf(const QDockWidget* pane) const;
    // Keeps where a shown pane stands: its size across its side when docked, its window when floating.
    void NotePanePlace(QDockWidget* pane, WorkspacePlacement::Pane& kept) const;
    void ResizeDockedPane(QDockWidget* pane, int across);
    // The program's place for a floating pane: at `wanted`, on the screen and clear of the window's
    // caption and menu bar and of the other panes' captions, above the window. Remembered as the
    // program's until the user moves or sizes the pane.
    void PlaceFloatingPane(QDockWidget* pane, QRect wanted);
    // Where a floating pane is first wanted: at the chart view's right edge, below the menu bar and tool
    // bars, beside any pane docked at the right.
    QRect FirstFloatingPlace(QSize size);
    // A floating pane back where it was left, exactly, when the screens show all of that place; the
    // program places it otherwise.
    void RestoreFloatingPane(QDockWidget* pane, const WorkspacePlacement::Pane& kept);
    // The pane floats where the program last placed it.
    bool AtProgramsPlace(int32_t id, const QDockWidget* pane) const;
    // Where a floating pane stands: the place being kept while the window system takes the pane on.
    QRect FloatingPlace(const QDockWidget* pane) const;
    // Puts a floating pane at a place, above the window, and keeps it there while the window system
    // takes it on.
    void KeepFloatingPlace(QDockWidget* pane, const QRect& place);
    // After a pane docked, floated or was shown: every floating pane still at the program's place is
    // placed again, so that it covers none that came later.
    void OnPaneLayoutChanged();
    void ReplaceProgramPlacedPanes();
    // The window and the panes watched from the window system's side (see `WindowSystemWatch`).
    void WatchWindowSystem();
    // The window is shown, not minimised, and on the screen.
    bool OnScreen() const;
    // With no place kept: the first size where the screen's work area holds it, else fitted to it.
    void FitFirstPlace();
    // The captions a floating pane must leave uncovered, in screen coordinates: the window's caption and
    // menu bar, and the caption of every other pane shown.
    std::vector<QRect> CaptionAreas(const QDockWidget* except) const;
    void FillLanguageMenu();
    // The tool bars in their order, the panes, then the customise command.
    void FillBarsMenu(QMenu* menu);
    void ShowBarsMenu(const QPoint& globalPos);
    void OnSnapChosen(int data);
    void OnTimelineChosen(int data);
    void CreateToolbarControls();
    QToolBar* MakeToolbar(int32_t id, const QString& caption);
    void RebuildToolbar(int32_t id);
    void RebuildAllToolbars();
    void WatchViewWidget(ChartViewWidget* widget);
    void WatchToolbar(QToolBar* bar);
    bool ToolbarEvent(QToolBar* bar, QEvent* event);
    int32_t ToolbarIdOf(const QToolBar* bar) const;
    void OnCustomize();
    void OnHelp();
    bool CanOpenHelp() const;

    CTovalundApp& app_;
    CTovalundDoc& document_;
    uint64_t handle_;
    // The command-to-action table the idle work enables and checks, held so that an action that goes is
    // seen gone and leaves the table (filling a menu again takes no action of the table away).
    std::map<int32_t, QPointer<QAction>> actions_;
    std::map<int32_t, QToolBar*> toolbars_;
    std::map<int32_t, QDockWidget*> panes_;
    WorkspacePlacement placement_;           // the window's and the panes' places as last seen or kept
    std::set<int32_t> closedPanes_;          // panes the user (or the kept layout) closed, until shown again
    std::map<int32_t, QRect> programPlaces_; // floating panes' places the program chose (screen coordinates)
    std::map<int32_t, WindowSystemWatch*> paneWatches_; // one per pane, a child of it
    WindowSystemWatch* windowWatch_ = nullptr;
    std::map<int32_t, QLabel*> statusPanes_;
    std::map<int32_t, QMenu*> menus_;
    QSplitter* splitter_ = nullptr;
    ChartViewWidget* viewWidget_ = nullptr;
    ChartViewWidget* splitWidget_ = nullptr;
    ChartViewWidget* activeWidget_ = nullptr;
    ToolbarComboAction* snapAction_ = nullptr;
    ToolbarComboAction* timelineAction_ = nullptr;
    ToolbarSliderAction* rateAction_ = nullptr;
    CPaneNoteFilter* noteFilterPane_ = nullptr;
    ToolbarLayout layout_;
    bool customizing_ = false;
    QPointer<QDialog> customizeDialog_;
    QPointer<CDialogRivelkaSync> syncDialog_;
    QMenu* recentMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    std::vector<QAction*> recentActions_;
    QMenu* extensionsMenu_ = nullptr;
    QAction* extensionsSeparator_ = nullptr;
    std::vector<QAction*> pluginActions_;
    bool updatingCombos_ = false;
    CustomWindowFrame* customFrame_ = nullptr;
    CPaneProofread* proofreadPane_ = nullptr;
};
