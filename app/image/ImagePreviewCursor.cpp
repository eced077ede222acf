/*
 * Loads the preview pointer from its PNG resource, with the hot spot taken from the header's
 * constant.
 */
#include "app/image/ImagePreviewCursor.h"

#include <QPixmap>

std::optional<QCursor> LoadImagePreviewCursor() {
    QPixmap pixmap;
    if (!pixmap.load(QStringLiteral(":/cursor/498"), "png")) {
        return std::nullopt;
    }
    return QCursor(pixmap, kImagePreviewCursorHotSpot.x(), kImagePreviewCursorHotSpot.y());
}
