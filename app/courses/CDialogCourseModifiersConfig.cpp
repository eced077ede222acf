/*
 * Edits a course's modifiers in a dialog. The constructor builds the check boxes, the number edits
 * and the skill combo in a grid, with OK and Cancel below. OnInitDialog copies the caller's
 * CourseModifiers into those controls, and OnOK writes every field back into it before the base
 * class's OnOK. Numbers go out through FormatCourseModifier and come back through
 * ParseCourseModifier. The pointer passed in is dereferenced in both methods, so it must stay
 * valid for as long as the dialog is open.
 */
#include "app/courses/CDialogCourseModifiersConfig.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/courses/CourseModel.h"
#include "app/dialogs/DialogButtonRow.h"
#include "resource/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(uint32_t id) {
    return ToQString(UiText(id));
}

void Show(QLineEdit* edit, double value) {
    edit->setText(ToQString(FormatCourseModifier(value)));
}

double Read(const QLineEdit* edit) {
    return ParseCourseModifier(FromQString(edit->text()));
}

} // namespace

CDialogCourseModifiersConfig::CDialogCourseModifiersConfig(CourseModifiers* modifiers, QWidget* parent)
    : CTovalundDialog(parent), modifiers_(modifiers) {
    setWindowTitle(Text(StringId::DlgModifiersCaption));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Made as a lambda so that all six number edits share one width cap, each parented to the
    // dialog.
    const auto edit = [this] {
        auto* line = new QLineEdit(this);
        line->setMaximumWidth(90);
        return line;
    };
    // A switch spans all three columns. Its numbers follow on their own rows, with the label in
    // column 1 and the edit in column 2, which leaves column 0 (at least 16 wide) as an indent.
    int row = 0;
    forceSpeed_ = new QCheckBox(Text(StringId::DlgModifiersForceSpeed), this);
    grid->addWidget(forceSpeed_, row++, 0, 1, 3);
    grid->addWidget(new QLabel(Text(StringId::DlgModifiersValue), this), row, 1);
    grid->addWidget(speed_ = edit(), row++, 2);
    fieldWall_ = new QCheckBox(Text(StringId::DlgModifiersFieldWall), this);
    grid->addWidget(fieldWall_, row++, 0, 1, 3);
    grid->addWidget(new QLabel(Text(StringId::DlgModifiersWallInit), this), row, 1);
    grid->addWidget(wallInit_ = edit(), row++, 2);
    grid->addWidget(new QLabel(Text(StringId::DlgModifiersWallRange), this), row, 1);
    // The far and near wall limits share one row, far first.
    auto* pair = new QHBoxLayout;
    pair->addWidget(wallFar_ = edit());
    pair->addWidget(wallNear_ = edit());
    grid->addLayout(pair, row++, 2);
    grid->addWidget(new QLabel(Text(StringId::DlgModifiersWallStepS), this), row, 1);
    grid->addWidget(wallStepS_ = edit(), row++, 2);
    grid->addWidget(new QLabel(Text(StringId::DlgModifiersWallStepF), this), row, 1);
    grid->addWidget(wallStepF_ = edit(), row++, 2);
    skillEnabled_ = new QCheckBox(Text(StringId::DlgModifiersSkill), this);
    skill_ = new QComboBox(this);
    // The skill switch spans only two columns, so the combo can sit on the same row in column 2.
    grid->addWidget(skillEnabled_, row, 0, 1, 2);
    grid->addWidget(skill_, row++, 2);
    hideRecords_ = new QCheckBox(Text(StringId::DlgModifiersHideRecords), this);
    grid->addWidget(hideRecords_, row++, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    buttons->layout()->setSpacing(DialogButtonSpacing(*this));
    QPushButton* ok = buttons->addButton(Text(StringId::ButtonOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text(StringId::ButtonCancel), QDialogButtonBox::RejectRole);
    // OK is the default button, so Enter accepts the dialog.
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons);
}

bool CDialogCourseModifiersConfig::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // Values are copied in here rather than in the constructor.
    const CourseModifiers& m = *modifiers_;
    forceSpeed_->setChecked(m.forceSpeed);
    Show(speed_, m.speed);
    fieldWall_->setChecked(m.fieldWall);
    Show(wallInit_, m.fieldWallInit);
    Show(wallFar_, m.fieldWallFar);
    Show(wallNear_, m.fieldWallNear);
    Show(wallStepS_, m.fieldWallStepS);
    Show(wallStepF_, m.fieldWallStepF);
    skillEnabled_->setChecked(m.skillEnabled);
    hideRecords_->setChecked(m.hideRecords);
    // The combo is filled here, so it is empty until this runs; each call adds the whole list
    // again.
    for (const char16_t* skill : kCourseSkills) {
        skill_->addItem(ToQString(skill));
    }
    // The first item that begins with the stored skill, in any letter case.
    skill_->setCurrentIndex(skill_->findText(ToQString(m.skill), Qt::MatchStartsWith));
    return true;
}

void CDialogCourseModifiersConfig::OnOK() {
    CourseModifiers& m = *modifiers_;
    m.forceSpeed = forceSpeed_->isChecked();
    m.speed = Read(speed_);
    m.fieldWall = fieldWall_->isChecked();
    m.fieldWallInit = Read(wallInit_);
    m.fieldWallFar = Read(wallFar_);
    m.fieldWallNear = Read(wallNear_);
    m.fieldWallStepS = Read(wallStepS_);
    m.fieldWallStepF = Read(wallStepF_);
    m.skillEnabled = skillEnabled_->isChecked();
    // The stored skill becomes the item's whole text, which may be longer than the prefix that
    // selected it. With no item selected, it is empty.
    m.skill = FromQString(skill_->currentText());
    m.hideRecords = hideRecords_->isChecked();
    // The base OnOK runs only after every field has been written back.
    CTovalundDialog::OnOK();
}
