// The waveform pane in the running application on Qt's offscreen platform: its pixels at places computed
// here from the chart's tempo map, and the pointer: hover time, the Shift-drag of the music offset, Esc
// through the application's key filter (whose keys act on the pane's next turn of the loop), the tooltip
// when the keys go to the tooltip's own window, the wheel.
//
// The chart: 120 BPM, then 240 BPM from tick 1920 (chart time 2 s); BGMOFFSET 0.5 s. The music is silent
// but for a burst from 0.5 s to 2.5 s of the file, that is chart time 1 s to 3 s: ticks 960 to 3840.

#include "tests/app/AppFixture.h"

#include "app/CPaneWaveform.h"
#include "audio/AudioFileWriter.h"
#include "resource/ControlIds.h"

#include <QCursor>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace {

constexpr int32_t kRate = 44100;
constexpr double kOffset = 0.5;
constexpr int32_t kBurstStart = 960; // chart time 1 s
constexpr int32_t kBurstEnd = 3840;  // chart time 3 s: 2 s at 120 BPM, then 1 s at 240 BPM

// The chart time of a tick by the chart's two tempos, worked out by hand.
double SecondsAt(double tick) {
    return tick < 1920.0 ? tick / 960.0 : 2.0 + (tick - 1920.0) / 1920.0;
}

QRgb Rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

class WaveformPaneTest : public AppFixture {
protected:
    void SetUp() override {
        // The burst repeats +0.8, +0.2, -0.8, -0.2: its outer envelope reaches ±0.8 (twice a side's mean,
        // held to its peak), its inner one the RMS of a side, ±0.583.
        std::vector<float> music(static_cast<size_t>(kRate) * 4, 0.0f);
        const float pattern[] = {0.8f, 0.2f, -0.8f, -0.2f};
        for (size_t i = kRate / 2; i < kRate * 5 / 2; ++i) {
            music[i] = pattern[i % 4];
        }
        ASSERT_TRUE(WriteMonoAudioFile(dir / "music.wav", music, kRate, AudioFileType::Wav));
        const auto chart = dir / "song.tvxc";
        {
            CTovalundDoc doc;
            doc.NewDocument();
            doc.chart->header.musicFile = u"music.wav";
            doc.chart->header.musicOffset = kOffset;
            auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
            bpm->tick = 1920;
            bpm->bpm = 240.0;
            bpm->objectId = doc.chart->DrawId();
            doc.chart->AddBPMChange(bpm);
            ASSERT_TRUE(doc.DoSave(chart));
        }
        ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
        QDockWidget* dock = Frame().Pane(PaneId::Waveform);
        ASSERT_NE(dock, nullptr);
        // Floating, so that its size is the test's: 10 ticks a pixel at zoom 0 show ticks -480 to 5920.
        dock->setFloating(true);
        dock->show();
        dock->resize(220, 640);
        Pump();
        pane = app->WaveformPane();
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(dock->widget(), pane);
        ASSERT_EQ(pane->BoundView(), &View());
        ASSERT_GE(pane->height(), 540);
        ASSERT_GE(pane->width(), 100);
        ASSERT_FALSE(Doc().waveform.Empty());
    }
    void TearDown() override { Quit(); }

    // The pane's layout as the view's renderer gives it for the pane's size.
    ChartViewLayout Layout() {
        CTovalundViewState copy = S();
        copy.width = pane->width();
        copy.height = pane->height();
        ChartViewLayout layout;
        EXPECT_TRUE(View().GetRenderer().ComputeLayout(copy, layout));
        return layout;
    }
    int Y(double tick) {
        const ChartViewLayout l = Layout();
        return static_cast<int>(
            std::lround(l.laneBottom - (tick - l.firstTick) / l.visibleTicks * (l.laneBottom - l.laneTop)));
    }
    // The tick under a row of the pane.
    double TickAtY(int y) {
        const ChartViewLayout l = Layout();
        return l.firstTick + (1.0 - static_cast<double>(y) / pane->height()) * l.visibleTicks;
    }
    int X(double fraction) { return static_cast<int>(std::lround(pane->width() * fraction)); }
    QImage Grab() { return pane->grab().toImage(); }

    void Mouse(QEvent::Type type, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
               Qt::MouseButton button = Qt::NoButton) {
        const QPointF at(pane->width() / 2.0, y);
        QMouseEvent event(type, at, pane->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(pane, &event);
    }
    // A key as the user presses it in the chart view, which has the focus. As the window system gives
    // them, `modifiers` are those held before the key's own change.
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(Frame().ActiveViewWidget(), &event);
    }
    // The loop's next turn, where the pane acts on the keys its filter noted.
    void Turn() { app->PumpMessagePass(false); }
    // The pane's dock beside a small main window on the screen, so that the pointer over the pane is over
    // nothing else; returns the dock.
    QDockWidget* DockBesideTheWindow() {
        QDockWidget* dock = Frame().Pane(PaneId::Waveform);
        Frame().setGeometry(0, 0, 400, 300);
        dock->move(Frame().frameGeometry().right() + 20, 0);
        Pump();
        return dock;
    }
    // The tooltip window Qt shows, or null while none is shown.
    static QWidget* ShownTip() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowType() == Qt::ToolTip && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    CPaneWaveform* pane = nullptr;
};

} // namespace

TEST_F(WaveformPaneTest, GridEnvelopeAndCursorLieWhereTheTempoMapPutsThem) {
    S().cursorTick = 2520;
    Pump();
    // Every probe lies half a grid step (120 ticks) off the grid lines.
    const int right = pane->width() - 3; // right of the waveform: the grid alone
    const QImage image = Grab();
    ASSERT_EQ(image.height(), pane->height());

    // The grid: measure lines at every 1920 ticks, beats at 480, half beats at 240 between them.
    EXPECT_EQ(Rgb(image, right, Y(1920)), CPaneWaveform::kMeasureColor);
    EXPECT_EQ(Rgb(image, right, Y(3840)), CPaneWaveform::kMeasureColor);
    EXPECT_EQ(Rgb(image, right, Y(480)), CPaneWaveform::kBeatColor);
    EXPECT_EQ(Rgb(image, right, Y(2400)), CPaneWaveform::kBeatColor);
    EXPECT_EQ(Rgb(image, right, Y(240)), CPaneWaveform::kHalfBeatColor);
    EXPECT_EQ(Rgb(image, right, Y(600)), 0xFF000000u);
    // The measure's number "#2" above its line.
    int lit = 0;
    for (int y = Y(1920) - 16; y < Y(1920) - 4; ++y) {
        for (int x = 5; x < 40 && x < pane->width(); ++x) {
            lit += qRed(image.pixel(x, y)) > 0x80 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 5);

    // The envelope inside the burst, on both sides of the tempo change; silence before and after it.
    for (int32_t tick : {kBurstStart + 120, 1320, 2760, kBurstEnd - 120}) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(Rgb(image, X(0.86), Y(tick)), CPaneWaveform::kOuterColor); // up to +0.8
        EXPECT_EQ(Rgb(image, X(0.14), Y(tick)), CPaneWaveform::kOuterColor); // down to -0.8
        EXPECT_EQ(Rgb(image, X(0.65), Y(tick)), CPaneWaveform::kInnerColor); // up to +0.583
        EXPECT_EQ(Rgb(image, X(0.35), Y(tick)), CPaneWaveform::kInnerColor);
        EXPECT_EQ(Rgb(image, X(0.95), Y(tick)), 0xFF000000u);
    }
    for (int32_t tick : {kBurstStart - 120, kBurstEnd + 120, 4200}) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(Rgb(image, X(0.86), Y(tick)), 0xFF000000u);
        EXPECT_EQ(Rgb(image, X(0.65), Y(tick)), 0xFF000000u);
        EXPECT_EQ(Rgb(image, pane->width() / 2, Y(tick)), CPaneWaveform::kBeatColor); // the centre line
    }

    // The edit cursor, over the waveform; while playing, the playback position instead.
    EXPECT_EQ(Rgb(image, right, Y(2520)), CPaneWaveform::kCursorColor);
    EXPECT_EQ(Rgb(image, X(0.86), Y(2520)), CPaneWaveform::kCursorColor);
    S().playing = true;
    S().playbackTick = 1080;
    const QImage playing = Grab();
    EXPECT_EQ(Rgb(playing, right, Y(1080)), CPaneWaveform::kCursorColor);
    EXPECT_EQ(Rgb(playing, right, Y(2520)), 0xFF000000u);
}

TEST_F(WaveformPaneTest, CloseUpTheWaveformIsOneAveragedLine) {
    S().zoomLevel = 8;
    S().scrollTick = 1326; // 1320 at the bottom, 62 ticks up
    Pump();
    const QImage image = Grab();
    const int y = pane->height() / 2;
    // The burst averages to 0: the line runs down the middle, over the centre line.
    EXPECT_EQ(Rgb(image, pane->width() / 2, y), CPaneWaveform::kOuterColor);
    EXPECT_EQ(Rgb(image, X(0.86), y), 0xFF000000u);
    EXPECT_EQ(Rgb(image, X(0.65), y), 0xFF000000u);
}

TEST_F(WaveformPaneTest, WithoutMusicOnlyTheGridAndTheLinesAreDrawn) {
    Doc().waveform.Clear();
    const QImage image = Grab();
    EXPECT_EQ(Rgb(image, X(0.86), Y(1320)), 0xFF000000u);
    EXPECT_EQ(Rgb(image, pane->width() / 2, Y(1320)), CPaneWaveform::kBeatColor);
    EXPECT_EQ(Rgb(image, pane->width() - 3, Y(1920)), CPaneWaveform::kMeasureColor);
    EXPECT_EQ(Rgb(image, pane->width() - 3, Y(0)), CPaneWaveform::kCursorColor);
}

TEST_F(WaveformPaneTest, TheHoverTellsTheTimeByTheTempoMapAndShiftOffersTheOffset) {
    for (int32_t tick : {1320, 2760}) {
        SCOPED_TRACE(tick);
        const int y = Y(tick);
        Mouse(QEvent::MouseMove, y, Qt::NoButton, Qt::NoModifier);
        ASSERT_TRUE(pane->HoverValid());
        const double seconds = SecondsAt(TickAtY(y));
        EXPECT_NEAR(pane->HoverSeconds(), seconds, 1e-9);
        EXPECT_EQ(pane->TipText(), QStringLiteral("位置: %1 秒").arg(seconds, 0, 'f', 6));
        EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(Rgb(Grab(), pane->width() - 3, y), CPaneWaveform::kHoverColor);
    }

    // Shift pressed in the chart view changes the tooltip and the cursor without a move, on the pane's
    // next turn of the loop: the key filter itself changes nothing.
    const QString plain = pane->TipText();
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(pane->TipText(), plain) << "changed inside the key filter";
    EXPECT_TRUE(pane->KeyChangePending());
    Turn();
    EXPECT_FALSE(pane->KeyChangePending());
    EXPECT_EQ(pane->TipText(),
              QStringLiteral("Shift - 音源オフセット調整モード\n音源オフセット: 0.500000 秒\n位置: %1 秒")
                  .arg(pane->HoverSeconds(), 0, 'f', 6));
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeVerCursor);
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier); // Ctrl too: no offset
    Turn();
    EXPECT_TRUE(pane->TipText().startsWith(QStringLiteral("位置: ")));
    Key(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    Turn();
    EXPECT_TRUE(pane->TipText().startsWith(QStringLiteral("位置: ")));
    EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);

    // Shift held when the program loses the keyboard: its release is never seen, so it counts as released.
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    Turn();
    ASSERT_TRUE(pane->TipText().startsWith(QStringLiteral("Shift")));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(QApplication::instance(), &deactivate);
    EXPECT_TRUE(pane->TipText().startsWith(QStringLiteral("Shift"))) << "changed inside the key filter";
    Turn();
    EXPECT_TRUE(pane->TipText().startsWith(QStringLiteral("位置: ")));

    // Leaving the pane takes the hover line away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pane, &leave);
    EXPECT_FALSE(pane->HoverValid());
    EXPECT_EQ(Rgb(Grab(), pane->width() - 3, Y(2760)), 0xFF000000u);
}

// Where the window system gives the tooltip's own window the focus (a window manager or a script may),
// Qt's tooltip closes at once, and the keys the window system sent meanwhile still go to its closed
// window; the application's key filter sees them there, inside their delivery to that window. A change of
// the keys there shows the pane's tooltip again on the pane's own turn of the loop, never from inside the
// filter, where a new tooltip would free the closed one that the key is still being delivered to. The
// same when the program loses the keyboard then.
TEST_F(WaveformPaneTest, KeysDeliveredToTheClosedTooltipShowTheTooltipOnThePanesTurn) {
    DockBesideTheWindow();
    const QPoint pointerBefore = QCursor::pos();
    // No modifier held, whatever keys the tests before left Qt believing held.
    QTest::keyClick(Frame().ActiveViewWidget(), Qt::Key_Escape);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    const QString shift = QStringLiteral("Shift - ");
    const QString plain = QStringLiteral("位置: ");
    // The tooltip shown over the pane, its window given the focus: closed, not gone yet.
    auto focusTip = []() -> QPointer<QWidget> {
        QPointer<QWidget> tip = ShownTip();
        if (tip == nullptr) {
            ADD_FAILURE() << "no tooltip";
            return nullptr;
        }
        tip->activateWindow();
        // The window system's events, without the turn that deletes what was closed meanwhile.
        QCoreApplication::processEvents();
        EXPECT_EQ(ShownTip(), nullptr) << "the tooltip stays open with the focus";
        return tip;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int y = Y(1320) + round;
        QCursor::setPos(pane->mapToGlobal(QPoint(pane->width() / 2, y)));
        Pump();
        Mouse(QEvent::MouseMove, y, Qt::NoButton, Qt::NoModifier);
        ASSERT_TRUE(pane->HoverValid());
        ASSERT_TRUE(QToolTip::text().startsWith(plain));
        QPointer<QWidget> tip = focusTip();
        ASSERT_FALSE(tip.isNull());
        QTest::keyPress(tip, Qt::Key_Shift);
        EXPECT_TRUE(pane->TipText().startsWith(plain)) << "changed inside the key filter";
        EXPECT_EQ(ShownTip(), nullptr) << "shown inside the key filter";
        Turn();
        ASSERT_NE(ShownTip(), nullptr);
        EXPECT_TRUE(QToolTip::text().startsWith(shift));

        // The tooltip's window given the focus again, and then the program loses the keyboard with Shift
        // held: its release is never seen.
        tip = focusTip();
        ASSERT_FALSE(tip.isNull());
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QApplication::sendEvent(QApplication::instance(), &deactivate);
        EXPECT_EQ(ShownTip(), nullptr) << "shown inside the key filter";
        Turn();
        EXPECT_TRUE(pane->TipText().startsWith(plain));
        ASSERT_NE(ShownTip(), nullptr);
        EXPECT_TRUE(QToolTip::text().startsWith(plain));
        // Shift comes up where the keyboard is now, the pointer off the pane.
        QTest::keyRelease(&Frame(), Qt::Key_Shift);
        QCursor::setPos(Frame().mapToGlobal(QPoint(10, 10)));
        Pump();
    }
    QCursor::setPos(pointerBefore);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

// A key change noted over the pane waits for the pane's turn of the loop; whatever goes or changes
// meanwhile is seen then: the pane's dock closed, the view let go of, the chart playing, the window
// closed (the pane goes with it, and its waiting call with the pane).
TEST_F(WaveformPaneTest, AKeyChangeWaitingForThePanesTurnOutlivesNothing) {
    QDockWidget* dock = DockBesideTheWindow();
    const QPoint pointerBefore = QCursor::pos();
    QTest::keyClick(Frame().ActiveViewWidget(), Qt::Key_Escape);
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        bool tipShown; // the pane shows its tooltip on its turn
    } cases[] = {
        {"nothing", [] {}, true},
        {"the pane's dock closed", [dock] { dock->close(); }, false},
        {"the view let go of", [this] { pane->AttachActiveView(true); }, false},
        {"the chart playing", [this] { S().playing = true; }, false},
    };
    int y = Y(1320);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dock->show();
        pane->AttachActiveView(false);
        S().playing = false;
        Pump();
        y += 3; // a move to a point of its own each time
        QCursor::setPos(pane->mapToGlobal(QPoint(pane->width() / 2, y)));
        Pump();
        Mouse(QEvent::MouseMove, y, Qt::NoButton, Qt::NoModifier);
        ASSERT_TRUE(pane->HoverValid());
        ASSERT_NE(ShownTip(), nullptr);
        Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        ASSERT_TRUE(pane->KeyChangePending());
        c.meanwhile();
        Turn();
        EXPECT_FALSE(pane->KeyChangePending());
        const bool shiftShown = ShownTip() != nullptr && QToolTip::text().startsWith(QStringLiteral("Shift"));
        EXPECT_EQ(shiftShown, c.tipShown);
        Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClick(Frame().ActiveViewWidget(), Qt::Key_Escape);
        QCursor::setPos(Frame().mapToGlobal(QPoint(10, 10)));
        Pump();
    }
    S().playing = false;
    dock->show();
    pane->AttachActiveView(false);
    Pump();
    // The window closed with the button held on the pane, and Shift pressed after: the change waits, the
    // window goes on the loop's turn, and the pane's call with the pane.
    y += 3;
    QCursor::setPos(pane->mapToGlobal(QPoint(pane->width() / 2, y)));
    Pump();
    Mouse(QEvent::MouseMove, y, Qt::NoButton, Qt::NoModifier);
    Mouse(QEvent::MouseButtonPress, y, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    ASSERT_TRUE(pane->Pressed());
    Frame().close();
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    ASSERT_TRUE(pane->KeyChangePending());
    for (int i = 0; i < 10 && app->MainFrame() != nullptr; ++i) {
        app->PumpMessagePass(false);
    }
    EXPECT_EQ(app->MainFrame(), nullptr);
    Pump();
    QWidget keyboard; // Shift up for the tests after this one
    QTest::keyClick(&keyboard, Qt::Key_Escape);
    QCursor::setPos(pointerBefore);
}

TEST_F(WaveformPaneTest, ShiftDragMovesTheOffsetEscPutsItBackAndReleaseMarksTheChart) {
    ASSERT_FALSE(Doc().IsModified());
    const int from = Y(2760);
    // Upward by one second of chart time, in the 240 BPM part: 1920 ticks.
    const int to = Y(2760 + 1920);
    const double moved = SecondsAt(TickAtY(to)) - SecondsAt(TickAtY(from));
    ASSERT_NEAR(moved, 1.0, 0.02);

    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
    EXPECT_TRUE(pane->Pressed());
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(pane->Dragging());
    EXPECT_NEAR(Doc().chart->header.musicOffset, kOffset + moved, 1e-9);
    EXPECT_TRUE(
        pane->TipText().contains(QStringLiteral("音源オフセット: %1 秒").arg(kOffset + moved, 0, 'f', 6)));
    // The burst moved with the offset: one second later, so that it now reaches past tick 3840.
    EXPECT_EQ(Rgb(Grab(), X(0.86), Y(kBurstEnd + 120)), CPaneWaveform::kOuterColor);

    // Esc, pressed where the focus is, cancels the drag and puts the offset back, also when it is
    // released before the pane's turn of the loop comes.
    Key(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(pane->Dragging()) << "cancelled inside the key filter";
    Turn();
    EXPECT_FALSE(pane->Dragging());
    EXPECT_FALSE(pane->Pressed());
    EXPECT_DOUBLE_EQ(Doc().chart->header.musicOffset, kOffset);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::ShiftModifier, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Doc().chart->header.musicOffset, kOffset);
    EXPECT_FALSE(Doc().IsModified());

    // Again, released this time: the chart counts as modified (no undo record).
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::ShiftModifier, Qt::LeftButton);
    EXPECT_NEAR(Doc().chart->header.musicOffset, kOffset + moved, 1e-9);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());
    Pump();
    EXPECT_TRUE(Frame().windowTitle().contains(QStringLiteral(" * - ")));

    // A drag without Shift moves nothing.
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    Mouse(QEvent::MouseMove, Y(1320), Qt::LeftButton, Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, Y(1320), Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
    EXPECT_NEAR(Doc().chart->header.musicOffset, kOffset + moved, 1e-9);
}

TEST_F(WaveformPaneTest, WhilePlayingThereIsNoHoverAndPressesAreIgnored) {
    S().playing = true;
    Mouse(QEvent::MouseMove, Y(1320), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(pane->HoverValid());
    EXPECT_TRUE(pane->TipText().isEmpty());
    Mouse(QEvent::MouseButtonPress, Y(1320), Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
    EXPECT_FALSE(pane->Pressed());
    Mouse(QEvent::MouseMove, Y(2760), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(Doc().chart->header.musicOffset, kOffset);
}

TEST_F(WaveformPaneTest, TheWheelActsOnTheViewAndThePaneFollows) {
    S().scrollTick = 1000;
    const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
    QWheelEvent wheel(at, pane->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
    EXPECT_EQ(S().scrollTick, 1480);
    QWheelEvent zoom(at, pane->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &zoom);
    EXPECT_EQ(S().zoomLevel, 1);
    // The pane draws the view's new scroll and zoom: tick 1920's measure line moved with them.
    EXPECT_EQ(Rgb(Grab(), pane->width() - 3, Y(1920)), CPaneWaveform::kMeasureColor);
}

TEST_F(WaveformPaneTest, ThePaneFollowsTheViewsChartAndLetsGoOfAViewThatGoes) {
    ASSERT_TRUE(app->OnFileNew());
    // A new chart: a fresh view state, which the pane takes up, and no music.
    EXPECT_EQ(pane->BoundView(), &View());
    EXPECT_EQ(Rgb(Grab(), X(0.86), Y(1320)), 0xFF000000u);
    pane->AttachActiveView(true);
    EXPECT_EQ(pane->BoundView(), nullptr);
    Mouse(QEvent::MouseMove, 100, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(pane->HoverValid());
    const QImage unbound = Grab();
    EXPECT_EQ(Rgb(unbound, pane->width() - 3, Y(1920)), 0xFF000000u); // black without a binding
}
