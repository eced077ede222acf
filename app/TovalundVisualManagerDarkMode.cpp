/*
 * Paints the program's dark theme as a QProxyStyle over Fusion. The three draw overrides dispatch
 * the elements they know to dark drawing helpers and pass everything else to Fusion. The geometry
 * overrides size check boxes, radio buttons, menu items and docked-pane tabs to match those
 * drawings. polish sets delegates, palettes, hover attributes and event filters on widgets as they
 * are styled. eventFilter then reacts to read-only changes, closing combo lists and header hover;
 * header hover is recorded in the header's kHotSectionProperty. Polishing the application once
 * links focus changes to repainting dock panes.
 */
#include "app/TovalundVisualManagerDarkMode.h"

#include "app/DarkGlyphs.h"
#include "app/DarkListRowDelegate.h"
#include "app/DarkPainting.h"
#include "app/DarkStyleGeometry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextEdit>

#include <cmath>
#include <typeinfo>

namespace {
// Each call creates a new Fusion instance, which QProxyStyle takes as its base style and owns.
QStyle* FusionBase() {
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

// The viewport of a read-only text edit shows the read-only background, an editable one the face.
void UpdateTextEditBackground(QWidget* edit) {
    // Widgets that are not scroll areas are ignored. Scroll areas other than the two text edit
    // kinds are treated as editable. Both the Active and Inactive groups are set so the face does
    // not change when the window loses focus.
    auto* area = qobject_cast<QAbstractScrollArea*>(edit);
    if (area == nullptr) {
        return;
    }
    bool readOnly = false;
    if (const auto* text = qobject_cast<QTextEdit*>(edit)) {
        readOnly = text->isReadOnly();
    } else if (const auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        readOnly = plain->isReadOnly();
    }
    QPalette palette = area->viewport()->palette();
    const DarkCtlColors colors = DarkCtlColorsOf(DarkCtlStateFor(CtlColorKind::Edit, true, readOnly));
    palette.setColor(QPalette::Active, QPalette::Base, DarkQColor(colors.textBackground));
    palette.setColor(QPalette::Inactive, QPalette::Base, DarkQColor(colors.textBackground));
    area->viewport()->setPalette(palette);
}

// Selected text in edits lies on the focus grey under bright text: the highlight of selected rows and
// menu items is hardly darker than the edit face and would leave the selection unseen.
void UseEditSelectionColours(QWidget* edit) {
    // The Disabled group is left to the palette's own colours.
    QPalette palette = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, DarkQColor(DarkColorFocus));
        palette.setColor(group, QPalette::HighlightedText, DarkQColor(DarkColorTextBright));
    }
    edit->setPalette(palette);
}

// A combo box's drop-down list: a window of its own whose parent is the box.
QComboBox* ComboOfList(QObject* object) {
    // Null-safe: a null object, a non-window or a window whose parent is not a QComboBox all give
    // nullptr.
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && widget->isWindow() ? qobject_cast<QComboBox*>(widget->parentWidget())
                                                   : nullptr;
}

bool IsTextEdit(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

// The caption-button glyphs of docking panes: white at rest, grey under the pointer, the normal tint when
// disabled.
QIcon PaneButtonIcon(MenuGlyph glyph, const QWidget* widget) {
    // The pixmap is made in device pixels and tagged with the ratio. For example, a glyph size of
    // 9.3 rounds up to 10, and at ratio 1.5 it becomes a 15x15 pixmap shown at 10x10 logical
    // pixels.
    const qreal ratio = dark::RatioOf(widget);
    const int size = static_cast<int>(std::ceil(MenuGlyphSize(widget)));
    const auto make = [&](uint32_t color) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        DrawMenuGlyph(p, glyph, QRectF(0, 0, size, size), size, DarkQColor(color));
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(make(DarkColorTextBright), QIcon::Normal);
    icon.addPixmap(make(DarkColorTextDisabled), QIcon::Active);
    icon.addPixmap(make(DarkColorText), QIcon::Disabled);
    return icon;
}

// Dock title buttons are matched by class name through inherits(), as no cast to that class is
// used here.
bool IsPaneWidget(const QWidget* widget) {
    return widget != nullptr && (qobject_cast<const QDockWidget*>(widget) != nullptr ||
                                 widget->inherits("QDockWidgetTitleButton"));
}

// Repaints the docking panes that hold either widget (their captions follow the focus).
void UpdatePanesOf(QWidget* widget) {
    // Walks from the widget up through every ancestor, so nested panes repaint too; a null widget
    // does nothing.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* pane = qobject_cast<QDockWidget*>(w)) {
            pane->update();
        }
    }
}
} // namespace

TovalundVisualManagerDarkMode::TovalundVisualManagerDarkMode() : QProxyStyle(FusionBase()) {
    setObjectName(QStringLiteral("TovalundVisualManagerDarkMode"));
}

// Returns the same palette polish(QPalette&) installs.
QPalette TovalundVisualManagerDarkMode::standardPalette() const {
    return MakeDarkPalette();
}

// True when the focus widget is the pane itself or lies inside it; false when either is null.
bool TovalundVisualManagerDarkMode::IsActivePane(const QWidget* pane) {
    const QWidget* focus = QApplication::focusWidget();
    return pane != nullptr && focus != nullptr && (focus == pane || pane->isAncestorOf(focus));
}

// ---- Dispatch ----

void TovalundVisualManagerDarkMode::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                                  QPainter* painter, const QWidget* widget) const {
    // Elements handled in the switch return at once. The rest go first to DrawBarPrimitive and
    // only then to Fusion.
    QPainter& p = *painter;
    switch (element) {
    case PE_PanelLineEdit:
        DrawEditPanel(*option, p, widget, true);
        return;
    case PE_FrameLineEdit:
        DrawEditPanel(*option, p, widget, false);
        return;
    case PE_Frame:
        DrawShapedFrame(*option, p, widget);
        return;
    case PE_FrameFocusRect:
        return; // the controls show the focus with rings of their own
    case PE_IndicatorCheckBox:
        DrawCheckIndicator(*option, p, widget, false);
        return;
    case PE_IndicatorRadioButton:
        DrawCheckIndicator(*option, p, widget, true);
        return;
    case PE_FrameTabWidget:
        DrawTabBody(*option, p, widget);
        return;
    case PE_FrameTabBarBase:
        // A tab bar inside a QTabWidget draws no base; a bare tab bar gets one line, one
        // dark::Unit high, along the bottom of its rect.
        if (widget != nullptr && qobject_cast<const QTabWidget*>(widget->parentWidget()) != nullptr) {
            return; // the body draws the line
        }
        dark::Fill(p,
                   QRectF(option->rect.left(), option->rect.top() + option->rect.height() - dark::Unit(p),
                          option->rect.width(), dark::Unit(p)),
                   DarkColorEdge);
        return;
    case PE_IndicatorBranch:
        DrawExpandBox(*option, p);
        return;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinUp: {
        // Spin-up maps to the up arrow, and both down kinds fall through to ArrowDown.
        const MenuGlyph glyph = element == PE_IndicatorArrowUp || element == PE_IndicatorSpinUp
                                    ? MenuGlyph::ArrowUp
                                : element == PE_IndicatorArrowLeft  ? MenuGlyph::ArrowLeft
                                : element == PE_IndicatorArrowRight ? MenuGlyph::ArrowRight
                                                                    : MenuGlyph::ArrowDown;
        DrawMenuGlyph(p, glyph, option->rect, MenuGlyphSize(widget),
                      GlyphTint((option->state & State_Enabled) != 0));
        return;
    }
    case PE_IndicatorHeaderArrow:
        // If the option is not a header option, nothing is drawn and Fusion is not asked either.
        // Any sort state other than SortUp shows the down arrow.
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const MenuGlyph glyph = header->sortIndicator == QStyleOptionHeader::SortUp
                                        ? MenuGlyph::ArrowUp
                                        : MenuGlyph::ArrowDown;
            DrawMenuGlyph(p, glyph, option->rect, MenuGlyphSize(widget), GlyphTint(true));
        }
        return;
    case PE_PanelMenu:
        dark::Fill(p, option->rect, DarkColorMenuBack);
        return;
    case PE_FrameMenu:
        DrawMenuBorder(*option, p, widget);
        return;
    case PE_PanelMenuBar:
    case PE_PanelToolBar:
    case PE_IndicatorDockWidgetResizeHandle:
        dark::Fill(p, option->rect, DarkColorBack);
        return;
    default:
        break;
    }
    // DrawBarPrimitive returns whether it painted the element.
    if (DrawBarPrimitive(element, *option, p, widget)) {
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TovalundVisualManagerDarkMode::drawControl(ControlElement element, const QStyleOption* option,
                                                QPainter* painter, const QWidget* widget) const {
    // When an option cast fails, the case breaks out and Fusion draws the element instead.
    QPainter& p = *painter;
    switch (element) {
    case CE_PushButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            DrawPushButton(*button, p, widget);
            return;
        }
        break;
    case CE_CheckBox:
    case CE_RadioButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            DrawCheckOrRadio(*button, p, widget, element == CE_RadioButton);
            return;
        }
        break;
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            DrawComboLabel(*combo, p, widget);
            return;
        }
        break;
    case CE_ShapedFrame:
        DrawShapedFrame(*option, p, widget);
        return;
    case CE_Header:
    case CE_HeaderSection:
        DrawHeader(*option, p, widget);
        return;
    // The empty area right of the last header section gets the back colour plus a one-pixel edge
    // line at its bottom, so the line continues past the sections.
    case CE_HeaderEmptyArea:
        dark::Fill(p, option->rect, DarkColorBack);
        dark::Fill(p,
                   QRectF(option->rect.left(), option->rect.top() + option->rect.height() - dark::Px(p),
                          option->rect.width(), dark::Px(p)),
                   DarkColorEdge);
        return;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            DrawTabShape(*tab, p, widget);
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            DrawTabLabel(*tab, p, widget);
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawMenuItem(*item, p, widget);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawMenuBarItem(*item, p, widget);
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
    case CE_ToolBar:
    case CE_Splitter:
        dark::Fill(p, option->rect, DarkColorBack);
        return;
    case CE_MenuEmptyArea:
        dark::Fill(p, option->rect, DarkColorMenuBack);
        return;
    case CE_SizeGrip:
        DrawSizeGrip(*option, p);
        return;
    case CE_DockWidgetTitle:
        DrawDockTitle(*option, p, widget);
        return;
    case CE_ToolButtonLabel:
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            // Text of a hot and pressed or checked button is bright, of a disabled one grey.
            QStyleOptionToolButton copy(*tool);
            const bool enabled = (tool->state & State_Enabled) != 0;
            // A button that is checked but not under the pointer keeps the normal text colour, as
            // does a hovered button that is neither pressed nor checked.
            const bool bright = enabled && (tool->state & State_MouseOver) != 0 &&
                                (tool->state & (State_Sunken | State_On)) != 0;
            const uint32_t text = !enabled ? DarkColorTextDisabled
                                  : bright ? DarkColorTextBright
                                           : DarkColorText;
            copy.palette.setColor(QPalette::ButtonText, DarkQColor(text));
            copy.palette.setColor(QPalette::WindowText, DarkQColor(text));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TovalundVisualManagerDarkMode::drawComplexControl(ComplexControl control,
                                                       const QStyleOptionComplex* option, QPainter* painter,
                                                       const QWidget* widget) const {
    // As with controls, a failed option cast falls back to Fusion.
    QPainter& p = *painter;
    switch (control) {
    case CC_GroupBox:
        DrawGroupBox(*option, p, widget);
        return;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            DrawComboBox(*combo, p, widget);
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            DrawSpinBox(*spin, p, widget);
            return;
        }
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawSlider(*slider, p, widget);
            return;
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawScrollBar(*bar, p, widget);
            return;
        }
        break;
    case CC_ToolButton:
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            DrawToolButton(*tool, p, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// ---- Geometry ----

QRect TovalundVisualManagerDarkMode::subElementRect(SubElement element, const QStyleOption* option,
                                                    const QWidget* widget) const {
    switch (element) {
    case SE_CheckBoxIndicator:
    case SE_RadioButtonIndicator:
        // Indicator and contents rects come from the same dark::CheckLayout, so the ring and the
        // text never overlap.
        return dark::CheckLayout(option->rect, widget, option->fontMetrics).ring.toAlignedRect();
    case SE_CheckBoxContents:
    case SE_RadioButtonContents:
        return dark::CheckLayout(option->rect, widget, option->fontMetrics).text.toAlignedRect();
    case SE_CheckBoxFocusRect:
    case SE_RadioButtonFocusRect:
    case SE_CheckBoxClickRect:
    case SE_RadioButtonClickRect:
        // Focus and click rects cover the whole widget, so a click anywhere on the control hits
        // it.
        return option->rect;
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize TovalundVisualManagerDarkMode::sizeFromContents(ContentsType type, const QStyleOption* option,
                                                      const QSize& size, const QWidget* widget) const {
    switch (type) {
    case CT_CheckBox:
    case CT_RadioButton: {
        // The width is ceil(1.5 glyph) + average char width + text width + 2. For example, glyph
        // 12, char width 7 and text 50 give 18 + 7 + 50 + 2 = 77. The height is at least
        // ceil(glyph) + 6, here 18.
        const qreal g = MenuGlyphSize(widget);
        const int base = option->fontMetrics.averageCharWidth();
        const int width = static_cast<int>(std::ceil(g / 2 + g)) + base + size.width() + 2;
        const int height = std::max(size.height(), static_cast<int>(std::ceil(g)) + 6);
        return {width, height};
    }
    case CT_MenuItem:
        // Menu items are made 8 pixels wider than Fusion's measure.
        return QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(8, 0);
    case CT_TabBarTab:
        // The tab bar measures a tab's text as a caption, where an "&" takes no room; a docked pane's tab
        // draws its title as it is, and takes the room of every "&" as well.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            tab != nullptr && dark::IsPaneTabBar(widget)) {
            // More is the width the '&' characters take when drawn as text, e.g. one '&' for
            // "&Files". Vertical tabs grow in height instead of width, and a negative difference
            // adds nothing.
            const int more = tab->fontMetrics.horizontalAdvance(tab->text) -
                             tab->fontMetrics.size(Qt::TextShowMnemonic, tab->text).width();
            QSize grown = size;
            const bool vertical = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast ||
                                  tab->shape == QTabBar::TriangularWest ||
                                  tab->shape == QTabBar::TriangularEast;
            (vertical ? grown.rheight() : grown.rwidth()) += std::max(more, 0);
            return QProxyStyle::sizeFromContents(type, option, grown, widget);
        }
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int TovalundVisualManagerDarkMode::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                               const QWidget* widget) const {
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0; // pressed images are not shifted
    case PM_MenuPanelWidth:
    case PM_TabBarBaseOverlap:
        // Menu panels and the tab-bar overlap are one drawing unit thick, as dark::UnitMetric
        // gives it for the widget.
        return dark::UnitMetric(widget);
    case PM_DefaultFrameWidth:
        return 2;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // Indicators are the glyph size rounded up plus 4, e.g. a glyph of 12 gives 16.
        return static_cast<int>(std::ceil(MenuGlyphSize(widget))) + 4;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int TovalundVisualManagerDarkMode::styleHint(StyleHint hint, const QStyleOption* option,
                                             const QWidget* widget, QStyleHintReturn* returnData) const {
    switch (hint) {
    // A zero value turns off the popup-style menu for combo boxes.
    case SH_ComboBox_Popup:
        return 0; // a plain list drops down, as the platform's combo box does
    case SH_DialogButtonLayout:
        return QDialogButtonBox::WinLayout;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_Table_GridLineColor:
        // The grid colour is returned as its ARGB value packed into an int.
        return static_cast<int>(DarkQColor(DarkColorEdge).rgba());
    case SH_ItemView_ShowDecorationSelected:
    case SH_MenuBar_AltKeyNavigation:
        return 1;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon TovalundVisualManagerDarkMode::standardIcon(StandardPixmap pixmap, const QStyleOption* option,
                                                  const QWidget* widget) const {
    // Only dock panes and their title buttons get the drawn glyphs; other widgets and pixmaps use
    // Fusion's icons.
    if (IsPaneWidget(widget)) {
        switch (pixmap) {
        case SP_TitleBarCloseButton:
        case SP_DockWidgetCloseButton:
            return PaneButtonIcon(MenuGlyph::Close, widget);
        case SP_TitleBarNormalButton:
            return PaneButtonIcon(MenuGlyph::Restore, widget);
        default:
            break;
        }
    }
    return QProxyStyle::standardIcon(pixmap, option, widget);
}

// ---- Polish ----

void TovalundVisualManagerDarkMode::polish(QWidget* widget) {
    // Fusion polishes first, so the settings below override its own.
    QProxyStyle::polish(widget);
    if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        // The item under the pointer is drawn hot whether or not the header's sections can be clicked.
        header->setAttribute(Qt::WA_Hover);
        header->viewport()->setAttribute(Qt::WA_Hover);
        header->viewport()->installEventFilter(this);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        // Views with the plain delegate draw their rows dark; views with a delegate of their own (the
        // combo box's list, for one) keep it.
        QAbstractItemDelegate* delegate = view->itemDelegate();
        // The exact typeid match leaves subclasses of QStyledItemDelegate alone. The new delegate
        // is parented to the view.
        if (delegate != nullptr && typeid(*delegate) == typeid(QStyledItemDelegate)) {
            view->setItemDelegate(new DarkListRowDelegate(view));
            view->viewport()->setBackgroundRole(QPalette::Window);
        }
    }
    // Tab bars get hover events so their tabs can be drawn hot.
    if (qobject_cast<QTabBar*>(widget) != nullptr) {
        widget->setAttribute(Qt::WA_Hover);
    }
    // The filter lets eventFilter refresh the background when read-only is toggled later.
    if (qobject_cast<QTextEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr) {
        widget->installEventFilter(this);
        UpdateTextEditBackground(widget);
    }
    // Line edits here include those inside spin boxes and editable combo boxes. The current row of an
    // open drop-down list lies on the same face as an edit's text and is marked as its selection is.
    if (IsTextEdit(widget) || (qobject_cast<QAbstractItemView*>(widget) != nullptr &&
                               ComboOfList(widget->parentWidget()) != nullptr)) {
        UseEditSelectionColours(widget);
    }
    // A combo box's list window is watched for Hide so eventFilter can clear the box's hover
    // state.
    if (ComboOfList(widget) != nullptr) {
        widget->installEventFilter(this);
    }
}

void TovalundVisualManagerDarkMode::unpolish(QWidget* widget) {
    // Removes the same event filters polish installed, before Fusion unpolishes.
    if (qobject_cast<QTextEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr) {
        widget->removeEventFilter(this);
    }
    if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        header->viewport()->removeEventFilter(this);
    }
    if (ComboOfList(widget) != nullptr) {
        widget->removeEventFilter(this);
    }
    QProxyStyle::unpolish(widget);
}

void TovalundVisualManagerDarkMode::polish(QApplication* application) {
    QProxyStyle::polish(application);
    // The flag keeps repeated application polishes from connecting the handler twice. With this as
    // the context, the connection ends when the style is destroyed.
    if (!focusHooked_) {
        focusHooked_ = true;
        // A pane's caption shows whether it holds the focus.
        QObject::connect(application, &QApplication::focusChanged, this, [](QWidget* old, QWidget* now) {
            UpdatePanesOf(old);
            UpdatePanesOf(now);
        });
    }
}

void TovalundVisualManagerDarkMode::polish(QPalette& palette) {
    // Any palette handed in is replaced wholly by the dark one.
    palette = MakeDarkPalette();
}

bool TovalundVisualManagerDarkMode::eventFilter(QObject* watched, QEvent* event) {
    // Fires for the text edits watched since polish, whose viewport then gets the matching
    // background.
    if (event->type() == QEvent::ReadOnlyChange && watched->isWidgetType()) {
        UpdateTextEditBackground(static_cast<QWidget*>(watched));
    }
    if (event->type() == QEvent::Hide) {
        // While its list was open the list took every pointer event, so the box never heard the pointer
        // leave it; a list closed away from the box leaves it drawn hot until the pointer passes again.
        QComboBox* combo = ComboOfList(watched);
        // The box is cleared only when the pointer now lies outside it; when the list closes with
        // the pointer over the box, the box stays hot.
        if (combo != nullptr && combo->testAttribute(Qt::WA_UnderMouse) &&
            !combo->rect().contains(combo->mapFromGlobal(QCursor::pos()))) {
            combo->setAttribute(Qt::WA_UnderMouse, false);
            combo->update();
        }
    }
    if (watched->isWidgetType()) {
        // The filter is installed on the header's viewport, so a watched widget whose parent is a
        // header is that viewport.
        if (auto* header = qobject_cast<QHeaderView*>(static_cast<QWidget*>(watched)->parentWidget())) {
            // -2 marks events that leave the hot section unchanged. -1 means no section, which is
            // also what logicalIndexAt gives for a point beyond the sections.
            int hot = -2;
            if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove) {
                hot = header->logicalIndexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            } else if (event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave) {
                hot = -1;
            }
            // The property is rewritten, and the viewport repainted, only when the hot section
            // actually changes.
            if (hot != -2 && header->property(kHotSectionProperty).toInt() != hot) {
                header->setProperty(kHotSectionProperty, hot);
                header->viewport()->update();
            }
        }
    }
    // Events are never consumed here; the base filter's result is returned.
    return QProxyStyle::eventFilter(watched, event);
}
