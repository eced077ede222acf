#pragma once

#include "editor/EditorServices.h"
#include "editor/ProofreadPaneModel.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CTovalundView;
class QDockWidget;
class QTreeView;
class ProofreadPaneTableModel;

// The findings pane: the body of the main frame's findings dock. It lists the findings of one document
// (the last proofreading run, the notes that refused an export, the notices of a load's fix-ups) with
// position, kind, lane, width and message, one row per finding; a double click on a row selects that
// note with its long-note family in the chart view and moves the edit cursor to it.
//
// The rows are a snapshot rebuilt by `UpdateList`; edits of the chart do not refresh them. A row whose
// note has left the chart since (deleted, or the chart replaced) leads nowhere.
class CPaneProofread : public QWidget, public IProofreadPane {
public:
    // `dock`: the frame's dock that shows and hides the pane; the pane becomes its widget.
    CPaneProofread(ProofreadTextLookup texts, QDockWidget* dock);
    ~CPaneProofread() override;

    // IProofreadPane
    CTovalundDoc* GetBoundDocument() const override { return model_.BoundDocument(); }
    void BindDocument(CTovalundDoc* doc) override { model_.Bind(doc); }
    void UpdateList() override;
    // Docks have no auto-hide state here.
    bool IsAutoHideMode() const override { return false; }
    void Hide() override;
    void ShowAndFocus() override;

    // The double click on a row: selects the row's note in the bound document's focused view (else its
    // first view), gives that view the focus and moves its edit cursor to the note. Returns 1 (the
    // notification's answer) whether or not a note was found.
    int32_t JumpToFinding(int64_t row);

    // The parts, for those who drive the pane.
    QTreeView* List() const { return list_; }
    const ProofreadPaneModel& Model() const { return model_; }
    // The text of a cell as the list shows it.
    QString CellText(int row, int column) const;

private:
    CTovalundView* TargetView() const;
    // Makes a column as wide as its heading and the widest of the texts it shows.
    void FitColumn(int column, const std::vector<std::u16string>& texts);

    ProofreadTextLookup texts_;
    ProofreadPaneModel model_;
    QDockWidget* dock_ = nullptr;
    QTreeView* list_ = nullptr;
    ProofreadPaneTableModel* table_ = nullptr;
};
