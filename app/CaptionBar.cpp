/*
 * Paints a dark caption bar for a custom window frame: the background, the window's title and
 * small icon, and the caption buttons cut from a sprite sheet. Geometry, button states and fade
 * values all come from the frame's core. Mouse, leave and key events go to the CustomWindowFrame
 * first and reach QWidget only when the frame does not handle them.
 */
#include "app/CaptionBar.h"

#include "app/CaptionSpriteSheet.h"
#include "app/CustomWindowFrame.h"
#include "app/DarkPalette.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {
QRect ToRect(const SheetCell& cell) {
    return QRect(cell.x, cell.y, cell.width, cell.height);
}
} // namespace

CaptionBar::CaptionBar(CustomWindowFrame& frame, QWidget* window) : QWidget(window), frame_(frame) {
    setObjectName(QStringLiteral("captionBar"));
    // Tracking delivers moves with no button pressed, so the frame can follow hovering over the
    // buttons.
    setMouseTracking(true);
    // Qt does not clear an opaque widget before painting, so paintEvent has to cover every pixel,
    // which the first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With PreventContextMenu, right-button presses and releases are delivered as mouse events to
    // this widget rather than passed to its parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

bool CaptionBar::HasSpriteSheet() {
    return !CustomWindowFrame::SpriteSheet().isNull();
}

void CaptionBar::paintEvent(QPaintEvent*) {
    CTovalundCustomWndFrame& core = frame_.Core();
    core.BeginPaint();
    const FrameLayout layout = core.ComputeLayout();
    const QPoint origin = pos();
    // Layout rects are turned into window coordinates and then shifted by the bar's position; a
    // window rect at (40,8) in a bar placed at (8,1) is drawn at (32,7).
    const auto local = [&](const FrameRect& r) { return frame_.ToWindow(r).translated(-origin); };

    QPainter p(this);
    p.fillRect(rect(), DarkQColor(DarkColorBack));

    // Title: one line, vertically centred, cut with an ellipsis.
    QWidget* window = frame_.Window();
    // Without a window only the background is painted.
    if (window == nullptr) {
        return;
    }
    const QRect title = local(layout.title);
    if (title.width() > 0) {
        p.setFont(window->font());
        p.setPen(DarkQColor(core.Active() ? DarkColorTextBright : DarkColorTextInactive));
        const QString text = window->windowTitle();
        // Right-to-left text is aligned to the right; the ellipsis is always cut at the right end.
        const Qt::Alignment align = core.RightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
        const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, title.width());
        p.drawText(title, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    // Small icon.
    if (!layout.icon.IsEmpty()) {
        const QRect icon = local(layout.icon);
        window->windowIcon().paint(&p, icon);
    }

    // Buttons: close, then maximize and minimize, then help.
    const QImage& sheet = CustomWindowFrame::SpriteSheet();
    // Buttons are drawn only for a window with a system menu and only when the sprite sheet has
    // loaded.
    if (!core.HasSystemMenu() || sheet.isNull()) {
        return;
    }
    const FrameMetrics& metrics = core.Metrics();
    const CaptionGlyphSet& set = GlyphSetForDpi(metrics.deviceDpi);
    // The size is divided by the device pixel ratio for the painter, so at ratio 2 a size of 20
    // covers 10 logical units.
    const qreal glyphSize = GlyphDrawnSize(set, metrics.deviceDpi) / devicePixelRatio();
    struct Button {
        int code;
        FrameRect rect;
        CaptionGlyph glyph;
    };
    // The Maximize slot shows the Restore glyph while the window is maximized.
    const Button buttons[] = {
        {HitCode::Close, layout.close, CaptionGlyph::Close},
        {HitCode::Maximize, layout.maximize,
         core.Maximized() ? CaptionGlyph::Restore : CaptionGlyph::Maximize},
        {HitCode::Minimize, layout.minimize, CaptionGlyph::Minimize},
        {HitCode::Help, layout.help, CaptionGlyph::Help},
    };
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Button& button : buttons) {
        if (!core.DrawsButton(button.code) || button.rect.IsEmpty()) {
            continue;
        }
        const QRectF target(local(button.rect));
        // The state selects the row for both the background cell and the glyph cell.
        const int state = core.ButtonState(button.code);
        // Close takes its backgrounds from its own cells and every other button from the shared
        // ones.
        const auto background = [&](int row) {
            return ToRect(button.code == HitCode::Close ? CloseBackgroundCell(row)
                                                        : OtherBackgroundCell(row));
        };
        p.drawImage(target, sheet, background(state));
        const float fade = core.AnimationValue(button.code);
        // Only in state 0, row 1's background is laid over at the fade value, so a fade of 0.5
        // blends it in at half strength.
        if (state == 0 && fade > 0) {
            p.setOpacity(fade);
            p.drawImage(target, sheet, background(1));
            p.setOpacity(1.0);
        }
        const QRectF glyph(target.center().x() - glyphSize / 2, target.center().y() - glyphSize / 2,
                           glyphSize, glyphSize);
        // The opacity is reset afterwards so the next button starts fully opaque.
        p.setOpacity(core.GlyphOpacity(button.code));
        p.drawImage(glyph, sheet, ToRect(GlyphCell(set, button.glyph, state)));
        p.setOpacity(1.0);
    }
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    // Each mouse handler falls back to QWidget only when the frame does not take the event.
    if (!frame_.HandleMouse(event, this)) {
        QWidget::mousePressEvent(event);
    }
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!frame_.HandleMouse(event, this)) {
        QWidget::mouseReleaseEvent(event);
    }
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!frame_.HandleMouse(event, this)) {
        QWidget::mouseMoveEvent(event);
    }
}

void CaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!frame_.HandleMouse(event, this)) {
        QWidget::mouseDoubleClickEvent(event);
    }
}

void CaptionBar::leaveEvent(QEvent* event) {
    // Lets the frame drop any hover state once the pointer leaves the bar.
    frame_.HandleLeave();
    QWidget::leaveEvent(event);
}

void CaptionBar::keyPressEvent(QKeyEvent* event) {
    if (!frame_.HandleDragKey(event->key())) {
        QWidget::keyPressEvent(event);
    }
}

void CaptionBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // no menu on a right click in the caption
}
