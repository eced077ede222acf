#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QWidget>

// Lengths of the editing dialogs' layouts, given in dialog units as the dialogs were designed: a
// horizontal unit is a quarter of the average character width of the dialog's font, a vertical unit an
// eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QWidget& widget) {
        const QFontMetrics metrics(widget.font());
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        baseX_ = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
        baseY_ = metrics.height();
    }
    int X(int units) const { return units * baseX_ / 4; }
    int Y(int units) const { return units * baseY_ / 8; }
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }

private:
    int baseX_ = 1;
    int baseY_ = 1;
};
