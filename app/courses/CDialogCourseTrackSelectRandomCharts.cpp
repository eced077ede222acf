/*
 * Edits the chart list of one random-charts track. The constructor copies the caller's vector into
 * working_. The add and remove buttons change working_ and the list widget together, so row i
 * always shows working_[i]. OnOK copies working_ back over the caller's vector, so cancelling
 * leaves the caller's charts as they were. New charts come from PickCourseChart, using the
 * services passed in.
 */
#include "app/courses/CDialogCourseTrackSelectRandomCharts.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/dialogs/DialogButtonRow.h"
#include "resource/StringIds.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogCourseTrackSelectRandomCharts::CDialogCourseTrackSelectRandomCharts(
    std::vector<CourseChartRef>* charts, CourseDialogServices services, QWidget* parent)
    : CTovalundDialog(parent), charts_(charts), working_(*charts), services_(std::move(services)) {
    setWindowTitle(ToQString(UiText(StringId::DlgRandomChartsCaption)));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setMinimumSize(360, 160);
    row->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    add_ = new QPushButton(ToQString(UiText(StringId::DlgRandomChartsAdd)), this);
    remove_ = new QPushButton(ToQString(UiText(StringId::DlgRandomChartsRemove)), this);
    side->addWidget(add_);
    side->addWidget(remove_);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    buttons->layout()->setSpacing(DialogButtonSpacing(*this));
    QPushButton* ok = buttons->addButton(ToQString(UiText(StringId::ButtonOk)), QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQString(UiText(StringId::ButtonCancel)), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    QObject::connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

bool CDialogCourseTrackSelectRandomCharts::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // Labels are added in the order of working_, which OnRemove relies on to erase the same index
    // from both.
    for (const CourseChartRef& chart : working_) {
        list_->addItem(ToQString(chart.label));
    }
    list_->setCurrentRow(0);
    return true;
}

void CDialogCourseTrackSelectRandomCharts::OnAdd() {
    CourseChartRef chart;
    // A cancelled or failed pick changes nothing; PickCourseChart has already shown any error and
    // left chart as it was.
    if (!PickCourseChart(chart, services_)) {
        return;
    }
    working_.push_back(chart);
    list_->addItem(ToQString(chart.label));
    list_->setCurrentRow(list_->count() - 1);
}

void CDialogCourseTrackSelectRandomCharts::OnRemove() {
    const int row = list_->currentRow();
    // The row must exist in both working_ and the list and be selected; currentRow is -1 when no
    // row is current.
    if (row < 0 || row >= static_cast<int>(working_.size()) || list_->selectedItems().isEmpty()) {
        return;
    }
    // Erasing the same row from working_ and from the list keeps the two aligned.
    working_.erase(working_.begin() + row);
    delete list_->takeItem(row);
    // The same place, or the new last line when the last one went.
    if (list_->count() == 0) {
        list_->setCurrentRow(-1);
    } else {
        // For example, removing row 2 of three leaves two rows, and min(2, 1) makes row 1 current.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    }
}

void CDialogCourseTrackSelectRandomCharts::OnOK() {
    *charts_ = working_;
    CTovalundDialog::OnOK();
}
