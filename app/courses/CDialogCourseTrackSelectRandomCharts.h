#pragma once

#include "app/CTovalundDialog.h"
#include "app/courses/CourseChartPicker.h"

#include <vector>

class QListWidget;
class QPushButton;

// Chooses the charts of a track whose song is drawn from several charts ("複数譜面から楽曲をランダム
// 選択"). The dialog works on a copy of the list, which replaces the caller's only on OK.
class CDialogCourseTrackSelectRandomCharts : public CTovalundDialog {
public:
    CDialogCourseTrackSelectRandomCharts(std::vector<CourseChartRef>* charts, CourseDialogServices services,
                                         QWidget* parent);

    QListWidget* List() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    const std::vector<CourseChartRef>& WorkingCopy() const { return working_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnAdd();
    void OnRemove();

    std::vector<CourseChartRef>* charts_;
    std::vector<CourseChartRef> working_;
    CourseDialogServices services_;
    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};
