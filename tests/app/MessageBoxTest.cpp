// The dark message box laid out and run for real on the offscreen platform.

#include "tests/app/AppFixture.h"

#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxTest() { EnsureApplication(); }

    static std::u16string Caption(uint32_t id) { return tov::JapaneseStringTable().Get(id); }
    static void UseProgramCaptions(CTovalundMessageBox& box) { box.captionLookup = &MessageBoxTest::Caption; }
};

// Ends any box still open after a few seconds, so that a scripted answer that never comes fails the test
// (`Fired`) instead of hanging it.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int milliseconds = 5000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired_ = true;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                    dialog->done(0);
                }
            }
        });
        timer_.start(milliseconds);
    }
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

// Every glyph of the text comes from a font that has it (a missing glyph is index 0).
bool AllGlyphsFound(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            if (index == 0) {
                return false;
            }
            ++glyphs;
        }
    }
    return glyphs > 0;
}

TEST_F(MessageBoxTest, TheJapaneseTextsHaveTheirGlyphs) {
    for (uint32_t id : {343u, 342u, 524u, 61699u, 349u}) {
        EXPECT_TRUE(AllGlyphsFound(QString::fromStdU16String(Caption(id)), QApplication::font())) << id;
    }
}

TEST_F(MessageBoxTest, ButtonsComeInOrderRightAlignedUnderTheText) {
    CTovalundMessageBox box(u"一行目の本文がここにあります。それなりに長い本文です。", u"主な説明",
                            u"Tovalund", CommonButton::Retry, 0);
    UseProgramCaptions(box);
    box.AddButton(DialogResult::Abort, Caption(3));
    box.AddButton(DialogResult::Ignore, Caption(5));
    box.defaultButton = DialogResult::Retry;
    box.icon = MessageBoxIcon::Error;
    box.BuildLayout();

    const auto& m = box.LayoutMetrics();
    ASSERT_EQ(box.Buttons().size(), 3u);
    EXPECT_EQ(box.Buttons()[0]->property("commandId").toInt(), DialogResult::Retry);
    EXPECT_EQ(box.Buttons()[1]->property("commandId").toInt(), DialogResult::Abort);
    EXPECT_EQ(box.Buttons()[2]->property("commandId").toInt(), DialogResult::Ignore);
    EXPECT_EQ(box.Buttons()[0]->text(), QStringLiteral("再試行(&R)"));
    EXPECT_EQ(box.Buttons()[1]->text(), QStringLiteral("中止"));
    EXPECT_TRUE(box.Buttons()[0]->isDefault());
    EXPECT_FALSE(box.Buttons()[1]->isDefault());
    int previousRight = 0;
    for (QPushButton* button : box.Buttons()) {
        EXPECT_GE(button->width(), 14 * m.u);
        EXPECT_EQ(button->height(), m.buttonHeight);
        EXPECT_GE(button->x(), previousRight);
        previousRight = button->x() + button->width() + m.u;
        // Below the texts.
        EXPECT_GT(button->y(), box.ContentControl()->geometry().bottom());
    }
    // Right-aligned to the text when the row is narrower; the box ends one margin after.
    const QWidget* content = box.ContentControl();
    EXPECT_EQ(box.Buttons().back()->geometry().right() + 1, content->x() + content->width());
    EXPECT_EQ(box.contentsRect().right() + 1, content->x() + content->width() + m.margin);
    // The icon stands before the texts, which start after it.
    ASSERT_NE(box.IconControl(), nullptr);
    // Positions in the layout's client coordinates, which start below the caption.
    const QPoint origin = box.ClientOrigin();
    EXPECT_EQ(box.IconControl()->x() - origin.x(), m.margin);
    EXPECT_EQ(m.textLeft, m.margin + box.IconControl()->width() + m.cy);
    EXPECT_EQ(box.InstructionControl()->x() - origin.x(), m.textLeft);
    EXPECT_LT(box.InstructionControl()->y(), content->y());
    EXPECT_FALSE(box.CanBeCancelled());
}

// A caption longer than the box is wide widens the box for its whole title; the buttons stay one margin
// from its right edge.
TEST_F(MessageBoxTest, ALongCaptionWidensTheBoxAndTheButtonsKeepToItsRight) {
    const std::u16string caption = u"とても長いキャプションの文字列がここにあってメッセージ ボックスより広い";
    CTovalundMessageBox box(u"短い本文", u"", caption, CommonButton::Ok | CommonButton::Cancel, 0);
    UseProgramCaptions(box);
    box.BuildLayout();
    const auto& m = box.LayoutMetrics();
    const FrameLayout layout = box.Frame()->Core().ComputeLayout();
    const QFontMetrics metrics(box.font(), box.Frame()->Caption());
    EXPECT_EQ(metrics.elidedText(box.windowTitle(), Qt::ElideRight, layout.title.Width()), box.windowTitle());
    ASSERT_EQ(box.Buttons().size(), 2u);
    EXPECT_EQ(box.Buttons().back()->geometry().right() + 1 + m.margin, box.contentsRect().right() + 1);
}

TEST_F(MessageBoxTest, LongTextWrapsAtTheMaximumWidthAndShortTextHasTheMinimum) {
    CTovalundMessageBox wide(std::u16string(400, u'x'), u"", u"", CommonButton::Ok,
                             CTovalundMessageBox::CanCancel);
    UseProgramCaptions(wide);
    wide.BuildLayout();
    const auto& m = wide.LayoutMetrics();
    const QFontMetrics fm(QApplication::font());
    EXPECT_LE(wide.ContentControl()->width(), m.maxTextWidth);
    EXPECT_GE(wide.ContentControl()->width(), m.maxTextWidth - fm.horizontalAdvance(QLatin1Char('x')));
    EXPECT_GT(wide.ContentControl()->height(), 3 * fm.lineSpacing());
    EXPECT_EQ(wide.InstructionControl(), nullptr);
    EXPECT_EQ(wide.IconControl(), nullptr);
    EXPECT_EQ(wide.ContentControl()->x() - wide.ClientOrigin().x(), m.margin);

    CTovalundMessageBox small(u"OK", u"", u"", CommonButton::Ok, CTovalundMessageBox::CanCancel);
    UseProgramCaptions(small);
    small.BuildLayout();
    EXPECT_EQ(small.ContentControl()->width(), 30 * small.LayoutMetrics().u);
    EXPECT_EQ(small.ContentControl()->height(), fm.lineSpacing());
}

// The rows of a text control that hold ink: its text drawn alone, in white on black, with the control
// made `extra` pixels taller for the picture (what a control draws below its bottom is cut by it).
struct TextInk {
    int count = 0;
    std::vector<std::pair<int, int>> bands; // rows from..to of ink, with empty rows between
};

TextInk InkOf(QWidget* text, int extra = 0) {
    const QSize size = text->size();
    text->resize(size.width(), size.height() + extra);
    QImage image(text->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(palette);
    text->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    text->resize(size);
    TextInk ink;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        int row = 0;
        for (int x = 0; x < image.width(); ++x) {
            row += qGray(image.pixel(x, y)) > 96 ? 1 : 0;
        }
        ink.count += row;
        if (row > 0 && !inBand) {
            ink.bands.push_back({y, y});
        }
        if (row > 0) {
            ink.bands.back().second = y;
        }
        inBand = row > 0;
    }
    return ink;
}

// Texts with line breaks whose lines also wrap (a folder's path longer than a line): every line is drawn
// whole, each in a row of its own, and the control is as tall as its lines, so the last one is not cut.
TEST_F(MessageBoxTest, TextWithLineBreaksAndWrappedLinesShowsEveryLineWhole) {
    std::u16string path = u"/run/user/1000";
    for (int i = 0; i < 12; ++i) {
        path += u"/tovalund-link-folder";
    }
    const struct {
        const char* name;
        std::u16string instruction;
        std::u16string content;
        size_t lines; // at least, in the content (or the instruction when there is no content)
    } cases[] = {
        {"English", u"Could not start the link with RIVELKA",
         u"Socket folder: " + path + u"\nCause: it belongs to uid 0, not to uid 1000 (gjpqy)", 4},
        {"Japanese", u"RIVELKA との連携を開始できませんでした",
         u"ソケット フォルダー: " + path + u"\n原因: フォルダーの持ち主が違います (gjpqy)", 4},
        {"instruction", u"一行目の説明\n" + path + u"\nlong", u"", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTovalundMessageBox box(c.content, c.instruction, u"Tovalund", CommonButton::Ok,
                                CTovalundMessageBox::CanCancel);
        UseProgramCaptions(box);
        box.icon = MessageBoxIcon::Error;
        box.BuildLayout();
        const int lineSpacing = QFontMetrics(QApplication::font()).lineSpacing();
        for (QWidget* text : {box.InstructionControl(), box.ContentControl()}) {
            if (text == nullptr) {
                continue;
            }
            const bool counted =
                text == (c.content.empty() ? box.InstructionControl() : box.ContentControl());
            const TextInk shown = InkOf(text);
            const TextInk uncut = InkOf(text, 4 * lineSpacing);
            ASSERT_FALSE(shown.bands.empty());
            EXPECT_EQ(shown.count, uncut.count) << "text drawn below the control's bottom is cut";
            EXPECT_EQ(shown.bands.size(), uncut.bands.size());
            if (counted) {
                EXPECT_GE(shown.bands.size(), c.lines) << "lines drawn over one another";
                // Each line keeps a row of its own at least as tall as the font's line spacing.
                EXPECT_GE(text->height(), static_cast<int>(shown.bands.size()) * lineSpacing);
            }
        }
    }
}

// A text too long for the screen: the box stays within the screen's available height, and its content
// scrolls to its last line.
TEST_F(MessageBoxTest, ABoxTallerThanTheScreenLetsItsContentScroll) {
    std::u16string content;
    for (int i = 0; i < 400; ++i) {
        content += u"line " + Utf8ToWide(std::to_string(i)) + u"\n";
    }
    content += u"the last line";
    CTovalundMessageBox box(content, u"Error", u"Tovalund", CommonButton::Ok, CTovalundMessageBox::CanCancel);
    UseProgramCaptions(box);
    box.checkBoxText = Caption(524);
    box.BuildLayout();
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.height(), available.height());
    auto* area = qobject_cast<QScrollArea*>(box.ContentControl());
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->widget(), nullptr);
    EXPECT_GE(area->widget()->height(), 401 * QFontMetrics(QApplication::font()).lineSpacing());
    EXPECT_GE(area->height(), 3 * box.LayoutMetrics().cy);
    // The buttons and the check box stay below the content, inside the box.
    for (QWidget* below :
         {static_cast<QWidget*>(box.Buttons().front()), static_cast<QWidget*>(box.CheckBox())}) {
        EXPECT_GT(below->y(), area->geometry().bottom());
        EXPECT_LE(below->geometry().bottom(), box.contentsRect().bottom());
    }
    EXPECT_LE(box.Buttons().back()->geometry().right(), box.contentsRect().right());
    // Scrolled to its end, the area shows the text's last line.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(area->widget()->height() - bar->value(), area->viewport()->height());
}

TEST_F(MessageBoxTest, TheCheckBoxSharesTheButtonRowOrGetsItsOwn) {
    CTovalundMessageBox shares(u"本文", u"", u"", CommonButton::Ok, CTovalundMessageBox::CanCancel);
    UseProgramCaptions(shares);
    shares.checkBoxText = Caption(524);
    shares.BuildLayout();
    ASSERT_NE(shares.CheckBox(), nullptr);
    EXPECT_TRUE(shares.LayoutMetrics().checkBoxOnButtonRow);
    QPushButton* ok = shares.FindButton(DialogResult::Ok);
    ASSERT_NE(ok, nullptr);
    const QRect check = shares.CheckBox()->geometry();
    EXPECT_EQ(check.x() - shares.ClientOrigin().x(), shares.LayoutMetrics().margin);
    EXPECT_LE(check.right(), ok->x()); // beside the buttons, not under them
    EXPECT_NEAR(check.center().y(), ok->geometry().center().y(), 1);

    CTovalundMessageBox own(u"本文", u"", u"", CommonButton::Yes | CommonButton::No | CommonButton::Cancel,
                            CTovalundMessageBox::CanCancel);
    UseProgramCaptions(own);
    own.checkBoxText = std::u16string(70, u'長');
    own.BuildLayout();
    EXPECT_FALSE(own.LayoutMetrics().checkBoxOnButtonRow);
    EXPECT_GT(own.CheckBox()->y(), own.Buttons().front()->geometry().bottom());
    EXPECT_GE(own.contentsRect().bottom(), own.CheckBox()->geometry().bottom() + own.LayoutMetrics().cy);
}

TEST_F(MessageBoxTest, AButtonEndsTheBoxWithItsIdAndTheCheckBoxAnswer) {
    CTovalundMessageBox box(u"本文", u"説明", u"Tovalund", CommonButton::Yes | CommonButton::No, 0);
    UseProgramCaptions(box);
    box.checkBoxText = Caption(524);
    QTimer::singleShot(0, &box, [&box] {
        box.CheckBox()->setChecked(true);
        box.FindButton(DialogResult::No)->click();
    });
    const ModalWatchdog watchdog;
    EXPECT_EQ(box.ShowModal(nullptr), DialogResult::No);
    EXPECT_FALSE(watchdog.Fired()) << "the box was not ended by its button";
    EXPECT_TRUE(box.checked);
    EXPECT_EQ(box.Result(), DialogResult::No);
}

TEST_F(MessageBoxTest, EscapeEndsEveryBoxWithCancel) {
    for (uint32_t flags : {0u, uint32_t{CTovalundMessageBox::CanCancel}}) {
        CTovalundMessageBox box(u"本文", u"", u"", CommonButton::Yes | CommonButton::No, flags);
        UseProgramCaptions(box);
        QTimer::singleShot(0, &box, [&box] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
        });
        const ModalWatchdog watchdog;
        EXPECT_EQ(box.ShowModal(nullptr), DialogResult::Cancel) << flags;
        EXPECT_FALSE(watchdog.Fired()) << "Escape did not end the box";
        EXPECT_FALSE(box.checked);
        EXPECT_EQ(box.windowFlags().testFlag(Qt::WindowCloseButtonHint), flags != 0);
    }
}

// Every box asks the window system for no frame, like the program's other windows, so that a window
// manager draws no title bar of its own above the box's caption; the caption shows the program's icon,
// also over no window, and the close button of a box that can be cancelled, none on one that cannot.
TEST_F(MessageBoxTest, EveryBoxAsksTheWindowSystemForNoFrame) {
    QWidget owner;
    owner.setWindowFlags(Qt::FramelessWindowHint);
    owner.setGeometry(100, 100, 600, 500);
    owner.show();
    for (uint32_t flags : {0u, uint32_t{CTovalundMessageBox::CanCancel}}) {
        for (QWidget* parent : {static_cast<QWidget*>(nullptr), &owner}) {
            SCOPED_TRACE(std::to_string(flags) + (parent != nullptr ? " over a window" : " over none"));
            CTovalundMessageBox box(u"本文", u"説明", u"Tovalund", CommonButton::Yes | CommonButton::No,
                                    flags);
            UseProgramCaptions(box);
            Qt::WindowFlags shown;
            Qt::WindowFlags asked;
            QTimer::singleShot(0, &box, [&] {
                shown = box.windowFlags();
                asked = box.windowHandle() != nullptr ? box.windowHandle()->flags() : Qt::WindowFlags();
                box.FindButton(DialogResult::Yes)->click();
            });
            const ModalWatchdog watchdog;
            box.ShowModal(parent);
            ASSERT_FALSE(watchdog.Fired());
            EXPECT_TRUE(shown.testFlag(Qt::FramelessWindowHint));
            EXPECT_TRUE(asked.testFlag(Qt::FramelessWindowHint));
            EXPECT_EQ(box.Frame()->Core().HasSystemMenu(), flags != 0);
            EXPECT_EQ(box.Frame()->Core().CloseDisabled(), false);
            EXPECT_FALSE(box.Frame()->Core().ComputeLayout().icon.IsEmpty()) << "no icon in the caption";
        }
    }
}

TEST_F(MessageBoxTest, TheApplicationRunsTheRealBoxWhenNobodyAnswersForIt) {
    // No presenter: the application's own modal box, closed by a click on its button.
    TempDir dir;
    CTovalundApp::Options options;
    options.programFolder = dir.path();
    options.configBase = dir.path();
    options.showMainWindow = false;
    CTovalundApp app(std::move(options));
    ASSERT_TRUE(app.InitInstance());
    QString shownText;
    QTimer::singleShot(0, [&shownText] {
        auto* box = dynamic_cast<CTovalundMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->windowTitle();
        box->FindButton(DialogResult::Cancel)->click();
    });
    const ModalWatchdog watchdog;
    EXPECT_EQ(app.DoMessageBox(u"続けますか?", 0x21), DialogResult::Cancel);
    EXPECT_FALSE(watchdog.Fired()) << "no modal box was shown or answered";
    EXPECT_EQ(shownText, QStringLiteral("Tovalund"));
}

// A box stands centred on the window it is shown over, wholly on the screen; over no window, in the
// middle of the screen.
TEST_F(MessageBoxTest, ABoxStandsCentredOnItsOwnerAndOnTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QRect owner; // empty: no owner
    } cases[] = {
        {"over a window", QRect(available.topLeft() + QPoint(100, 80), QSize(500, 400))},
        {"over a window at the screen's corner", QRect(available.topLeft(), QSize(40, 30))},
        {"over no window", QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        if (!c.owner.isEmpty()) {
            owner.setWindowFlags(Qt::FramelessWindowHint);
            owner.setGeometry(c.owner);
            owner.show();
        }
        CTovalundMessageBox box(u"本文", u"説明", u"Tovalund", CommonButton::Ok, 0);
        UseProgramCaptions(box);
        QRect shown;
        QTimer::singleShot(0, &box, [&box, &shown] {
            shown = box.frameGeometry();
            box.FindButton(DialogResult::Ok)->click();
        });
        const ModalWatchdog watchdog;
        box.ShowModal(c.owner.isEmpty() ? nullptr : &owner);
        ASSERT_FALSE(watchdog.Fired());
        ASSERT_FALSE(shown.isEmpty());
        const QRect around = c.owner.isEmpty() ? available : owner.frameGeometry();
        const QPoint wanted = around.topLeft() + QPoint((around.width() - shown.width()) / 2,
                                                        (around.height() - shown.height()) / 2);
        EXPECT_EQ(shown.left(), std::max(wanted.x(), available.left()));
        EXPECT_EQ(shown.top(), std::max(wanted.y(), available.top()));
        EXPECT_TRUE(available.contains(shown));
    }
}

// The application shows every box over the active window; where none is active (a file chooser or
// dialog has just closed, or the window system activated none), over the modal dialog on top, else over
// the main window.
using MessageBoxOwnerTest = AppFixture;

TEST_F(MessageBoxOwnerTest, TheApplicationShowsEachBoxOverTheActiveWindowOrTheMainWindow) {
    ASSERT_TRUE(Start());
    Frame().show();
    std::vector<QWidget*> owners;
    onBox = [&owners](CTovalundMessageBox& box) { owners.push_back(box.parentWidget()); };
    const auto ask = [this] { app->DoMessageBox(u"本文", 0x40); };

    QApplication::setActiveWindow(&Frame());
    ask();
    QApplication::setActiveWindow(nullptr);
    ask();
    // A dialog of the program running modally, active and then not.
    QWidget* dialogShown = nullptr;
    app->dialogScript = [&](CTovalundDialog& dialog) {
        dialogShown = &dialog;
        QApplication::setActiveWindow(&dialog);
        ask();
        QApplication::setActiveWindow(nullptr);
        ask();
        dialog.reject();
    };
    app->OnCommand(CommandId::Proofread);
    ASSERT_NE(dialogShown, nullptr);
    EXPECT_EQ(owners, (std::vector<QWidget*>{&Frame(), &Frame(), dialogShown, dialogShown}));
    Quit();
}

// A key as the window system delivers it: to the widget that has the focus in the window.
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QTest::keyClick(target, key, modifiers);
}

// Enter presses the button that has the focus, whichever the box names as its default: the one the box
// opens with (its default, else its first button), or the one Tab (Shift+Tab going back) moved the focus
// to. The default look goes with the focus. With the focus on the check box, Enter presses the box's
// default button, and nothing in a box without one (the box stays, the check box as it was).
TEST_F(MessageBoxTest, EnterPressesTheButtonThatHasTheFocus) {
    using namespace DialogResult;
    struct Case {
        const char* name;
        uint32_t commonButtons;
        std::vector<int32_t> customButtons; // shown after the common ones, each with a caption of its own
        int32_t defaultButton;
        bool checkBox;
        int tabs;            // Tab presses before Enter; negative: Shift+Tab
        int32_t expected;    // the button Enter presses; 0: none (Escape then ends the box)
        bool keypad = false; // the keypad's Enter
    };
    const std::vector<int32_t> saveQuestion = {Yes, No, Cancel};
    const uint32_t okCancel = CommonButton::Ok | CommonButton::Cancel;
    const uint32_t retry = CommonButton::Retry;
    const std::vector<int32_t> abortIgnore = {Abort, Ignore};
    const Case cases[] = {
        {"one button", CommonButton::Ok, {}, 0, false, 0, Ok},
        {"one button, Tab", CommonButton::Ok, {}, 0, false, 1, Ok},
        {"named default", okCancel, {}, Cancel, false, 0, Cancel},
        {"named default, Tab", okCancel, {}, Cancel, false, 1, Ok},
        {"named default in the middle, Tab", retry, abortIgnore, Abort, false, 1, Ignore},
        {"named default in the middle, Tab twice", retry, abortIgnore, Abort, false, 2, Retry},
        {"named default in the middle, Shift+Tab", retry, abortIgnore, Abort, false, -1, Retry},
        {"no default (the save question)", 0, saveQuestion, 0, false, 0, Yes},
        {"no default, Tab", 0, saveQuestion, 0, false, 1, No},
        {"no default, Tab twice", 0, saveQuestion, 0, false, 2, Cancel},
        {"no default, Tab three times", 0, saveQuestion, 0, false, 3, Yes},
        {"no default, Shift+Tab", 0, saveQuestion, 0, false, -1, Cancel},
        {"no default, Tab, the keypad's Enter", 0, saveQuestion, 0, false, 1, No, true},
        {"no default, Yes and No", CommonButton::Yes | CommonButton::No, {}, 0, false, 1, No},
        {"check box, no default", 0, {Yes, No}, 0, true, 0, Yes},
        {"check box, no default, Tab", 0, {Yes, No}, 0, true, 1, No},
        {"check box, no default, on the check box", 0, {Yes, No}, 0, true, 2, 0},
        {"check box, no default, on the check box, keypad", 0, {Yes, No}, 0, true, 2, 0, true},
        {"check box, no default, Shift+Tab onto the check box", 0, {Yes, No}, 0, true, -1, 0},
        {"check box, no default, round to the first button", 0, {Yes, No}, 0, true, 3, Yes},
        {"check box and a default", okCancel, {}, Ok, true, 1, Cancel},
        {"check box and a default, on the check box", okCancel, {}, Ok, true, 2, Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTovalundMessageBox box(u"本文", u"説明", u"Tovalund", c.commonButtons,
                                CTovalundMessageBox::CanCancel);
        UseProgramCaptions(box);
        for (int32_t id : c.customButtons) {
            box.AddButton(id, u"ボタン" + std::u16string(1, char16_t(u'0' + id)));
        }
        box.defaultButton = c.defaultButton;
        if (c.checkBox) {
            box.checkBoxText = Caption(524);
        }
        bool stayed = false;
        int32_t looksDefault = -1; // the button drawn as the default when Enter came; 0 for none
        QTimer::singleShot(0, &box, [&] {
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
            for (int i = 0; i < std::abs(c.tabs); ++i) {
                PressKey(box, Qt::Key_Tab, c.tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            }
            // Two buttons and the check box: the third stop from the button the box opened with.
            const bool onCheckBox = c.checkBox && (c.tabs % 3 + 3) % 3 == 2;
            EXPECT_EQ(box.focusWidget() == box.CheckBox(), onCheckBox)
                << "the focus is not where Tab took it";
            looksDefault = 0;
            for (QPushButton* button : box.Buttons()) {
                if (button->isDefault()) {
                    EXPECT_EQ(looksDefault, 0) << "two buttons look like the default";
                    looksDefault = button->property("commandId").toInt();
                }
            }
            if (c.keypad) {
                PressKey(box, Qt::Key_Enter, Qt::KeypadModifier);
            } else {
                PressKey(box, Qt::Key_Return);
            }
            if (box.isVisible()) {
                stayed = true;
                PressKey(box, Qt::Key_Escape);
            }
        });
        const ModalWatchdog watchdog;
        const int32_t result = box.ShowModal(nullptr);
        ASSERT_FALSE(watchdog.Fired()) << "the box was left open";
        EXPECT_EQ(stayed, c.expected == 0) << "result " << result;
        EXPECT_EQ(result, c.expected == 0 ? Cancel : c.expected);
        EXPECT_EQ(looksDefault, c.expected == 0 ? c.defaultButton : c.expected);
        EXPECT_FALSE(box.checked) << "Enter ticked the check box";
    }
}

} // namespace
