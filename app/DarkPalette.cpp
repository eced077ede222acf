/*
 * Builds the dark palette, works out which control-colour state a widget is in, and installs the
 * look on the application. MakeDarkPalette fills the Active and Inactive groups with the same
 * theme colours and then derives the Disabled group from them. Background-like roles copy their
 * Active colour, while Base, Button and the listed text roles take the colours of the disabled
 * control state. DarkCtlStateOf finds a widget's kind with DarkCtlKindOf and combines it with its
 * enabled and read-only flags through DarkCtlStateFor; DarkCtlColor and GetDarkBrush turn a state
 * into colours. DevicePixelOn and DarkUnitOn convert device pixels into logical ones for painting
 * code.
 */
#include "app/DarkPalette.h"

#include "app/TovalundVisualManagerDarkMode.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

QPalette MakeDarkPalette() {
    QPalette palette;
    // Active and Inactive get the same colour, so a window that loses activation keeps its look.
    const auto set = [&palette](QPalette::ColorRole role, uint32_t color) {
        palette.setColor(QPalette::Active, role, DarkQColor(color));
        palette.setColor(QPalette::Inactive, role, DarkQColor(color));
    };
    set(QPalette::Window, DarkColorBack);
    set(QPalette::WindowText, DarkColorText);
    set(QPalette::Base, DarkColorFace);
    set(QPalette::AlternateBase, DarkColorBack);
    set(QPalette::ToolTipBase, DarkColorMenuBack);
    set(QPalette::ToolTipText, DarkColorText);
    set(QPalette::PlaceholderText, DarkColorTextDisabled);
    set(QPalette::Text, DarkColorText);
    set(QPalette::Button, DarkColorFace);
    set(QPalette::ButtonText, DarkColorText);
    set(QPalette::BrightText, DarkColorTextBright);
    set(QPalette::Light, DarkColorFocus);
    set(QPalette::Midlight, DarkColorFaceHot);
    set(QPalette::Mid, DarkColorEdge);
    set(QPalette::Dark, DarkColorBack);
    set(QPalette::Shadow, DarkColorBack);
    set(QPalette::Highlight, DarkColorHighlight);
    set(QPalette::HighlightedText, DarkColorTextBright);
    set(QPalette::Link, DarkColorAccent);
    set(QPalette::LinkVisited, DarkColorAccent);

    // Disabled controls: state 3 (grey text on the background colour).
    const auto disabled = [&palette](QPalette::ColorRole role, uint32_t color) {
        palette.setColor(QPalette::Disabled, role, DarkQColor(color));
    };
    // This must run after the Active roles are set, because it copies those colours. These roles
    // therefore look the same whether or not a control is enabled.
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::AlternateBase, QPalette::ToolTipBase, QPalette::Light,
          QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow, QPalette::Highlight,
          QPalette::Link, QPalette::LinkVisited}) {
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    }
    // Base and Button both take the disabled state's text background, so a disabled edit and a
    // disabled button share one face.
    disabled(QPalette::Base, DarkCtlColorsOf(DarkCtlState::Disabled).textBackground);
    disabled(QPalette::Button, DarkCtlColorsOf(DarkCtlState::Disabled).textBackground);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText,
          QPalette::ToolTipText, QPalette::BrightText, QPalette::HighlightedText}) {
        disabled(role, DarkCtlColorsOf(DarkCtlState::Disabled).text);
    }
    return palette;
}

// The tests run in order and the first match wins. Any widget that matches none of them is
// answered as a button, and so is a null pointer, since qobject_cast of null yields null.
CtlColorKind DarkCtlKindOf(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) != nullptr ||
        qobject_cast<const QTextEdit*>(widget) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(widget) != nullptr) {
        return CtlColorKind::Edit;
    }
    if (qobject_cast<const QLabel*>(widget) != nullptr) {
        return CtlColorKind::Static;
    }
    if (qobject_cast<const QDialog*>(widget) != nullptr) {
        return CtlColorKind::Dialog;
    }
    if (qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
        return CtlColorKind::ListBox;
    }
    if (qobject_cast<const QScrollBar*>(widget) != nullptr) {
        return CtlColorKind::ScrollBar;
    }
    return CtlColorKind::Button;
}

namespace {
// Only the four edit families carry a read-only flag; every other widget counts as writable.
bool IsReadOnly(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->isReadOnly();
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        return edit->isReadOnly();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
        return edit->isReadOnly();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        return spin->isReadOnly();
    }
    return false;
}
} // namespace

DarkCtlState DarkCtlStateOf(const QWidget* widget) {
    // With no widget the answer is the plain background state, and no kind is looked up.
    if (widget == nullptr) {
        return DarkCtlState::Background;
    }
    return DarkCtlStateFor(DarkCtlKindOf(widget), widget->isEnabled(), IsReadOnly(widget));
}

DarkCtlColors DarkCtlColor(const QWidget* widget) {
    return DarkCtlColorsOf(DarkCtlStateOf(widget));
}

QBrush GetDarkBrush(DarkCtlState state) {
    return QBrush(DarkQColor(DarkCtlColorsOf(state).brushColor));
}

void ApplyDarkPalette(QApplication& app) {
    // QApplication takes ownership of the style. Setting the palette after the style keeps the
    // style's own standard palette from replacing it.
    app.setStyle(new TovalundVisualManagerDarkMode());
    app.setPalette(MakeDarkPalette());
}

qreal DevicePixelOn(const QPaintDevice* device) {
    // A null device counts as ratio 1, and a ratio of zero or less also gives 1 instead of
    // dividing by it. For example, a ratio of 2 gives 0.5 logical pixels per device pixel.
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : 1.0;
    return ratio > 0 ? 1.0 / ratio : 1.0;
}

qreal DarkUnitOn(const QPaintDevice* device) {
    // The unit is at least one device pixel even when DarkThemeUnit is below 1. For example, a
    // unit of 2 at ratio 1.5 gives 2 × 0.667 ≈ 1.33 logical pixels.
    return std::max(DarkThemeUnit, 1) * DevicePixelOn(device);
}
