// The application's sheets and their dialogs: the chart properties, the settings, the about box and the
// course dialog.

#include "app/CTovalundApp.h"

#include "app/CMainFrame.h"
#include "app/MessageBoxStyle.h"
#include "app/QtText.h"
#include "app/courses/CDialogCreateCourse.h"
#include "app/sheets/CDialogAbout.h"
#include "app/sheets/CDialogChartProperty.h"
#include "app/sheets/CDialogSettings.h"
#include "audio/CPlaybackEngine.h"
#include "base/TextHelpers.h"
#include "chart/ChartFileTypes.h"
#include "chart/ChuniChart.h"
#include "resource/StringIds.h"

#include <QApplication>
#include <QFileDialog>

bool CTovalundApp::RunChartPropertySheet(ChuniChart& chart, const std::u16string& chartFolder) {
    if (frame_ == nullptr) {
        return false;
    }
    CDialogChartProperty sheet(frame_, &chart.header, chartFolder);
    sheet.SetHelpPath(programFolder_ / "README.md");
    return sheet.DoModal() == DialogResult::Ok;
}

void CTovalundApp::OnSettings() {
    CDialogSettings sheet(frame_, GetAppState().StoredSettings);
    if (sheet.DoModal() != DialogResult::Ok) {
        return;
    }
    // The volumes act at once; the pages have written them (or left them) in the stored settings.
    if (engine_ != nullptr) {
        engine_->UpdateVolumes();
    }
    if (updateVolumes) {
        updateVolumes();
    }
}

void CTovalundApp::OnAbout() {
    CDialogAbout about(frame_);
    about.DoModal();
}

void CTovalundApp::OnCreateCourse() {
    CourseDialogServices services;
    services.app = this;
    services.askForFile = [this](FileDialogKind kind, const std::filesystem::path& suggested) {
        return AskForFile(kind, suggested);
    };
    CDialogCreateCourse dialog(std::move(services), frame_);
    dialog.DoModal();
}

QString CTovalundApp::AskForCourseFile(FileDialogKind kind, const std::filesystem::path& suggested) {
    QWidget* owner =
        QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : frame_;
    if (kind == FileDialogKind::CourseRuleFile) {
        return QFileDialog::getSaveFileName(owner, QString(), PathToQString(suggested),
                                            QStringLiteral("RIVELKA Course Rule File (*.rvr)"));
    }
    // The charts a course can name: the simulator's and the sus format, as the import offers them.
    return QFileDialog::getOpenFileName(
        owner, QString(), PathToQString(suggested),
        QString::fromStdString(ImportDialogFilter(WideToUtf8(GetResString(StringId::ImportFilter)))));
}
