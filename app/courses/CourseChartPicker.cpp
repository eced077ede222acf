/*
 * Asks for a chart file, reads its header into a local CourseChartRef, and copies it into the
 * caller's chart only on success. Otherwise it returns false and, when an application shell
 * exists, shows a read error or a format warning.
 */
#include "app/courses/CourseChartPicker.h"

#include "app/courses/CourseChartReader.h"
#include "resource/StringIds.h"

bool PickCourseChart(CourseChartRef& chart, const CourseDialogServices& services) {
    if (!services.askForFile) {
        return false;
    }
    const std::filesystem::path path = services.askForFile(FileDialogKind::CourseChart, {});
    if (path.empty()) {
        return false;
    }
    CourseChartRef read;
    const CourseChartReadResult result = ReadCourseChart(path, read);
    if (result == CourseChartReadResult::Ok) {
        chart = std::move(read);
        return true;
    }
    if (services.app != nullptr) {
        // Only an unreadable file is an error; an unknown type or a refused chart is a warning.
        if (result == CourseChartReadResult::CannotRead) {
            services.app->DoMessageBox(services.app->GetResString(StringId::ReadFailed),
                                       MessageBoxType::IconError);
        } else {
            services.app->DoMessageBox(services.app->GetResString(StringId::InvalidFormat),
                                       MessageBoxType::IconWarning);
        }
    }
    return false;
}
