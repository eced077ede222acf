#pragma once

#include "app/CTovalundDialog.h"
#include "app/courses/CourseChartPicker.h"
#include "app/courses/CourseModel.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The course dialog ("コース作成"): three tracks of charts with the course's life, damage and heal rules
// and its special modifiers, written as a course rule file for the simulator. "出力" writes one file and
// leaves the dialog open, so several courses can be written; "閉じる" ends it. Nothing is remembered
// between openings.
class CDialogCreateCourse : public CTovalundDialog {
public:
    CDialogCreateCourse(CourseDialogServices services, QWidget* parent);
    ~CDialogCreateCourse() override;

    // The course as the controls and the tracks hold it now.
    CourseRules Rules() const;
    const std::array<CourseTrack, 3>& Tracks() const { return tracks_; }
    const CourseModifiers& Modifiers() const { return modifiers_; }

    // Every value back to its start ("消去"); the no-repeat check box keeps its state.
    void ResetAll();

    // The parts, for those who drive the dialog.
    QLineEdit* CourseName() const { return name_; }
    QComboBox* CourseClass() const { return class_; }
    QSpinBox* Life() const { return life_; }
    QSpinBox* Damage() const { return damage_; }
    QComboBox* DamageCondition() const { return damageCondition_; }
    QSpinBox* Heal() const { return heal_; }
    QSpinBox* HealPerJudgement() const { return healPerJudgement_; }
    QComboBox* HealCondition() const { return healCondition_; }
    QComboBox* TrackKindBox(int track) const { return kinds_[static_cast<size_t>(track)]; }
    QLineEdit* TrackTextBox(int track) const { return texts_[static_cast<size_t>(track)]; }
    QPushButton* ChooseButton(int track) const { return choose_[static_cast<size_t>(track)]; }
    QCheckBox* NoDuplicates() const { return noDuplicates_; }
    QPushButton* ModifiersButton() const { return modifiersButton_; }
    QPushButton* ResetButton() const { return reset_; }
    QPushButton* WriteButton() const { return write_; }
    QPushButton* CloseButton() const { return close_; }

protected:
    bool OnInitDialog() override;
    // "出力": writes a course file; the dialog stays open.
    void OnOK() override;

private:
    void OnTrackKindChanged(int track);
    void OnChooseTrack(int track);
    void OnModifiers();
    void RefreshTracks();
    void WriteCourse();
    // A failed write: "出力に失敗しました。" over the reason.
    void ShowFailure(const std::u16string& reason);

    CourseDialogServices services_;
    std::array<CourseTrack, 3> tracks_;
    CourseModifiers modifiers_;
    QLineEdit* name_ = nullptr;
    QComboBox* class_ = nullptr;
    QSpinBox* life_ = nullptr;
    QSpinBox* damage_ = nullptr;
    QComboBox* damageCondition_ = nullptr;
    QSpinBox* heal_ = nullptr;
    QSpinBox* healPerJudgement_ = nullptr;
    QComboBox* healCondition_ = nullptr;
    std::array<QComboBox*, 3> kinds_{};
    std::array<QLineEdit*, 3> texts_{};
    std::array<QPushButton*, 3> choose_{};
    QCheckBox* noDuplicates_ = nullptr;
    QPushButton* modifiersButton_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* close_ = nullptr;
    bool resetting_ = false;
};
