// Pixel probes on offscreen pictures of real widgets drawn by the dark style, at points taken from the
// style's own geometry. The same tests run once more at a scale factor of 2 (app_style_scaled_tests):
// lines are counted in device pixels, areas in logical ones.

#include "app/DarkListRowDelegate.h"
#include "app/DarkPalette.h"
#include "app/TovalundVisualManagerDarkMode.h"
#include "tests/support/ThreadCpuTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

#ifndef TOV_EXPECTED_PIXEL_RATIO
#define TOV_EXPECTED_PIXEL_RATIO 1
#endif

void EnsureApplication() {
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (TOV_EXPECTED_PIXEL_RATIO != 1) {
            // The scaled run: every logical pixel is drawn as 2 x 2 device pixels.
            setenv("QT_SCALE_FACTOR", "2", 1);
        }
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    if (dynamic_cast<TovalundVisualManagerDarkMode*>(QApplication::style()) == nullptr) {
        ApplyDarkPalette(*qApp);
    }
}

QRgb Rgb(uint32_t color) {
    return qRgb(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

// A picture of a widget, read in logical or device coordinates.
struct Picture {
    QImage image;
    qreal ratio = 1;

    // The pixel under a logical point.
    QRgb At(const QPointF& logical) const {
        return Device(QPoint(static_cast<int>(std::floor(logical.x() * ratio)),
                             static_cast<int>(std::floor(logical.y() * ratio))));
    }
    // The pixel `dx`, `dy` device pixels from a logical point.
    QRgb Device(const QPointF& logical, int dx, int dy) const {
        return Device(QPoint(static_cast<int>(std::floor(logical.x() * ratio)) + dx,
                             static_cast<int>(std::floor(logical.y() * ratio)) + dy));
    }
    QRgb Device(const QPoint& p) const {
        if (!image.rect().contains(p)) {
            ADD_FAILURE() << "probe outside the picture at " << p.x() << "," << p.y();
            return 0;
        }
        return image.pixel(p) | 0xFF000000u;
    }
    // The brightest grey level (the largest channel) within a logical rectangle.
    int Brightest(const QRectF& logical) const {
        const QRect r =
            QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect() & image.rect();
        int best = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = image.pixel(x, y);
                best = std::max({best, qRed(c), qGreen(c), qBlue(c)});
            }
        }
        return best;
    }
    bool Holds(const QRectF& logical, QRgb color) const {
        const QRect r =
            QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect() & image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if ((image.pixel(x, y) | 0xFF000000u) == color) {
                    return true;
                }
            }
        }
        return false;
    }
};

Picture Grab(QWidget* widget) {
    const QPixmap pixmap = widget->grab();
    return {pixmap.toImage().convertToFormat(QImage::Format_RGB32), pixmap.devicePixelRatio()};
}

std::string Hex(QRgb c) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", c & 0xFFFFFFu);
    return text;
}

#define EXPECT_COLOR(actual, colorref) EXPECT_EQ(Hex(actual), Hex(Rgb(colorref)))

// The widgets' style options, which they keep to themselves.
struct Combo : QComboBox {
    using QComboBox::initStyleOption;
};
struct Spin : QSpinBox {
    using QSpinBox::initStyleOption;
};
struct Slider : QSlider {
    using QSlider::initStyleOption;
    Slider() : QSlider(Qt::Horizontal) {}
    // Where the style puts one of its parts (groove, handle) now.
    QRect Rect(QStyle::SubControl part) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
    }
};
struct Check : QCheckBox {
    using QCheckBox::initStyleOption;
    explicit Check(const QString& text) : QCheckBox(text) {}
};

class DarkStyleTest : public ::testing::Test {
protected:
    DarkStyleTest() {
        EnsureApplication();
        // As the main frame sets it: the unit of the device pixels.
        const QScreen* screen = QGuiApplication::primaryScreen();
        DarkThemeUnit =
            DarkThemeUnitForDpi(DeviceDpi(screen->logicalDotsPerInch(), qApp->devicePixelRatio()));
    }
    ~DarkStyleTest() override { DarkThemeUnit = 1; }

    static void ShowActive(QWidget* window) {
        // Away from where the pointer rests, so that nothing is drawn hot.
        window->move(400, 300);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    }
};

TEST_F(DarkStyleTest, RunsAtTheExpectedScale) {
    EXPECT_EQ(qApp->devicePixelRatio(), TOV_EXPECTED_PIXEL_RATIO);
    EXPECT_EQ(DarkThemeUnit, TOV_EXPECTED_PIXEL_RATIO);
    QPushButton button;
    button.resize(10, 10);
    EXPECT_EQ(Grab(&button).image.width(), 10 * TOV_EXPECTED_PIXEL_RATIO);
}

TEST_F(DarkStyleTest, ThePaletteCarriesTheControlStates) {
    const QPalette palette = MakeDarkPalette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window).rgb(), Rgb(DarkColorBack));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base).rgb(), Rgb(DarkColorFace));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text).rgb(), Rgb(DarkColorText));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base).rgb(), Rgb(DarkColorBack));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text).rgb(), Rgb(DarkColorTextDisabled));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText).rgb(), Rgb(DarkColorTextDisabled));

    QLineEdit edit;
    QLineEdit readOnly;
    readOnly.setReadOnly(true);
    QLineEdit disabledReadOnly;
    disabledReadOnly.setReadOnly(true);
    disabledReadOnly.setEnabled(false);
    QLabel label;
    QLabel disabledLabel;
    disabledLabel.setEnabled(false);
    QDialog dialog;
    QListWidget list;
    QPushButton disabledButton;
    disabledButton.setEnabled(false);
    QScrollBar bar;
    const struct {
        QWidget* widget;
        DarkCtlState state;
    } cases[] = {{&edit, DarkCtlState::Enabled},
                 {&readOnly, DarkCtlState::ReadOnlyEdit},
                 {&disabledReadOnly, DarkCtlState::Disabled},
                 {&label, DarkCtlState::Background},
                 {&disabledLabel, DarkCtlState::DisabledStatic},
                 {&dialog, DarkCtlState::Background},
                 {&list, DarkCtlState::Enabled},
                 {&disabledButton, DarkCtlState::Disabled},
                 {&bar, DarkCtlState::Enabled}};
    for (const auto& c : cases) {
        EXPECT_EQ(DarkCtlStateOf(c.widget), c.state) << c.widget->metaObject()->className();
    }
    EXPECT_EQ(GetDarkBrush(DarkCtlState::Enabled).color().rgb(), Rgb(DarkColorFace));
    EXPECT_EQ(GetDarkBrush(DarkCtlState::ReadOnlyEdit).color().rgb(), Rgb(DarkColorBack));
}

TEST_F(DarkStyleTest, PushButtonsShowTheirState) {
    enum class Setup { Normal, Hot, Pressed, Disabled, Default };
    const struct {
        Setup setup;
        uint32_t face;
        uint32_t outer; // the outermost device pixel
        uint32_t inner; // one device pixel in
    } cases[] = {
        {Setup::Normal, DarkColorFace, DarkColorFace, DarkColorFace},
        {Setup::Hot, DarkColorFaceHot, DarkColorFaceHot, DarkColorFaceHot},
        {Setup::Pressed, DarkColorBack, DarkColorBack, DarkColorBack},
        {Setup::Disabled, DarkColorBack, DarkColorEdge, DarkColorBack},
        {Setup::Default, DarkColorFace, DarkColorFocus, DarkColorFocus},
    };
    for (const auto& c : cases) {
        QPushButton button(QStringLiteral("OK"));
        button.resize(120, 30);
        switch (c.setup) {
        case Setup::Hot:
            button.setAttribute(Qt::WA_UnderMouse);
            break;
        case Setup::Pressed:
            button.setDown(true);
            break;
        case Setup::Disabled:
            button.setEnabled(false);
            break;
        case Setup::Default:
            button.setDefault(true);
            break;
        case Setup::Normal:
            break;
        }
        const Picture picture = Grab(&button);
        SCOPED_TRACE(static_cast<int>(c.setup));
        EXPECT_COLOR(picture.Device(QPointF(0, 0), 4, 4), c.face);
        EXPECT_COLOR(picture.Device(QPointF(0, 15), 0, 0), c.outer);
        EXPECT_COLOR(picture.Device(QPointF(0, 15), 1, 0), c.inner);
    }
}

TEST_F(DarkStyleTest, CheckBoxesKeepTheMarkLightAndGreyTheirText) {
    const struct {
        bool checked;
        bool enabled;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " enabled " << c.enabled);
        Check box(QStringLiteral("MMMMMM"));
        box.setChecked(c.checked);
        box.setEnabled(c.enabled);
        box.resize(box.sizeHint());
        QStyleOptionButton option;
        box.initStyleOption(&option);
        const QRect ring = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        const QRect text = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
        const Picture picture = Grab(&box);
        EXPECT_COLOR(picture.Device(ring.topLeft(), 0, 0), DarkColorFocus);
        EXPECT_COLOR(picture.Device(ring.topLeft(), 1, 1), DarkColorBack);
        const QRectF inside = QRectF(ring).adjusted(3, 3, -3, -3);
        // The mark in the normal tint, also when disabled; none when unchecked.
        if (c.checked) {
            EXPECT_GE(picture.Brightest(inside), 0xC0);
        } else {
            EXPECT_EQ(picture.Brightest(inside), 0x1F);
        }
        // The text: light when enabled, never brighter than the disabled grey when not.
        if (c.enabled) {
            EXPECT_GE(picture.Brightest(text), 0xC0);
        } else {
            EXPECT_LE(picture.Brightest(text), 0x5C);
            EXPECT_GT(picture.Brightest(text), 0x1F);
        }
    }
    QRadioButton radio(QStringLiteral("R"));
    radio.setChecked(true);
    radio.resize(radio.sizeHint());
    EXPECT_GE(Grab(&radio).Brightest(QRectF(0, 0, radio.height(), radio.height())), 0xC0);
}

TEST_F(DarkStyleTest, ComboBoxesShowHotFocusedAndDisabled) {
    enum class Setup { Normal, Hot, Disabled, Focused };
    const struct {
        Setup setup;
        uint32_t face;
        uint32_t outer;
        uint32_t second;
    } cases[] = {
        {Setup::Normal, DarkColorFace, DarkColorEdge, DarkColorFace},
        {Setup::Hot, DarkColorFaceHot, DarkColorEdge, DarkColorFaceHot},
        {Setup::Disabled, DarkColorBack, DarkColorEdge, DarkColorBack},
        {Setup::Focused, DarkColorFace, DarkColorFocus, DarkColorFocus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        Combo combo;
        combo.addItems({QStringLiteral("A"), QStringLiteral("B")});
        combo.resize(160, combo.sizeHint().height());
        if (c.setup == Setup::Hot) {
            combo.setAttribute(Qt::WA_UnderMouse);
        } else if (c.setup == Setup::Disabled) {
            combo.setEnabled(false);
        } else if (c.setup == Setup::Focused) {
            ShowActive(&combo);
            combo.setFocus();
            ASSERT_TRUE(combo.hasFocus());
        }
        QStyleOptionComboBox option;
        combo.initStyleOption(&option);
        const QRect arrow =
            combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
        const Picture picture = Grab(&combo);
        // A point of the field just before the arrow, clear of the text.
        EXPECT_COLOR(picture.At(QPointF(arrow.left() - 6, combo.height() / 2.0)), c.face);
        EXPECT_COLOR(picture.Device(QPointF(0, combo.height() / 2.0), 0, 0), c.outer);
        EXPECT_COLOR(picture.Device(QPointF(0, combo.height() / 2.0), 1, 0), c.second);
        EXPECT_GE(picture.Brightest(arrow), c.setup == Setup::Disabled ? 0x5C : 0xC0);
        if (c.setup == Setup::Disabled) {
            EXPECT_LE(picture.Brightest(arrow), 0x5C);
        }
    }
}

TEST_F(DarkStyleTest, SpinBoxesShowTheirHalvesAndTheReadOnlyEdit) {
    Spin spin;
    spin.resize(120, spin.sizeHint().height());
    ShowActive(&spin);
    QStyleOptionSpinBox option;
    spin.initStyleOption(&option);
    const QRect up = spin.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &spin);
    const QRect field =
        spin.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &spin);
    Picture picture = Grab(&spin);
    EXPECT_COLOR(picture.Device(up.topLeft(), 0, 0), DarkColorEdge); // the arrows' frame
    EXPECT_COLOR(picture.Device(up.topLeft(), 1, 1), DarkColorFace); // an idle half
    // A point of the edit field clear of the text.
    const QPointF clear(field.right() - 4, field.center().y());
    EXPECT_COLOR(picture.At(clear), DarkColorFace); // the enabled edit
    // Pressed in the upper half: the half is drawn pressed in.
    QTest::mousePress(&spin, Qt::LeftButton, Qt::NoModifier, up.center());
    picture = Grab(&spin);
    EXPECT_COLOR(picture.Device(up.topLeft(), 1, 1), DarkColorBack);
    QTest::mouseRelease(&spin, Qt::LeftButton, Qt::NoModifier, up.center());
    spin.hide();

    Spin readOnly;
    readOnly.setReadOnly(true);
    readOnly.resize(120, readOnly.sizeHint().height());
    EXPECT_COLOR(Grab(&readOnly).At(clear), DarkColorBack);
    Spin disabled;
    disabled.setEnabled(false);
    disabled.resize(120, disabled.sizeHint().height());
    picture = Grab(&disabled);
    EXPECT_COLOR(picture.At(clear), DarkColorBack);
    EXPECT_COLOR(picture.Device(up.topLeft(), 1, 1), DarkColorEdge); // each disabled half framed
    EXPECT_LE(picture.Brightest(up), 0x5C);
}

TEST_F(DarkStyleTest, EditsAnswerEnabledReadOnlyDisabledAndFocused) {
    enum class Setup { Enabled, ReadOnly, Disabled, Focused };
    const struct {
        Setup setup;
        uint32_t inside;
        uint32_t outer;
    } cases[] = {{Setup::Enabled, DarkColorFace, DarkColorEdge},
                 {Setup::ReadOnly, DarkColorBack, DarkColorEdge},
                 {Setup::Disabled, DarkColorBack, DarkColorEdge},
                 {Setup::Focused, DarkColorFace, DarkColorFocus}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        QLineEdit edit;
        edit.resize(150, edit.sizeHint().height());
        if (c.setup == Setup::ReadOnly) {
            edit.setReadOnly(true);
        } else if (c.setup == Setup::Disabled) {
            edit.setEnabled(false);
        } else if (c.setup == Setup::Focused) {
            ShowActive(&edit);
            edit.setFocus();
        }
        const Picture picture = Grab(&edit);
        EXPECT_COLOR(picture.Device(QPointF(0, 0), 3, 3), c.inside);
        EXPECT_COLOR(picture.Device(QPointF(0, 0), 0, 0), c.outer);
        EXPECT_COLOR(picture.Device(QPointF(0, 0), 1, 1), DarkColorBack);
    }
    // Text boxes follow the read-only state when it changes.
    QPlainTextEdit text;
    text.resize(150, 80);
    text.ensurePolished();
    EXPECT_COLOR(Grab(&text).At(QPointF(75, 60)), DarkColorFace);
    text.setReadOnly(true);
    EXPECT_COLOR(Grab(&text).At(QPointF(75, 60)), DarkColorBack);
}

// The contrast ratio of two colours as the web's accessibility rules measure it: (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter one over the darker.
double ContrastRatio(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Selected text must be seen at once: in a line edit, the edit of a combo box, a spin box and a
// multi-line edit, the colour behind the selected text stands at least 2:1 in contrast against the edit's
// face (the face against the row highlight is 1.08:1), and the selected text stays light on it.
TEST_F(DarkStyleTest, SelectedTextStandsOutOfTheEditFace) {
    const QString text = QStringLiteral("xxxxxx");
    QLineEdit line;
    line.setText(text);
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(text);
    QSpinBox spin;
    spin.setRange(0, 999999);
    spin.setValue(888888);
    QPlainTextEdit plain;
    plain.setPlainText(text + QLatin1Char('\n') + text);
    plain.setFrameShape(QFrame::NoFrame);
    struct Case {
        const char* name;
        QWidget* shown;
        QWidget* edit; // where the text lies
        std::function<void()> select;
    };
    const Case cases[] = {
        {"line edit", &line, &line, [&] { line.selectAll(); }},
        {"combo box", &combo, combo.lineEdit(), [&] { combo.lineEdit()->selectAll(); }},
        {"spin box", &spin, nullptr, [&] { spin.selectAll(); }},
        {"multi-line edit", &plain, nullptr, [&] { plain.selectAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.shown->resize(
            260, qobject_cast<QPlainTextEdit*>(c.shown) != nullptr ? 90 : c.shown->sizeHint().height());
        ShowActive(c.shown);
        c.shown->setFocus();
        c.select();
        QWidget* edit = c.edit != nullptr ? c.edit : c.shown->findChild<QLineEdit*>();
        if (edit == nullptr) {
            edit = static_cast<QPlainTextEdit*>(c.shown)->viewport();
        }
        const QRect area(edit->mapTo(c.shown, QPoint(0, 0)), edit->size());
        const QFontMetrics metrics(edit->font());
        const int textWidth = metrics.horizontalAdvance(text);
        const int lineTop = qobject_cast<QPlainTextEdit*>(c.shown) != nullptr
                                ? area.top() + 4
                                : area.center().y() - metrics.height() / 2;
        // Within the selected text, and on the face right of it.
        const QRectF selected(area.left() + 6, lineTop + 2, textWidth - 8, metrics.height() - 4);
        const QPointF face(area.left() + textWidth + 40, lineTop + metrics.height() / 2.0);
        const Picture picture = Grab(c.shown);
        std::map<QRgb, int> counts;
        for (int y = qRound(selected.top() * picture.ratio); y < qRound(selected.bottom() * picture.ratio);
             ++y) {
            for (int x = qRound(selected.left() * picture.ratio);
                 x < qRound(selected.right() * picture.ratio); ++x) {
                ++counts[picture.image.pixel(x, y) | 0xFF000000u];
            }
        }
        ASSERT_FALSE(counts.empty());
        const QRgb selection =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        const QRgb faceColor = picture.At(face);
        EXPECT_GE(ContrastRatio(selection, faceColor), 2.0)
            << "selection " << Hex(selection) << " on the face " << Hex(faceColor);
        EXPECT_GE(picture.Brightest(selected), 0xC0);
        c.shown->hide();
    }
}

// The current row of an open drop-down list, whether the box is a plain list or editable, stands out of
// the list's face as the selection in edits does (at least 2:1; the row highlight of other lists stands at
// 1.05:1 on that face), with light text on it; the other rows keep the face.
TEST_F(DarkStyleTest, TheCurrentRowOfAnOpenDropDownListStandsOut) {
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "drop-down list");
        QComboBox combo;
        combo.setEditable(editable);
        for (int i = 0; i < 5; ++i) {
            combo.addItem(QStringLiteral("xxxxxx"));
        }
        combo.setCurrentIndex(2);
        combo.resize(200, combo.sizeHint().height());
        ShowActive(&combo);
        combo.showPopup();
        QAbstractItemView* list = combo.view();
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->currentIndex().row(), 2);
        const auto rowRect = [&](int row) {
            return QRectF(list->visualRect(combo.model()->index(row, 0)))
                .translated(list->viewport()->mapTo(list, QPoint(0, 0)));
        };
        const Picture picture = Grab(list);
        // Right of the text, clear of it.
        const auto clear = [&](int row) {
            return picture.At(QPointF(rowRect(row).right() - 4, rowRect(row).center().y()));
        };
        const QRgb current = clear(2);
        const QRgb other = clear(0);
        EXPECT_COLOR(other, DarkColorFace);
        EXPECT_GE(ContrastRatio(current, other), 2.0)
            << "row " << Hex(current) << " on the list " << Hex(other);
        EXPECT_GE(picture.Brightest(rowRect(2)), 0xC0);
        combo.hidePopup();
    }
}

TEST_F(DarkStyleTest, ListRowsKeepTheHighlightOnTheLastSelectedRow) {
    QStandardItemModel model(5, 2);
    for (int row = 0; row < 5; ++row) {
        auto* item = new QStandardItem(QString());
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
        model.setItem(row, 0, item);
        model.setItem(row, 1, new QStandardItem(QString()));
    }
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.resize(300, 250);
    view.ensurePolished();
    auto* delegate = dynamic_cast<DarkListRowDelegate*>(view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    view.selectRow(2);
    const auto cell = [&](int row, int column) { return view.visualRect(model.index(row, column)); };
    const auto probe = [&](const Picture& p, int row) {
        const QRect r = cell(row, 1).translated(view.viewport()->pos());
        return p.At(QPointF(r.center()));
    };
    Picture picture = Grab(&view);
    EXPECT_COLOR(probe(picture, 2), DarkColorHighlight);
    EXPECT_COLOR(probe(picture, 1), DarkColorBack);
    const QRect selected = cell(2, 1).translated(view.viewport()->pos());
    EXPECT_COLOR(picture.Device(QPointF(selected.center().x(), selected.top()), 0, 0), DarkColorFocus);
    // Deselecting leaves the highlight where it was.
    view.clearSelection();
    picture = Grab(&view);
    EXPECT_COLOR(probe(picture, 2), DarkColorHighlight);
    view.selectRow(4);
    picture = Grab(&view);
    EXPECT_COLOR(probe(picture, 4), DarkColorHighlight);
    EXPECT_COLOR(probe(picture, 2), DarkColorBack);
    // An unchecked check box: an empty focus-coloured square.
    QStyleOptionViewItem option;
    option.rect = cell(0, 0);
    option.widget = &view;
    const QRectF box = delegate->CheckBoxRect(option).translated(view.viewport()->pos());
    EXPECT_COLOR(picture.At(box.center()), DarkColorBack);
    EXPECT_COLOR(picture.Device(box.topLeft(), -2, -2), DarkColorFocus);
    // The header: background, edge line at the bottom, the hot item lighter.
    QHeaderView* header = view.horizontalHeader();
    const QRect section(header->sectionViewportPosition(1) + header->x(), header->y(), header->sectionSize(1),
                        header->height());
    EXPECT_COLOR(picture.At(QPointF(section.center())), DarkColorBack);
    EXPECT_COLOR(picture.Device(QPointF(section.center().x(), section.bottom() + 1), 0, -1), DarkColorEdge);
    const QPointF hover(header->sectionViewportPosition(1) + 5, header->height() / 2.0);
    QHoverEvent move(QEvent::HoverMove, hover, header->viewport()->mapToGlobal(hover), QPointF(-1, -1));
    QApplication::sendEvent(header->viewport(), &move);
    picture = Grab(&view);
    EXPECT_COLOR(picture.At(QPointF(section.center())), DarkColorFaceHot);
}

TEST_F(DarkStyleTest, SlidersDrawChannelThumbAndTicks) {
    for (bool ticks : {true, false}) {
        SCOPED_TRACE(ticks);
        Slider slider;
        slider.setRange(50, 150);
        slider.setValue(100);
        slider.setTickInterval(25);
        slider.setTickPosition(ticks ? QSlider::TicksBelow : QSlider::NoTicks);
        slider.resize(200, slider.sizeHint().height());
        const QRect groove = slider.Rect(QStyle::SC_SliderGroove);
        const QRect handle = slider.Rect(QStyle::SC_SliderHandle);
        const Picture picture = Grab(&slider);
        EXPECT_COLOR(picture.At(QPointF(groove.left() + 6, groove.center().y())), DarkColorFace);
        EXPECT_COLOR(picture.Device(groove.topLeft(), 0, 0), DarkColorEdge);
        EXPECT_COLOR(picture.At(QPointF(handle.center())), DarkColorFaceHot);
        EXPECT_COLOR(
            picture.Device(QPointF(handle.left() + std::floor(handle.width() / 8.0), handle.center().y()), 0,
                           0),
            DarkColorFocus);
        // The first tick lies a quarter thumb inside the channel's start, below the channel.
        const QRectF below(groove.left() + handle.width() / 4.0 - 1, groove.bottom() + 1, 3,
                           slider.height() - groove.bottom() - 1);
        EXPECT_EQ(picture.Holds(below, Rgb(DarkColorFocus)), ticks);
    }
}

// A slider over the whole int range (a script may declare one) has more tick positions than the int can
// count and than the channel has pixels: the range is taken in 64 bits, and at most one mark is drawn per
// pixel, so the slider paints in under 50 ms with its marks in place.
TEST_F(DarkStyleTest, ASliderOverTheWholeIntRangePaintsQuicklyWithItsTicks) {
    struct Case {
        const char* name;
        int minimum;
        int maximum;
        int interval; // 0: the page step
    };
    // The page step first: without the limit per pixel it is the quickest to fail (some 2 x 10^8 marks,
    // seconds), and the first slow paint ends the test.
    const Case cases[] = {
        {"0..2147483647 every page", 0, INT_MAX, 0},
        {"0..2147483647 every 1", 0, INT_MAX, 1},
        {"whole int range every 1", INT_MIN, INT_MAX, 1},
    };
    constexpr auto kBound = std::chrono::milliseconds(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slider slider;
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.maximum / 2);
        slider.setTickInterval(c.interval);
        slider.setTickPosition(QSlider::TicksBelow);
        slider.resize(200, slider.sizeHint().height());
        // The processor time of the paint, which a busy machine does not stretch; the best of three, so that
        // a paint that happens to meet a cold cache does not fail it (a paint far beyond the bound needs no
        // second try).
        auto best = std::chrono::nanoseconds::max();
        Picture picture;
        for (int attempt = 0; attempt == 0 || (attempt < 3 && best >= kBound && best < 10 * kBound);
             ++attempt) {
            const auto start = ThreadCpuTime();
            picture = Grab(&slider);
            best = std::min(best, ThreadCpuTime() - start);
        }
        ASSERT_LT(best, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(best).count()
                                << " ms";

        const QRect groove = slider.Rect(QStyle::SC_SliderGroove);
        const QRect handle = slider.Rect(QStyle::SC_SliderHandle);
        // Marks at both ends of the span and in between.
        const qreal start = groove.left() + handle.width() / 4.0;
        const qreal end = groove.right() - handle.width() / 4.0;
        for (qreal at : {start, (start + end) / 2, end}) {
            const QRectF below(at - 1, groove.bottom() + 1, 3, slider.height() - groove.bottom() - 1);
            EXPECT_TRUE(picture.Holds(below, Rgb(DarkColorFocus))) << "no mark near " << at;
        }
    }
}

TEST_F(DarkStyleTest, TheSelectedTabOpensIntoTheBody) {
    QTabWidget tabs;
    for (const char* name : {"First", "Second", "Third"}) {
        tabs.addTab(new QWidget, QString::fromLatin1(name));
    }
    tabs.setCurrentIndex(1);
    tabs.resize(300, 150);
    ShowActive(&tabs);
    QTabBar* bar = tabs.tabBar();
    const int overlap = tabs.style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, &tabs);
    const qreal bodyTop = bar->geometry().bottom() + 1 - overlap;
    const auto below = [&](int tab) {
        return QPointF(bar->geometry().left() + bar->tabRect(tab).center().x(), bodyTop);
    };
    Picture picture = Grab(&tabs);
    // The body's border runs under the first and third tabs and is cut under the selected one.
    EXPECT_COLOR(picture.At(below(0)), DarkColorEdge);
    EXPECT_COLOR(picture.At(below(2)), DarkColorEdge);
    EXPECT_COLOR(picture.At(below(1)), DarkColorBack);
    // The selected tab's own border, and an idle tab's background.
    const QRect selected = bar->tabRect(1).translated(bar->pos());
    EXPECT_COLOR(picture.Device(QPointF(selected.left(), selected.center().y()), -2, 0), DarkColorEdge);
    const QRect first = bar->tabRect(0).translated(bar->pos());
    EXPECT_COLOR(picture.Device(QPointF(first.left(), first.center().y()), 2, 0), DarkColorBack);
    // Under the pointer an idle tab lights up.
    const QPointF hover = bar->tabRect(0).center();
    QHoverEvent move(QEvent::HoverMove, hover, bar->mapToGlobal(hover), QPointF(-1, -1));
    QApplication::sendEvent(bar, &move);
    picture = Grab(&tabs);
    EXPECT_COLOR(picture.Device(QPointF(first.left(), first.center().y()), 2, 0), DarkColorFace);
}

TEST_F(DarkStyleTest, MenusOutlineTheHighlightedItem) {
    QMenu menu;
    QAction* normal = menu.addAction(QStringLiteral("A"));
    QAction* highlighted = menu.addAction(QStringLiteral("B"));
    QAction* separator = menu.addSeparator();
    menu.addAction(QStringLiteral("C"));
    menu.setActiveAction(highlighted);
    menu.ensurePolished();
    menu.adjustSize();
    const Picture picture = Grab(&menu);
    const QRect item = menu.actionGeometry(highlighted);
    EXPECT_COLOR(picture.Device(QPointF(0, 0), 0, 0), DarkColorEdge); // the border
    EXPECT_COLOR(picture.Device(item.topLeft(), 0, 0), DarkColorFocus);
    EXPECT_COLOR(picture.Device(item.topLeft(), DarkThemeUnit - 1, DarkThemeUnit - 1), DarkColorFocus);
    EXPECT_COLOR(picture.Device(item.topLeft(), DarkThemeUnit, DarkThemeUnit), DarkColorHighlight);
    EXPECT_COLOR(picture.At(QPointF(menu.actionGeometry(normal).right() - 6,
                                    menu.actionGeometry(normal).center().y())),
                 DarkColorMenuBack);
    const QRect line = menu.actionGeometry(separator);
    EXPECT_TRUE(
        picture.Holds(QRectF(line.center().x(), line.top(), 1, line.height()), Rgb(DarkColorHighlight)));
}

TEST_F(DarkStyleTest, ToolBarButtonsStatusBarAndTheFocusedPane) {
    QMainWindow window;
    QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
    QAction* checked = bar->addAction(QStringLiteral("On"));
    checked->setCheckable(true);
    checked->setChecked(true);
    QAction* disabled = bar->addAction(QStringLiteral("Off"));
    disabled->setEnabled(false);
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    auto* focused = new QDockWidget(QStringLiteral("Focused"), &window);
    auto* edit = new QLineEdit;
    focused->setWidget(edit);
    window.addDockWidget(Qt::BottomDockWidgetArea, focused);
    auto* other = new QDockWidget(QStringLiteral("Other"), &window);
    other->setWidget(new QLabel(QStringLiteral("none")));
    window.addDockWidget(Qt::BottomDockWidgetArea, other);
    window.statusBar()->showMessage(QStringLiteral("ready"));
    window.resize(500, 400);
    ShowActive(&window);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QCoreApplication::processEvents();
    const Picture picture = Grab(&window);

    // A checked tool-bar button: the focus colour's outline, U wide, around the highlight.
    const QRect on = bar->widgetForAction(checked)->geometry().translated(bar->pos());
    EXPECT_COLOR(picture.Device(on.topLeft(), 0, 0), DarkColorFocus);
    EXPECT_COLOR(picture.Device(on.topLeft(), DarkThemeUnit + 1, DarkThemeUnit + 1), DarkColorHighlight);
    // A disabled one: no fill at all.
    const QRect off = bar->widgetForAction(disabled)->geometry().translated(bar->pos());
    EXPECT_COLOR(picture.Device(off.topLeft(), 1, 1), DarkColorBack);

    // The status bar is lighter than the panes.
    const QRect status = window.statusBar()->geometry();
    EXPECT_COLOR(picture.At(QPointF(status.right() - 40, status.center().y())), DarkColorEdge);

    // The focused pane's caption has the accent strip, 2U device pixels, red 0x71 green 0x60 blue 0xE8.
    const QPoint top = focused->geometry().topLeft() + QPoint(focused->width() / 2, 0);
    const QRgb accent = picture.Device(top, 0, 0);
    EXPECT_EQ(qRed(accent), 0x71);
    EXPECT_EQ(qGreen(accent), 0x60);
    EXPECT_EQ(qBlue(accent), 0xE8);
    EXPECT_COLOR(picture.Device(top, 0, 2 * DarkThemeUnit - 1), DarkColorAccent);
    EXPECT_COLOR(picture.Device(top, 0, 2 * DarkThemeUnit), DarkColorBack);
    const QPoint otherTop = other->geometry().topLeft() + QPoint(other->width() / 2, 0);
    EXPECT_COLOR(picture.Device(otherTop, 0, 0), DarkColorBack);
}

} // namespace
