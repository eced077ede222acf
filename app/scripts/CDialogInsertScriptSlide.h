#pragma once

#include "app/CTovalundDialog.h"
#include "editor/SlideElement.h"
#include "script/SlideScriptCatalogue.h"
#include "script/SlideScriptRunner.h"

#include <string>
#include <vector>

class CSlidePreviewWnd;
class CTovalundScriptControlPanelWnd;
class IAppShell;
class QComboBox;
class QLabel;
class QPushButton;

// The script-slide dialog ("スクリプト SLIDE"): the user picks a slide script, sets its variables in
// the panel and sees the slide in the preview; changes run the script again. After Insert the caller
// reads `elements`, the points of the last run (ticks from the insertion tick; empty when that run
// failed). A script that fails to load or run is reported in an error box over the dialog, and the
// preview keeps the last slide that was made.
//
// A change in the panel runs the script once the event loop comes round: the changes that arrive
// meanwhile, such as the moves of a slider's thumb that queued up while the script ran, merge into one
// run with the latest values. While a thumb is dragged a failing run shows no box; the value where the
// drag ends always runs at once, and a failure of that run shows its box: one at most for a drag.
class CDialogInsertScriptSlide : public CTovalundDialog {
public:
    // `initialKey` selects a script of the catalogue (the first when empty or unknown); `app` shows the
    // message boxes.
    CDialogInsertScriptSlide(QWidget* parent, const SlideScriptCatalogue& catalogue,
                             std::u16string initialKey, IAppShell& app,
                             const ScriptBudget& budget = ScriptBudget{});
    ~CDialogInsertScriptSlide() override;

    std::vector<SlideElement> elements;

    // Runs the current script with the panel's values and shows the slide it made.
    void RunScript();
    // Whether a change in the panel waits for its run.
    bool ChangePending() const { return changePending_; }

    const std::u16string& CurrentKey() const { return currentKey_; }
    QComboBox* ScriptList() const { return list_; }
    CTovalundScriptControlPanelWnd* Panel() const { return panel_; }
    CSlidePreviewWnd* Preview() const { return preview_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* CloseButton() const { return close_; }

protected:
    bool OnInitDialog() override;

private:
    void OnScriptSelChange(int index);
    void OnPanelChange();
    void OnDragEnd();
    void ScheduleRun();
    void RunPendingChange();
    const ScriptInfo* CurrentScript() const;

    const SlideScriptCatalogue& catalogue_;
    IAppShell& app_;
    std::u16string initialKey_;
    std::u16string currentKey_;
    std::vector<std::u16string> keys_;
    SlideScriptRunner runner_;
    QComboBox* list_ = nullptr;
    CTovalundScriptControlPanelWnd* panel_ = nullptr;
    CSlidePreviewWnd* preview_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* close_ = nullptr;
    bool running_ = false;
    bool changePending_ = false;
    bool runScheduled_ = false;
};
