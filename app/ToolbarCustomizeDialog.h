#pragma once

#include "app/CTovalundDialog.h"

#include <cstdint>

class CMainFrame;
class CTovalundApp;
class QListWidget;
class QPushButton;

// The MIME type under which a command travels while it is dragged onto or off a tool bar: the command
// id, and for a button taken from a tool bar also the bar's id and the button's index ("id bar index").
inline constexpr char kToolbarCommandMime[] = "application/x-tovalund-toolbar-command";

// The tool-bar customisation dialog: every command that can stand on a tool bar, to be dragged onto any
// tool bar; while it is open, the buttons of the tool bars are dragged instead of pressed (off the tool
// bars to remove them). New user tool bars are made here and removed again; "reset" gives the four
// tool bars their first buttons back. The arrangement is kept in the profile with the window layout.
// Modeless, with the program's caption; it deletes itself when closed.
class ToolbarCustomizeDialog : public CTovalundDialog {
public:
    ToolbarCustomizeDialog(CTovalundApp& app, CMainFrame& frame);
    ~ToolbarCustomizeDialog() override;

    QListWidget* Commands() const { return commands_; }
    QListWidget* Toolbars() const { return toolbars_; }
    // Fills the list of tool bars again (after one was added or removed).
    void RefreshToolbars();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnNewToolbar();
    void OnDeleteToolbar();

    CMainFrame& frame_;
    QListWidget* commands_ = nullptr;
    QListWidget* toolbars_ = nullptr;
    QPushButton* delete_ = nullptr;
};
