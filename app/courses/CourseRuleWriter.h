#pragma once

#include "app/courses/CourseModel.h"
#include "base/FileIO.h"
#include "base/TextHelpers.h"

#include <filesystem>
#include <functional>
#include <string>

// The course rule file (.rvr) the simulator reads: UTF-8 without a byte-order mark, one rule a line,
// every line ending in CR LF, fields separated by one TAB. The editor only writes these files.

// Where a course's id comes from: fills 16 GUID bytes in text order; false when none can be made.
using GuidSource = std::function<bool(GuidBytes&)>;

// "CRS", then the GUID's first field as 8, the next two as 4 lower-case hexadecimal digits each and its
// last eight bytes as 2 upper-case digits each: always 35 characters.
std::string MakeCourseId(const GuidBytes& guid);

// A text of the course that may not hold a TAB, a line break (it would end its field or line and start
// rules of its own) or a NUL character.
struct CourseTextField {
    enum Kind { None, Title, SongId, Level, Skill } kind = None;
    int32_t track = -1; // 0..2 for a song id or level
};

// Finds the first text of the course that holds a TAB, CR, LF or NUL; kind None when there is none.
CourseTextField FindUnsafeCourseText(const CourseRules& rules);

// The whole file for the course with the given id. Call `FindUnsafeCourseText` first: texts are written
// as they stand.
std::string ComposeCourseRuleText(const CourseRules& rules, const std::string& courseId);

enum class CourseWriteStatus {
    Ok,
    NoGuid,     // no course id could be made; nothing written
    UnsafeText, // a text holds a TAB or line break (`field`); nothing written
    NotSaved,   // the file was not saved (`saved` says how, `reason` why); an old file is left whole
};

struct CourseWriteResult {
    CourseWriteStatus status = CourseWriteStatus::Ok;
    CourseTextField field;
    // How saving the file ended (`tov::SaveFileAtomically`): a folder, a FIFO or a device, a read-only file
    // and a file whose folder takes no temporary file are left as they are.
    tov::SaveFileResult saved = tov::SaveFileResult::Ok;
    std::string reason;
};

// Writes the course to `path` atomically with a new id from `guids` (the system's GUIDs when empty).
CourseWriteResult WriteCourseRuleFile(const std::filesystem::path& path, const CourseRules& rules,
                                      const GuidSource& guids = {});
