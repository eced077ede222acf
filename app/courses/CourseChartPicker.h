#pragma once

#include "app/CTovalundApp.h"
#include "app/courses/CourseModel.h"
#include "app/courses/CourseRuleWriter.h"

#include <filesystem>
#include <functional>

class IAppShell;

// What the course dialogs need of the application: message boxes and the file dialogs, and where course
// ids come from.
struct CourseDialogServices {
    IAppShell* app = nullptr;
    // Asks for a file (CourseRuleFile to save, CourseChart to open); empty when cancelled.
    std::function<std::filesystem::path(FileDialogKind, const std::filesystem::path&)> askForFile;
    // Empty: the system's GUIDs.
    GuidSource guids;
};

// Asks for a .rvc or .sus chart file and fills `chart` from its header. False when the user cancelled
// or the file could not be used; the reason is then shown ("読み込みに失敗しました。" for a file that
// cannot be read, the unexpected-format message for any other extension or a chart the reader refuses)
// and `chart` is left as it was.
bool PickCourseChart(CourseChartRef& chart, const CourseDialogServices& services);
