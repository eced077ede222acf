#pragma once

#include "app/CTovalundDialog.h"

struct CourseModifiers;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The special modifiers of a course ("特殊制御"): forced speed, the field wall with its five numbers, a
// forced skill and hidden records. The switches do not lock the numbers; each field is edited on its
// own. Numbers are shown so that they read back unchanged, and read as the longest number a text starts
// with (0.0 for a text that starts with none).
class CDialogCourseModifiersConfig : public CTovalundDialog {
public:
    CDialogCourseModifiersConfig(CourseModifiers* modifiers, QWidget* parent);

    QCheckBox* ForceSpeed() const { return forceSpeed_; }
    QLineEdit* Speed() const { return speed_; }
    QCheckBox* FieldWall() const { return fieldWall_; }
    QLineEdit* WallInit() const { return wallInit_; }
    QLineEdit* WallFar() const { return wallFar_; }
    QLineEdit* WallNear() const { return wallNear_; }
    QLineEdit* WallStepS() const { return wallStepS_; }
    QLineEdit* WallStepF() const { return wallStepF_; }
    QCheckBox* SkillEnabled() const { return skillEnabled_; }
    QComboBox* Skill() const { return skill_; }
    QCheckBox* HideRecords() const { return hideRecords_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CourseModifiers* modifiers_;
    QCheckBox* forceSpeed_ = nullptr;
    QLineEdit* speed_ = nullptr;
    QCheckBox* fieldWall_ = nullptr;
    QLineEdit* wallInit_ = nullptr;
    QLineEdit* wallFar_ = nullptr;
    QLineEdit* wallNear_ = nullptr;
    QLineEdit* wallStepS_ = nullptr;
    QLineEdit* wallStepF_ = nullptr;
    QCheckBox* skillEnabled_ = nullptr;
    QComboBox* skill_ = nullptr;
    QCheckBox* hideRecords_ = nullptr;
};
