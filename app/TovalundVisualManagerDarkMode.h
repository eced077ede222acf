#pragma once

#include <QProxyStyle>

class QStyleOptionButton;
class QStyleOptionComboBox;
class QStyleOptionMenuItem;
class QStyleOptionSlider;
class QStyleOptionSpinBox;
class QStyleOptionTab;
class QStyleOptionToolButton;

// The editor's one look: a proxy over Qt's Fusion style that draws every surface in the dark palette
// (app/DarkTheme.h). It stands for the framework's visual manager (menus, menu bar, tool bars, status
// bar, docking panes and their captions, tabs, splitters, expand boxes) and for the dark controls
// (push buttons, check boxes, radio buttons, group boxes, combo boxes, spin boxes, edits, list boxes,
// statics, headers, sliders, tab controls). Item views get a `DarkListRowDelegate` when they are polished,
// so list rows follow the dark row rules too. Installed once for the whole application by
// `ApplyDarkPalette`; no window or control needs code of its own to be dark.
class TovalundVisualManagerDarkMode : public QProxyStyle {
public:
    TovalundVisualManagerDarkMode();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPalette standardPalette() const override;

    void polish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void polish(QPalette& palette) override;
    void unpolish(QWidget* widget) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether a docking pane holds the keyboard focus (its caption then shows the accent strip).
    static bool IsActivePane(const QWidget* pane);
    // The property of a header that names its section under the pointer (-1: none).
    static constexpr char kHotSectionProperty[] = "darkHotSection";

private:
    // Dark controls.
    void DrawPushButton(const QStyleOptionButton& option, QPainter& p, const QWidget* widget) const;
    void DrawCheckOrRadio(const QStyleOptionButton& option, QPainter& p, const QWidget* widget,
                          bool radio) const;
    void DrawCheckIndicator(const QStyleOption& option, QPainter& p, const QWidget* widget, bool radio) const;
    void DrawGroupBox(const QStyleOptionComplex& option, QPainter& p, const QWidget* widget) const;
    void DrawComboBox(const QStyleOptionComboBox& option, QPainter& p, const QWidget* widget) const;
    void DrawComboLabel(const QStyleOptionComboBox& option, QPainter& p, const QWidget* widget) const;
    void DrawSpinBox(const QStyleOptionSpinBox& option, QPainter& p, const QWidget* widget) const;
    void DrawEditPanel(const QStyleOption& option, QPainter& p, const QWidget* widget, bool framed) const;
    void DrawShapedFrame(const QStyleOption& option, QPainter& p, const QWidget* widget) const;
    // Lists, headers, sliders, tabs, scroll bars, expand boxes.
    void DrawHeader(const QStyleOption& option, QPainter& p, const QWidget* widget) const;
    void DrawSlider(const QStyleOptionSlider& option, QPainter& p, const QWidget* widget) const;
    void DrawTabShape(const QStyleOptionTab& option, QPainter& p, const QWidget* widget) const;
    void DrawTabLabel(const QStyleOptionTab& option, QPainter& p, const QWidget* widget) const;
    void DrawTabBody(const QStyleOption& option, QPainter& p, const QWidget* widget) const;
    void DrawScrollBar(const QStyleOptionSlider& option, QPainter& p, const QWidget* widget) const;
    void DrawExpandBox(const QStyleOption& option, QPainter& p) const;
    // Menus, bars, panes.
    void DrawMenuItem(const QStyleOptionMenuItem& option, QPainter& p, const QWidget* widget) const;
    void DrawMenuBarItem(const QStyleOptionMenuItem& option, QPainter& p, const QWidget* widget) const;
    void DrawMenuBorder(const QStyleOption& option, QPainter& p, const QWidget* widget) const;
    void DrawToolButton(const QStyleOptionToolButton& option, QPainter& p, const QWidget* widget) const;
    void DrawToolButtonInterior(const QStyleOption& option, QPainter& p, bool menuDropped) const;
    void DrawSizeGrip(const QStyleOption& option, QPainter& p) const;
    void DrawDockTitle(const QStyleOption& option, QPainter& p, const QWidget* widget) const;
    // Tool-bar separators and grippers, the status bar, tool tips, floating pane frames and the panels of
    // tool buttons; false for any other element.
    bool DrawBarPrimitive(PrimitiveElement element, const QStyleOption& option, QPainter& p,
                          const QWidget* widget) const;

    bool focusHooked_ = false;
};
