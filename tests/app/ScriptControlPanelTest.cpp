// The variable panel of the script-slide dialog: its rows of real controls, the values they hand the
// script, the changes they report and the panel's scrolling.

#include "app/scripts/CTovalundScriptControlPanelWnd.h"
#include "base/NumberText.h"
#include "tests/app/AppFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

namespace {

// Builds a Track variable from its value and bounds; with pow2 set the row reports two to the
// power of the slider position, so value 5 reads as 32 and one step right reads as 64.
ScriptVariable Track(const char* name, int32_t min, int32_t max, int32_t value, bool pow2 = false) {
    ScriptVariable v;
    v.kind = ScriptVariableKind::Track;
    v.name = name;
    v.label = u"track";
    v.track = {value, min, max, pow2};
    return v;
}

ScriptVariable Check(const char* name, bool checked) {
    ScriptVariable v;
    v.kind = ScriptVariableKind::Check;
    v.name = name;
    v.label = u"check";
    v.check.checked = checked;
    return v;
}

// Builds a Beat variable; in the test below 1 measure and 3 of division 4 give 1920 + 1440, and a
// division of 5 matches no entry, leaving the combo at index -1 and the value at 0.
ScriptVariable Beat(const char* name, int32_t measures, int32_t numerator, int32_t division) {
    ScriptVariable v;
    v.kind = ScriptVariableKind::Beat;
    v.name = name;
    v.label = u"beat";
    v.beat = {measures, numerator, division};
    return v;
}

class ScriptControlPanelTest : public ::testing::Test {
protected:
    // The comma expression makes sure the application exists before the panel widget is built
    // without a parent; onChange only counts calls, so tests compare `changes` after each step.
    ScriptControlPanelTest() : panel((EnsureApplication(), nullptr)) {
        panel.resize(430, 288);
        panel.onChange = [this] { ++changes; };
    }
    // Sends one synthetic wheel message straight to the viewport, with only the angle delta set
    // and no pixel delta.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(100, 100);
        // The empty QPoint is the pixel delta and QPoint(0, delta) the vertical angle delta; a
        // negative delta turns the wheel downwards.
        QWheelEvent event(at, panel.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel.viewport(), &event);
    }
    CTovalundScriptControlPanelWnd panel;
    int changes = 0;
};

// The duplicate "steps" checks that a repeated name gets no second row while still counting in the
// layout and in the globals.
TEST_F(ScriptControlPanelTest, RowsHandTheScriptTheirValues) {
    const std::vector<ScriptVariable> variables = {
        Track("steps", 0, 10, 5, true), Beat("length", 1, 3, 4), Beat("sixty", 0, 1, 6),
        Beat("none", 0, 1, 5),          Check("mirror", false),  Track("steps", 0, 3, 1),
    };
    panel.SetVariables(variables);
    auto* steps = dynamic_cast<UITrack*>(panel.RowFor("steps"));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->GetValue(), 32);
    EXPECT_EQ(steps->ValueLabel()->text(), QStringLiteral("32"));
    auto* length = dynamic_cast<UIBeat*>(panel.RowFor("length"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->GetValue(), 1920 + 1440);
    EXPECT_EQ(length->Division()->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dynamic_cast<UIBeat*>(panel.RowFor("sixty"))->Division()->currentText(), QStringLiteral("64"));
    auto* none = dynamic_cast<UIBeat*>(panel.RowFor("none"));
    EXPECT_EQ(none->Division()->currentIndex(), -1);
    EXPECT_EQ(none->GetValue(), 0);
    // The second "steps" gets no row but keeps its band, and both globals take the first row's value.
    EXPECT_EQ(panel.Model().ContentHeight(), 34 + 38 * 3 + 34 + 34);
    // Globals gives one entry per variable in input order, so index 5 is the repeated "steps",
    // which takes the first row's 32.
    const auto globals = panel.Globals(variables);
    ASSERT_EQ(globals.size(), 6U);
    EXPECT_EQ(globals[5].name, "steps");
    EXPECT_EQ(globals[5].value, 32);
    EXPECT_EQ(changes, 0);

    // Every change in a row is reported, with the new value.
    steps->Slider()->setFocus();
    QTest::keyClick(steps->Slider(), Qt::Key_Right);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(steps->GetValue(), 64);
    EXPECT_EQ(steps->ValueLabel()->text(), QStringLiteral("64"));
    auto* mirror = dynamic_cast<UICheck*>(panel.RowFor("mirror"));
    // The click lands at (5, 17), inside the check box's indicator.
    QTest::mouseClick(mirror->CheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 17));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(mirror->GetValue(), 1);
    length->Numerator()->setValue(1);
    EXPECT_EQ(changes, 3);
    length->Division()->setCurrentIndex(length->Division()->findText(QStringLiteral("8")));
    EXPECT_EQ(changes, 4);
    // One measure plus 1 of division 8 is 1920 + 240.
    EXPECT_EQ(length->GetValue(), 1920 + 240);
}

// The value label shows every value of its slider's range whole: 30 DIPs wide, wider when the longest
// value needs it, with the slider ending where the label begins.
TEST_F(ScriptControlPanelTest, TheValueLabelIsWideEnoughForEveryValueOfItsRange) {
    // The extremes of int32 give the widest texts, so the label must grow past 30 for them, while
    // "small" stays at exactly 30.
    const std::vector<ScriptVariable> variables = {
        Track("small", 0, 15, 3),
        Track("full", 0, 2147483647, 2147483647),
        Track("negative", -2147483647 - 1, 0, -2147483647 - 1),
        Track("power", 0, 31, 31, true),
    };
    panel.SetVariables(variables);
    for (const auto& variable : variables) {
        SCOPED_TRACE(variable.name);
        auto* row = dynamic_cast<UITrack*>(panel.RowFor(variable.name));
        ASSERT_NE(row, nullptr);
        QLabel* label = row->ValueLabel();
        const QString text = label->text();
        EXPECT_EQ(text.toStdU16String(), FormatIntW(row->GetValue()));
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
        EXPECT_GE(label->width(), 30);
        // The slider's right edge plus one meets the label's left edge, and the label's right edge
        // reaches the widget's width.
        EXPECT_EQ(row->Slider()->geometry().right() + 1, label->geometry().left());
        EXPECT_EQ(label->geometry().right() + 1, panel.widget()->width());
        EXPECT_GE(row->Slider()->width(), 40);
    }
    EXPECT_EQ(dynamic_cast<UITrack*>(panel.RowFor("small"))->ValueLabel()->width(), 30);
}

TEST_F(ScriptControlPanelTest, TheWheelScrollsOneLinePerMessage) {
    std::vector<ScriptVariable> variables;
    for (int i = 0; i < 20; ++i) {
        variables.push_back(Track(std::string("v").append(std::to_string(i)).c_str(), 0, 10, 1));
    }
    panel.SetVariables(variables);
    ASSERT_TRUE(panel.Scrolls());
    QScrollBar* bar = panel.verticalScrollBar();
    // The small delta of -8 still moves the bar by one line, 20 pixels, as a full notch does.
    Wheel(-8); // a fine-grained wheel
    EXPECT_EQ(bar->value(), 20);
    // A delta of -240, two notches, also moves just one line, from 20 to 40.
    Wheel(-240);
    EXPECT_EQ(bar->value(), 40);
    Wheel(120);
    EXPECT_EQ(bar->value(), 20);
    // A wheel message with Control held leaves the bar where it is.
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 20);

    // Few rows: nothing scrolls.
    panel.SetVariables({Check("only", true)});
    EXPECT_FALSE(panel.Scrolls());
    Wheel(-120);
    EXPECT_EQ(panel.verticalScrollBar()->value(), 0);
}

} // namespace
