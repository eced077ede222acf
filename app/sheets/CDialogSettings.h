#pragma once

#include "app/CTovalundPropertyPage.h"
#include "app/CTovalundPropertySheet.h"

struct AppSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

// The settings sheet's General page ("全般"): the recent-file count, the compatibility conversion, the
// output and drawing switches and the default designer.
class CDialogSettings_General : public CTovalundPropertyPage {
public:
    explicit CDialogSettings_General(AppSettings& settings);

    QSpinBox* RecentFileCount() const { return mruFiles_; }
    QComboBox* ConvertNextChart() const { return convertNext_; }
    QCheckBox* PrettyRvc() const { return prettyRvc_; }
    QCheckBox* EnableAntialias() const { return antialias_; }
    QCheckBox* SmoothedBezierSlide() const { return smoothBezier_; }
    QCheckBox* GhostNote() const { return ghostNote_; }
    QCheckBox* ForceFixedJudgment() const { return fixedJudgment_; }
    QCheckBox* ConvertStraightAirSlide() const { return straightAirSlide_; }
    QCheckBox* EnableDeprecatedObjects() const { return deprecatedObjects_; }
    QLineEdit* DefaultNotesDesigner() const { return designer_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    AppSettings& settings_;
    QSpinBox* mruFiles_ = nullptr;
    QComboBox* convertNext_ = nullptr;
    QCheckBox* prettyRvc_ = nullptr;
    QCheckBox* antialias_ = nullptr;
    QCheckBox* smoothBezier_ = nullptr;
    QCheckBox* ghostNote_ = nullptr;
    QCheckBox* fixedJudgment_ = nullptr;
    QCheckBox* straightAirSlide_ = nullptr;
    QCheckBox* deprecatedObjects_ = nullptr;
    QLineEdit* designer_ = nullptr;
};

// The settings sheet's Play page ("再生"): the three volumes and the two timer switches.
class CDialogSettings_Play : public CTovalundPropertyPage {
public:
    explicit CDialogSettings_Play(AppSettings& settings);

    QSlider* MusicVolume() const { return volumes_[0]; }
    QSlider* NoteVolume() const { return volumes_[1]; }
    QSlider* MetronomeVolume() const { return volumes_[2]; }
    // The label that shows a slider's position (0 music, 1 notes, 2 metronome).
    QLabel* VolumeLabel(int index) const { return labels_[index]; }
    QCheckBox* HighPerformance() const { return highPerformance_; }
    QCheckBox* HighResTimer() const { return highResTimer_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    AppSettings& settings_;
    QSlider* volumes_[3] = {};
    QLabel* labels_[3] = {};
    QCheckBox* highPerformance_ = nullptr;
    QCheckBox* highResTimer_ = nullptr;
};

// The settings sheet ("環境設定"): edits the stored settings, which the pages write only when the sheet
// ends with OK, and only the pages that were shown. What acts at once reads the stored settings; what
// acts at the next start reads the applied ones, taken when the program started.
class CDialogSettings : public CTovalundPropertySheet {
public:
    CDialogSettings(QWidget* parent, AppSettings& settings);
    ~CDialogSettings() override;

    CDialogSettings_General* GeneralPage() const { return general_; }
    CDialogSettings_Play* PlayPage() const { return play_; }

private:
    CDialogSettings_General* general_ = nullptr;
    CDialogSettings_Play* play_ = nullptr;
};
