/*
 * Builds the bookmark form as a grid of three labelled rows (read-only position, name, colour
 * button) above the Insert/Cancel row. OnInitDialog copies the caller's record into the controls
 * and switches the texts for edit mode. OnOK copies the name and colour back before closing. Both
 * copies are skipped unless the caller set both chart and bookmark, so without them the dialog
 * only shows empty fields.
 */
#include "app/dialogs/CDialogInsertBookmark.h"

#include "app/QtText.h"
#include "app/dialogs/CColorButton.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"
#include "chart/ChuniChart.h"
#include "editor/EditorServices.h"
#include "editor/ProofreadPaneModel.h"
#include "resource/StringIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDialogInsertBookmark::CDialogInsertBookmark(IAppShell& shell, QWidget* parent)
    : CTovalundDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("CDialogInsertBookmark"));
    setWindowTitle(ToQString(shell_.GetResString(StringId::DlgBookmarkCaption)));
    const DialogUnits du(*this);
    auto text = [this](uint32_t id) { return ToQString(shell_.GetResString(id)); };
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    layout->setHorizontalSpacing(du.X(6));
    layout->setVerticalSpacing(du.Y(4));
    position_ = new QLineEdit(this);
    position_->setObjectName(QStringLiteral("edit1082"));
    position_->setReadOnly(true);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edit1083"));
    name_->setMinimumWidth(du.X(170));
    colour_ = new CColorButton(this);
    colour_->SetOtherColorsText(text(StringId::OtherColors));
    // An auto-default button becomes the default while it has focus; turning that off keeps Enter
    // from opening the colour choice when the colour button is focused.
    colour_->setAutoDefault(false);
    colour_->setMinimumWidth(du.X(60));
    const struct {
        uint32_t label;
        QWidget* control;
    } rows[] = {{StringId::DlgBookmarkPosition, position_},
                {StringId::DlgBookmarkName, name_},
                {StringId::DlgBookmarkColour, colour_}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(text(r.label), this);
        // The buddy lets the label's mnemonic move focus to its control.
        label->setBuddy(r.control);
        layout->addWidget(label, row, 0);
        // Only the colour button is left-aligned, so it keeps its own width instead of stretching
        // across the column like the two edits.
        layout->addWidget(r.control, row, 1, r.control == colour_ ? Qt::AlignLeft : Qt::Alignment());
        ++row;
    }
    const DialogButtonRow buttons =
        MakeDialogButtonRow(*this, du, text(StringId::DlgInsertButton), text(StringId::CancelAnswer));
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    // The button row goes below the last field row and spans both the label and control columns.
    layout->addLayout(buttons.row, row, 0, 1, 2);
    setMinimumWidth(du.X(235));
}

bool CDialogInsertBookmark::OnInitDialog() {
    // The record is read here, not in the constructor, because the caller sets chart, bookmark and
    // editMode after constructing the dialog.
    CTovalundDialog::OnInitDialog();
    if (bookmark != nullptr && chart != nullptr) {
        position_->setText(ToQString(MeasurePositionText(*chart, bookmark->tick)));
        name_->setText(ToQString(bookmark->caption));
        // Only the first three colour bytes are shown; the record's fourth byte is not read.
        colour_->SetColor(QColor(bookmark->colour[0], bookmark->colour[1], bookmark->colour[2]));
    }
    if (editMode) {
        setWindowTitle(ToQString(shell_.GetResString(StringId::EditBookmarkTitle)));
        ok_->setText(ToQString(shell_.GetResString(StringId::Confirm)));
    }
    // Focusing and selecting the whole name lets typing replace it at once.
    name_->setFocus();
    name_->selectAll();
    return true;
}

void CDialogInsertBookmark::OnOK() {
    if (bookmark != nullptr && chart != nullptr) {
        bookmark->caption = FromQString(name_->text());
        const QColor colour = colour_->Color();
        // The button's alpha is dropped: the stored fourth byte is always written as 255.
        bookmark->colour = {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                            static_cast<uint8_t>(colour.blue()), 255};
    }
    CTovalundDialog::OnOK();
}
