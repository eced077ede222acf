/*
 * Lets the user pick or type the level text of a random-level track. The constructor builds an
 * editable combo box, and OnInitDialog fills it with the fixed level list and shows the caller's
 * current text. OnOK writes the text back only when IsValidCourseLevel accepts it. Otherwise it
 * shows an error, when an application shell exists, and keeps the dialog open without touching the
 * caller's string.
 */
#include "app/courses/CDialogCourseTrackSelectRandomLevel.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/courses/CourseModel.h"
#include "app/dialogs/DialogButtonRow.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The choices offered in the list, in rising order; a typed level need not be one of them.
constexpr const char16_t* kLevels[] = {u"1",  u"2",   u"3",  u"4",   u"5",  u"6",   u"7",  u"7+",
                                       u"8",  u"8+",  u"9",  u"9+",  u"10", u"10+", u"11", u"11+",
                                       u"12", u"12+", u"13", u"13+", u"14", u"14+", u"15", u"15+"};
}

CDialogCourseTrackSelectRandomLevel::CDialogCourseTrackSelectRandomLevel(std::u16string* level,
                                                                         IAppShell* app, QWidget* parent)
    : CTovalundDialog(parent), value_(level), app_(app) {
    setWindowTitle(ToQString(UiText(StringId::DlgRandomLevelCaption)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    level_ = new QComboBox(this);
    level_->setEditable(true);
    // NoInsert keeps typed levels out of the list, so the choices stay this fixed set however
    // often the dialog is used.
    level_->setInsertPolicy(QComboBox::NoInsert);
    level_->setCompleter(nullptr); // the level is taken as typed
    form->addRow(ToQString(UiText(StringId::DlgRandomLevelLabel)), level_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->layout()->setSpacing(DialogButtonSpacing(*this));
    QPushButton* ok = buttons->addButton(ToQString(UiText(StringId::ButtonOk)), QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQString(UiText(StringId::ButtonCancel)), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons);
}

bool CDialogCourseTrackSelectRandomLevel::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    for (const char16_t* level : kLevels) {
        level_->addItem(ToQString(level));
    }
    // The level may be one that is not in the list.
    level_->setCurrentIndex(level_->findText(ToQString(*value_), Qt::MatchExactly));
    // Setting the edit text after the index keeps the stored text exactly. findText gives -1 for a
    // level not in the list, which leaves no item current.
    level_->setEditText(ToQString(*value_));
    return true;
}

void CDialogCourseTrackSelectRandomLevel::OnOK() {
    const std::u16string text = FromQString(level_->currentText());
    // For example, "13+" passes, while "+", "13++" and "" are refused.
    if (!IsValidCourseLevel(text)) {
        if (app_ != nullptr) {
            app_->DoMessageBox(app_->GetResString(StringId::LevelFormatInvalid), MessageBoxType::IconError);
        }
        return; // stays open with the text
    }
    *value_ = text;
    CTovalundDialog::OnOK();
}
