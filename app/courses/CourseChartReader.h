#pragma once

#include "app/courses/CourseModel.h"

#include <filesystem>

enum class CourseChartReadResult {
    Ok,
    CannotRead,  // the file cannot be opened or read
    UnknownType, // neither .rvc nor .sus (in any letter case)
    NotAChart,   // the reader refused the text
};

// Reads the header of a .rvc or .sus chart file and fills `chart` from it (song id, difficulty and the
// label "[MAS 13+] Title / Artist"). `chart` is written only on success. A header with an empty song id
// is read all the same: the course dialog treats such a chart track as not chosen.
CourseChartReadResult ReadCourseChart(const std::filesystem::path& path, CourseChartRef& chart);
