/*
 * Turns a save result other than Ok into one error box: the export-failed instruction, then text
 * picked by the result's kind that names the target file or its folder.
 */
#include "editor/ExportTargetMessage.h"

#include "base/TextHelpers.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

void ShowOutputFailure(IAppShell& app, tov::SaveFileResult result, const std::filesystem::path& target,
                       const std::string& reason, uint32_t cannotOpen) {
    const std::u16string why = Utf8ToWide(reason);
    std::u16string content;
    switch (result) {
    // Nothing is shown for a successful save.
    case tov::SaveFileResult::Ok:
        return;
    case tov::SaveFileResult::NotAFile:
        content = app.GetResString(StringId::SaveTargetNotAFile) + u"\n" + PathLineText(target);
        break;
    case tov::SaveFileResult::ReadOnly:
    case tov::SaveFileResult::CannotCreate:
        // A zero cannotOpen adds no lead line, so the text starts with the path.
        if (cannotOpen != 0) {
            content = app.GetResString(cannotOpen) + u"\n";
        }
        content +=
            PathLineText(target) + u" (" +
            (result == tov::SaveFileResult::ReadOnly ? app.GetResString(StringId::OutputReadOnly) : why) +
            u")";
        break;
    case tov::SaveFileResult::FolderNotWritable:
        // This case names the target's folder, not the file.
        content = app.GetResString(StringId::SaveFolderNotWritable) + u"\n" +
                  PathLineText(tov::OutputFolder(target));
        break;
    case tov::SaveFileResult::WriteFailed:
    case tov::SaveFileResult::WriteFailedInPlace:
        content = PathLineText(target) + u" (" + why + u")";
        break;
    }
    // The instruction and the chosen text are joined by "\r\n" and shown with the
    // split-instruction style.
    app.DoMessageBox(app.GetResString(StringId::ExportFailed) + u"\r\n" + content,
                     MessageBoxType::SplitInstruction | MessageBoxType::IconError);
}
