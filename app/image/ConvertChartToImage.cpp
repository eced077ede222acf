/*
 * Renders the chart into one image and shows it in the modal convert-to-image dialog. A failed
 * render is reported as an error message instead, and the too-large reason is added only when the
 * renderer names it.
 */
#include "app/image/ConvertChartToImage.h"

#include "app/CTovalundApp.h"
#include "app/image/CDialogConvertToImage.h"
#include "base/TextHelpers.h"
#include "render/CChartRendererGdip.h"
#include "resource/StringIds.h"

bool ConvertChartToImage(CTovalundApp& app, const ChuniChartPtr& chart, QWidget* parent) {
    if (chart == nullptr) {
        return false;
    }
    CChartRendererGdip renderer(chart, Utf8ToWide(app.ProgramFolder().string()));
    const std::shared_ptr<QImage> image = renderer.Render();
    if (image == nullptr || image->isNull()) {
        std::u16string text = app.GetResString(StringId::ExportFailed);
        // Only the too-large status adds a second line; any other failure shows the bare
        // export-failed text.
        if (renderer.LastStatus() == ChuniChartBitmapExporter::Status::TooLarge) {
            text += u'\n';
            text += app.GetResString(StringId::ImageTooLarge);
        }
        app.DoMessageBox(text, MessageBoxType::IconError | MessageBoxType::SplitInstruction);
        return false;
    }
    CDialogConvertToImage dialog(image, chart, app, parent);
    dialog.DoModal();
    return true;
}
