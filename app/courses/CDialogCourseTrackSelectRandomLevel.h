#pragma once

#include "app/CTovalundDialog.h"

#include <string>

class IAppShell;
class QComboBox;

// Chooses the level of a track whose song is drawn from a level ("レベルから楽曲をランダム選択"): any
// text of digits with at most one '+' at its end, picked from the list or typed.
class CDialogCourseTrackSelectRandomLevel : public CTovalundDialog {
public:
    CDialogCourseTrackSelectRandomLevel(std::u16string* level, IAppShell* app, QWidget* parent);

    QComboBox* Level() const { return level_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::u16string* value_;
    IAppShell* app_;
    QComboBox* level_ = nullptr;
};
