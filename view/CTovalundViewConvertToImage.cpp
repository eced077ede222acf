/*
 * Hands the whole chart, its last tick brought up to date first, to the application's image
 * dialog; offered only while a main window exists.
 */
#include "view/CTovalundView.h"

void CTovalundView::OnConvertToImage() {
    if (!CanConvertToImage() || document_.chart == nullptr) {
        return;
    }
    document_.chart->UpdateLastTick();
    document_.Services().app->RunConvertToImageDialog(document_.chart);
}

bool CTovalundView::CanConvertToImage() const {
    const IAppShell* app = document_.Services().app;
    return app != nullptr && app->HasMainWindow();
}
