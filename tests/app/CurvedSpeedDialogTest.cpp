// The curved timeline-speed dialog: samples of the easing curve, its presets, the typed values and the
// control points dragged on the canvas, all in the running modal dialog.

#include "app/dialogs/CCanvasWnd.h"
#include "app/dialogs/CDialogInsertCurvedTimelineSpeedEvent.h"
#include "app/dialogs/CSpinEdit.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

using Dialog = CDialogInsertCurvedTimelineSpeedEvent;
using Points = std::vector<IValueDialogs::CurvedSpeedPoint>;

// The cubic Bezier curve from (0, 0) through the control points a and b to (1, 1), in its closed form
// (the dialog evaluates it by repeated interpolation).
QPointF Bezier(double t, QPointF a, QPointF b) {
    const double u = 1.0 - t;
    const double wa = 3 * u * u * t;
    const double wb = 3 * u * t * t;
    const double w1 = t * t * t;
    return {wa * a.x() + wb * b.x() + w1, wa * a.y() + wb * b.y() + w1};
}

// The events the dialog should produce: divisions + 2 samples, ticks cut toward zero.
Points Expected(QPointF a, QPointF b, int divisions, double start, double end) {
    Points points;
    for (int i = 0; i <= divisions + 1; ++i) {
        const QPointF p = Bezier(static_cast<double>(i) / (divisions + 1), a, b);
        points.push_back(
            {static_cast<int32_t>(std::trunc(p.x() * 1920.0)), (1 - p.y()) * start + p.y() * end});
    }
    return points;
}

void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        // The two evaluations may round differently right at a whole tick.
        EXPECT_NEAR(actual[i].tickOffset, expected[i].tickOffset, 1);
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-9);
    }
}

void Type(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

class CurvedSpeedDialogTest : public AppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Quit(); }

    std::optional<Points> Ask() { return Doc().Services().valueDialogs->AskCurvedTimelineSpeed(); }
};

TEST_F(CurvedSpeedDialogTest, TheDefaultsGiveTwelveEventsOverOneMeasureEasingFromOneToZero) {
    QStringList shown;
    ModalScript script;
    script.Then<Dialog>([&](Dialog& dialog) {
        for (QLineEdit* edit : {dialog.StartEdit(), dialog.AxEdit(), dialog.AyEdit(), dialog.BxEdit(),
                                dialog.ByEdit(), dialog.EndEdit(), dialog.DivisionsEdit()->Edit()}) {
            shown << edit->text();
        }
        QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    });
    const auto points = Ask();
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(shown, (QStringList{"1.0000", "0.4200", "0.0000", "0.5800", "1.0000", "0.0000", "10"}));
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), 12u);
    EXPECT_EQ(points->front().tickOffset, 0);
    EXPECT_DOUBLE_EQ(points->front().value, 1.0);
    EXPECT_EQ(points->back().tickOffset, 1920);
    EXPECT_DOUBLE_EQ(points->back().value, 0.0);
    ExpectPoints(*points, Expected({0.42, 0.0}, {0.58, 1.0}, 10, 1.0, 0.0));
}

// What is typed shapes the events: values, control points and divisions (kept within 1..30 while the
// edit keeps the typed text).
TEST_F(CurvedSpeedDialogTest, TypedValuesShapeTheEvents) {
    struct Case {
        const char* start;
        const char* end;
        const char* ax;
        const char* ay;
        const char* divisions;
        QPointF a;
        int sampled; // divisions used
        double startValue;
        double endValue;
    } cases[] = {
        {"2", "0.5", "0.1", "0.9", "1", {0.1, 0.9}, 1, 2.0, 0.5},
        {"1", "3", "0.42", "0", "0", {0.42, 0.0}, 1, 1.0, 3.0},
        {"1", "3", "0.42", "0", "50", {0.42, 0.0}, 30, 1.0, 3.0},
        {"4", "4", "0.9", "-2", "5", {0.9, -2.0}, 5, 4.0, 4.0}, // start = end: every event gets it
        {"abc", "-1.5", "0.3", "0.3", "3", {0.3, 0.3}, 3, 0.0, -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisions);
        QString divisionsShown;
        ModalScript script;
        script.Then<Dialog>([&](Dialog& dialog) {
            Type(dialog.StartEdit(), QString::fromLatin1(c.start));
            Type(dialog.EndEdit(), QString::fromLatin1(c.end));
            Type(dialog.AxEdit(), QString::fromLatin1(c.ax));
            Type(dialog.AyEdit(), QString::fromLatin1(c.ay));
            Type(dialog.DivisionsEdit()->Edit(), QString::fromLatin1(c.divisions));
            divisionsShown = dialog.DivisionsEdit()->Text();
            QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
        });
        const auto points = Ask();
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(divisionsShown, QString::fromLatin1(c.divisions));
        ASSERT_TRUE(points.has_value());
        ExpectPoints(*points, Expected(c.a, {0.58, 1.0}, c.sampled, c.startValue, c.endValue));
        if (c.startValue == c.endValue) {
            for (const auto& p : *points) {
                EXPECT_DOUBLE_EQ(p.value, c.startValue);
            }
        }
    }
}

TEST_F(CurvedSpeedDialogTest, APresetSetsOnlyTheControlPointsAndTheEmptyItemNothing) {
    for (int item = 0; item <= 12; ++item) {
        SCOPED_TRACE(item);
        QString name;
        QStringList edits;
        ModalScript script;
        script.Then<Dialog>([&](Dialog& dialog) {
            Type(dialog.StartEdit(), QStringLiteral("2"));
            Type(dialog.DivisionsEdit()->Edit(), QStringLiteral("4"));
            // The preset list chosen with the keyboard, as far down as the item.
            QComboBox* list = dialog.PresetList();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < item; ++i) {
                QTest::keyClick(list, Qt::Key_Down);
            }
            name = list->currentText();
            for (QLineEdit* edit : {dialog.StartEdit(), dialog.AxEdit(), dialog.AyEdit(), dialog.BxEdit(),
                                    dialog.ByEdit(), dialog.DivisionsEdit()->Edit()}) {
                edits << edit->text();
            }
            QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
        });
        const auto points = Ask();
        ASSERT_TRUE(script.Finished());
        ASSERT_TRUE(points.has_value());
        QPointF a(0.42, 0.0);
        QPointF b(0.58, 1.0);
        if (item > 0) {
            const auto& preset = Dialog::kPresets[static_cast<size_t>(item - 1)];
            EXPECT_EQ(name, QString::fromLatin1(preset.name));
            a = preset.a;
            b = preset.b;
        } else {
            EXPECT_TRUE(name.isEmpty());
        }
        EXPECT_EQ(edits, (QStringList{item > 0 ? "2.0000" : "2", QString::number(a.x(), 'f', 4),
                                      QString::number(a.y(), 'f', 4), QString::number(b.x(), 'f', 4),
                                      QString::number(b.y(), 'f', 4), "4"}));
        ExpectPoints(*points, Expected(a, b, 4, 2.0, 0.0));
    }
    // The names and points of the list.
    EXPECT_STREQ(Dialog::kPresets[0].name, "InSine");
    EXPECT_EQ(Dialog::kPresets[9].b, QPointF(1.0, 0.45));
    EXPECT_EQ(Dialog::kPresets[10].a, QPointF(0.0, 0.55));
    EXPECT_STREQ(Dialog::kPresets[11].name, "InOutCirc");
}

// Drags on the canvas at points computed from its frame: the curve space's (0, 0) is 30 DIPs in from
// the lower-left corner and (1, 1) 30 DIPs in from the upper-right one.
TEST_F(CurvedSpeedDialogTest, DraggingAHandleMovesItsControlPoint) {
    struct Case {
        bool handleA;        // drag A, else B
        QPoint offFrameLeft; // the release point, in DIPs from the canvas's top-left
        bool releaseOutside; // the pointer leaves the canvas before the release
    } cases[] = {
        {true, {10, 5}, false},    // left of and above the frame: x < 0, y > 1
        {false, {-40, -25}, true}, // outside the canvas altogether (the canvas keeps the mouse)
        {true, {200, 300}, true},  // below the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offFrameLeft.x());
        QSize canvasSize;
        QPointF expected;
        QStringList edits;
        int dragDuring = -1;
        ModalScript script;
        script.Then<Dialog>([&](Dialog& dialog) {
            CCanvasWnd* canvas = dialog.Canvas();
            canvasSize = canvas->GetSizeInDips();
            const double w = canvasSize.width();
            const double h = canvasSize.height();
            const QPointF start = c.handleA ? QPointF(0.42, 0.0) : QPointF(0.58, 1.0);
            const QPoint handle(static_cast<int>(30 + start.x() * (w - 60)),
                                static_cast<int>((h - 30) - start.y() * (h - 60)));
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, handle);
            QTest::mouseMove(canvas, (handle + c.offFrameLeft) / 2);
            QTest::mouseMove(canvas, c.offFrameLeft);
            dragDuring = dialog.DragState();
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, c.offFrameLeft);
            // Where the pointer is in the curve space, in single precision.
            const int wi = canvasSize.width();
            const int hi = canvasSize.height();
            expected = QPointF(static_cast<float>(c.offFrameLeft.x() - 30) / static_cast<float>(wi - 60),
                               static_cast<float>(c.offFrameLeft.y() - (hi - 30)) /
                                   static_cast<float>(30 - (hi - 30)));
            QLineEdit* x = c.handleA ? dialog.AxEdit() : dialog.BxEdit();
            QLineEdit* y = c.handleA ? dialog.AyEdit() : dialog.ByEdit();
            edits << x->text() << y->text();
            QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
        });
        const auto points = Ask();
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(dragDuring, c.handleA ? 1 : 2);
        EXPECT_EQ(edits, (QStringList{QString::number(expected.x(), 'f', 4),
                                      QString::number(expected.y(), 'f', 4)}));
        ASSERT_TRUE(points.has_value());
        const QPointF a = c.handleA ? expected : QPointF(0.42, 0.0);
        const QPointF b = c.handleA ? QPointF(0.58, 1.0) : expected;
        ExpectPoints(*points, Expected(a, b, 10, 1.0, 0.0));
        if (c.handleA && expected.x() < 0) {
            // A left of the frame: the curve starts by going back in time.
            EXPECT_LT((*points)[1].tickOffset, 0);
        }
    }
}

TEST_F(CurvedSpeedDialogTest, APressBesideTheHandlesDragsNothingAndTheCanvasShowsTheCurve) {
    ModalScript script;
    std::optional<QRgb> background;
    std::optional<QRgb> handleA;
    std::optional<QRgb> onCurve;
    script.Then<Dialog>([&](Dialog& dialog) {
        CCanvasWnd* canvas = dialog.Canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(canvas, QPoint(100, 100));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        EXPECT_EQ(dialog.DragState(), 0);
        const QImage buffer = *canvas->GetBackBuffer();
        const qreal s = canvas->Scale();
        auto pixel = [&](QPointF dips) { return buffer.pixel((dips * s).toPoint()); };
        // The brightest pixel around a point (a line two DIPs wide covers one of them fully).
        auto brightest = [&](QPointF dips) {
            QRgb best = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const QRgb p = pixel(dips + QPointF(dx, dy));
                    best = qRed(p) > qRed(best) ? p : best;
                }
            }
            return best;
        };
        background = pixel({3, 3});
        // Inside A's handle, above the frame line it sits on.
        handleA = pixel(dialog.CanvasPoint({0.42, 0.0}) + QPointF(0, -3));
        // A corner of the drawn curve: the sixth of the twelve samples.
        onCurve = brightest(dialog.CanvasPoint(Bezier(5.0 / 11.0, {0.42, 0.0}, {0.58, 1.0})));
        QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    });
    const auto points = Ask();
    ASSERT_TRUE(script.Finished());
    ASSERT_TRUE(points.has_value());
    ExpectPoints(*points, Expected({0.42, 0.0}, {0.58, 1.0}, 10, 1.0, 0.0));
    EXPECT_EQ(*background, qRgb(31, 31, 31));
    // The handle: white at 160/255 over the background.
    EXPECT_NEAR(qRed(*handleA), 31 + (255 - 31) * 160 / 255, 3);
    EXPECT_GT(qRed(*onCurve), 200);
}

TEST_F(CurvedSpeedDialogTest, CancelEscapeAndTheCloseBoxAnswerNothing) {
    for (auto how :
         {ModalScript::Dismiss::CancelButton, ModalScript::Dismiss::Escape, ModalScript::Dismiss::CloseBox}) {
        SCOPED_TRACE(ModalScript::Name(how));
        ModalScript script;
        script.Then<Dialog>([&](Dialog& dialog) {
            Type(dialog.StartEdit(), QStringLiteral("5"));
            ModalScript::DismissDialog(dialog, how, dialog.CancelButton());
        });
        EXPECT_FALSE(Ask().has_value());
        EXPECT_TRUE(script.Finished());
    }
}

} // namespace
