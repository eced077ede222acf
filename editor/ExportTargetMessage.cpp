#include "editor/ExportTargetMessage.h"

#include "base/TextHelpers.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

void ShowExportTargetNotAFile(IAppShell& app, const std::filesystem::path& target) {
    app.DoMessageBox(app.GetResString(StringId::ExportFailed) + u"\r\n" +
                         app.GetResString(StringId::SaveTargetNotAFile) + u"\n" + PathDisplayText(target),
                     MessageBoxType::SplitInstruction | MessageBoxType::IconError);
}
