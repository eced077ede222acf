// The convert-to-image command in the real main frame on the offscreen platform: the dialog it opens,
// what Save writes, the messages, the preview's magnification and scrolling, and the dialog's layout.

#include "app/image/CDialogConvertToImage.h"
#include "app/image/CImagePreviewWnd.h"
#include "app/image/ImagePreviewCursor.h"
#include "chart/NoteKinds.h"
#include "render/ChartImageCompose.h"
#include "resource/ControlIds.h"
#include "resource/StringIds.h"
#include "tests/app/AppFixture.h"
#include "tests/support/OutputTargets.h"

#include <QAction>
#include <QCheckBox>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <fstream>
#include <iterator>
#include <limits>

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int BrightPixels(const QImage& image, const QRect& box) {
    int count = 0;
    const QRect clipped = box.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() > 150 && c.blue() > 150 ? 1 : 0;
        }
    }
    return count;
}

class ImageDialogTest : public AppFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(programFolder / "data");
        std::filesystem::copy_file(SourcePath("data/note_icons.png"),
                                   programFolder / "data" / "note_icons.png");
        ASSERT_TRUE(Start());
        out = dir / "out";
        std::filesystem::create_directories(out);
        ChuniChart& chart = *Doc().chart;
        chart.header.title = u"Title";
        chart.header.difficulty = Difficulty::EXPERT;
        for (int32_t tick : {0, 1920 * 6}) {
            chart.AddNote(MakeNote(NoteKind::TAP, 0, tick, 2, 6));
        }
    }
    void TearDown() override { Quit(); }

    // Runs the command. `script` runs once the image dialog is up, which is then closed; a dialog still
    // open after ten seconds is closed, so that no test waits for ever. True when the dialog opened.
    bool RunCommand(const std::function<void(CDialogConvertToImage&)>& script) {
        bool opened = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<CDialogConvertToImage*>(w);
                if (dialog != nullptr && dialog->isVisible() && !opened) {
                    opened = true;
                    poll.stop();
                    script(*dialog);
                    dialog->EndDialog(DialogResult::Cancel);
                }
            }
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = dynamic_cast<CTovalundDialog*>(w);
                    dialog != nullptr && dialog->isVisible()) {
                    ADD_FAILURE() << "a dialog was left open";
                    dialog->EndDialog(99);
                }
            }
        });
        poll.start();
        watchdog.start(10000);
        app->OnCommand(CommandId::ConvertToImage);
        return opened;
    }

    std::filesystem::path out;
};

TEST_F(ImageDialogTest, TheFileMenuOffersTheCommandEnabled) {
    QAction* action = Frame().Action(CommandId::ConvertToImage);
    ASSERT_NE(action, nullptr);
    bool inFileMenu = false;
    const QList<QAction*> menus = Frame().menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    for (QAction* item : menus.front()->menu()->actions()) {
        inFileMenu = inFileMenu || item == action;
    }
    EXPECT_TRUE(inFileMenu);
    EXPECT_TRUE(app->QueryCommandState(CommandId::ConvertToImage).enabled);
}

TEST_F(ImageDialogTest, SavedPngHasTheRenderedSizeOrIsABandHigher) {
    const struct {
        bool songInfo;
        int band;
        const char* name;
    } cases[] = {{false, 0, "plain.png"}, {true, 128, "band.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        fileAnswer = out / c.name;
        QImage rendered;
        ASSERT_TRUE(RunCommand([&](CDialogConvertToImage& dialog) {
            ASSERT_NE(dialog.Image(), nullptr);
            rendered = dialog.Image()->copy();
            dialog.SongInfoCheck()->setChecked(c.songInfo);
            QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
        }));
        ASSERT_EQ(rendered.size(), QSize(32 + 2 * 128, 1048)); // measures 1-4 and 5-8
        ASSERT_EQ(dialogs.back().first, FileDialogKind::SaveImage);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].content, app->GetResString(StringId::ExportSucceeded));
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Information);

        QImageReader reader(PathToQString(fileAnswer));
        EXPECT_EQ(reader.format(), "png");
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), QSize(rendered.width(), rendered.height() + c.band));
        // The caption at the top right, the band's text only with the band, the chart below.
        EXPECT_GT(BrightPixels(saved, QRect(saved.width() - 70, 2, 68, 11)), 20);
        EXPECT_EQ(BrightPixels(saved, QRect(10, 30, 150, 70)) > 60, c.songInfo);
        EXPECT_EQ(saved.copy(0, c.band + 16, saved.width(), rendered.height() - 16),
                  rendered.convertToFormat(QImage::Format_RGB32)
                      .copy(0, 16, rendered.width(), rendered.height() - 16));
    }
}

TEST_F(ImageDialogTest, CancelShowsNothingAndWritesNothing) {
    fileAnswer.clear();
    ASSERT_TRUE(RunCommand([&](CDialogConvertToImage& dialog) { dialog.OnSave(); }));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::SaveImage);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST_F(ImageDialogTest, UnwritablePlacesGiveTheFailureMessage) {
    const std::filesystem::path blocker = dir.Write("file", "x");
    const std::filesystem::path places[] = {out / "missing" / "chart.png", blocker / "chart.png"};
    for (const auto& place : places) {
        SCOPED_TRACE(place.string());
        boxes.clear();
        fileAnswer = place;
        ASSERT_TRUE(RunCommand([&](CDialogConvertToImage& dialog) { dialog.OnSave(); }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].instruction, app->GetResString(StringId::ExportFailed));
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
        EXPECT_FALSE(std::filesystem::exists(place));
    }
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

// Save writes a regular file, through a link too (one to nothing yet gets its file made); a folder, a
// FIFO or a device is refused with a message that names it and left as it was, never opened. A file this
// user may not write (read-only, also behind a link; for root, one with no write bit) is refused with
// "output failed", the file's name and why, and a writable file in a folder that takes no new file (a
// read-only folder, for an unprivileged user) with the box that names the folder; either stays as it
// was. The regular files run as root and as an unprivileged user.
TEST_F(ImageDialogTest, SaveReplacesOnlyARegularFileThisUserMayWrite) {
    auto text = [&](uint32_t id) { return app->GetResString(id); };
    ASSERT_TRUE(RunCommand([&](CDialogConvertToImage& dialog) {
        fileAnswer = out / "plain.png";
        dialog.OnSave();
        const std::string expected = ReadBytes(out / "plain.png");
        ASSERT_FALSE(QImage::fromData(QByteArray::fromStdString(expected), "PNG").isNull());
        ForEachPlacedTarget(
            out, "chart.png", WriterRule::Editor,
            [&](PlacedTarget& place, TargetOutcome outcome, Identity who) {
                boxes.clear();
                fileAnswer = place.Named();
                {
                    FileAccessAs user(who);
                    dialog.OnSave();
                }
                EXPECT_TRUE(place.Holds(outcome, expected));
                EXPECT_EQ(TempDir::Names(place.Folder()), place.Names()) << "a temporary file was left";
                ASSERT_EQ(boxes.size(), 1u);
                if (outcome == TargetOutcome::Written) {
                    EXPECT_EQ(boxes[0].content, text(StringId::ExportSucceeded));
                    return;
                }
                EXPECT_EQ(boxes[0].instruction, text(StringId::ExportFailed));
                EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
                const std::u16string named = PathDisplayText(place.Named());
                EXPECT_EQ(boxes[0].content, outcome == TargetOutcome::NotAFile
                                                ? text(StringId::SaveTargetNotAFile) + u"\n" + named
                                            : outcome == TargetOutcome::ReadOnly
                                                ? named + u" (" + text(StringId::OutputReadOnly) + u")"
                                                : text(StringId::SaveFolderNotWritable) + u"\n" +
                                                      PathDisplayText(place.Folder()));
                EXPECT_TRUE(place.FifoUntouched());
            });
    }));
}

TEST_F(ImageDialogTest, TwoSavesAreIdenticalAndLeaveTheRenderedImage) {
    QImage before;
    ASSERT_TRUE(RunCommand([&](CDialogConvertToImage& dialog) {
        before = dialog.Image()->copy();
        dialog.SongInfoCheck()->setChecked(true);
        fileAnswer = out / "first.png";
        dialog.OnSave();
        fileAnswer = out / "second.png";
        dialog.OnSave();
        EXPECT_EQ(*dialog.Image(), before);
        // The preview still shows the image without the band.
        EXPECT_EQ(dialog.Preview()->ImageHeight(), before.height());
    }));
    ASSERT_EQ(boxes.size(), 2u);
    const std::string first = ReadBytes(out / "first.png");
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadBytes(out / "second.png")); // (no dump of the bytes when they differ)
    // Overwriting keeps a single file of the new content, with no temporary file left.
    fileAnswer = out / "first.png";
    boxes.clear();
    ASSERT_TRUE(RunCommand([&](CDialogConvertToImage& dialog) { dialog.OnSave(); }));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(ReadBytes(out / "first.png") == first); // no band this time
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 2);
}

TEST_F(ImageDialogTest, AChartTooLargeForAnImageOpensNoDialog) {
    Doc().chart->AddNote(MakeNote(NoteKind::TAP, 0, std::numeric_limits<int32_t>::max(), 0, 4));
    EXPECT_FALSE(RunCommand([](CDialogConvertToImage&) {}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, app->GetResString(StringId::ExportFailed));
    EXPECT_EQ(boxes[0].content, app->GetResString(StringId::ImageTooLarge));
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_TRUE(dialogs.empty());
}

// A chart image that fits the size limit only without the song-information band (here 450 columns of 1048
// pixels; one bit a pixel keeps the test's picture small): asked with the band, Save draws nothing,
// writes nothing, and the box says why, with the size the image would have.
TEST_F(ImageDialogTest, AnImageThatFitsOnlyWithoutTheBandIsRefusedWithTheReason) {
    auto image = std::make_shared<const QImage>(32 + 450 * 128, 1048, QImage::Format_Mono);
    CDialogConvertToImage dialog(image, Doc().chart, *app, &Frame());
    dialog.SongInfoCheck()->setChecked(true);
    fileAnswer = out / "wide.png";
    dialog.OnSave();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, app->GetResString(StringId::ExportFailed));
    EXPECT_EQ(boxes[0].content,
              u"楽曲情報の帯を加えると画像は 57632 × 1176 ピクセルになり、1 枚の画像にできる大きさ "
              u"(一辺 65535、合計 67108864 ピクセルまで) を超えます。");
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST_F(ImageDialogTest, WideningMovesOnlyClose) {
    auto image = std::make_shared<const QImage>(300, 2000, QImage::Format_RGB32);
    CDialogConvertToImage dialog(image, Doc().chart, *app, &Frame());
    dialog.show();
    Pump();
    const QRect client = dialog.ClientRect();
    const QRect save = dialog.SaveButton()->geometry();
    const QRect check = dialog.SongInfoCheck()->geometry();
    const QRect close = dialog.CloseButton()->geometry();
    auto rightMargin = [&dialog] {
        return dialog.ClientRect().right() - dialog.CloseButton()->geometry().right();
    };
    EXPECT_EQ(rightMargin(), save.left() - client.left());
    EXPECT_EQ(dialog.SaveLeft(), save.left() - client.left());
    EXPECT_LT(save.right(), check.left());
    EXPECT_LT(check.right(), close.left());
    // The preview fills the client area below the buttons.
    EXPECT_EQ(dialog.Preview()->geometry().bottomRight(), client.bottomRight());
    EXPECT_GT(dialog.Preview()->geometry().top(), close.bottom());

    dialog.resize(dialog.width() + 200, dialog.height() + 50);
    Pump();
    EXPECT_EQ(dialog.SaveButton()->geometry(), save);
    EXPECT_EQ(dialog.SongInfoCheck()->geometry(), check);
    EXPECT_EQ(dialog.CloseButton()->geometry(), close.translated(200, 0));
    EXPECT_EQ(rightMargin(), save.left() - client.left());
    EXPECT_EQ(dialog.Preview()->geometry().bottomRight(), dialog.ClientRect().bottomRight());
    EXPECT_EQ(dialog.Preview()->width(), client.width() + 200);
    dialog.EndDialog(DialogResult::Cancel);
}

TEST_F(ImageDialogTest, ThePreviewShowsTheMagnifierOfItsOwn) {
    const std::optional<QCursor> cursor = app->GetCachedCursor(CursorId::ImagePreview);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor->hotSpot(), kImagePreviewCursorHotSpot);
    const QImage art = cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(art, QImage(PathToQString(SourcePath("data/image_preview_cursor.png")))
                       .convertToFormat(QImage::Format_ARGB32));
    // Transparent corners, an opaque lens rim, the hot spot on the lens's plus.
    EXPECT_EQ(qAlpha(art.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(art.pixel(31, 0)), 0);
    EXPECT_EQ(qAlpha(art.pixel(kImagePreviewCursorHotSpot.x(), kImagePreviewCursorHotSpot.y())), 255);

    auto image = std::make_shared<const QImage>(300, 2000, QImage::Format_RGB32);
    CDialogConvertToImage dialog(image, Doc().chart, *app, &Frame());
    EXPECT_EQ(dialog.Preview()->viewport()->cursor().hotSpot(), kImagePreviewCursorHotSpot);
}

// ---- The preview alone ----

// An image whose every pixel names its place: red and green the low bytes of x and y, blue their high
// parts.
QImage PlaceImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
        }
    }
    return image;
}

QPoint PlaceOf(QRgb pixel) {
    return QPoint(qRed(pixel) + (qBlue(pixel) / 16) * 256, qGreen(pixel) + (qBlue(pixel) % 16) * 256);
}

class ImagePreviewTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    void Make(int width, int height) {
        preview = std::make_unique<CImagePreviewWnd>(
            std::make_shared<const QImage>(PlaceImage(width, height)), std::nullopt);
        preview->resize(420, 320);
        preview->show();
        QCoreApplication::processEvents();
    }
    QSize View() const { return preview->viewport()->size(); }
    // The image point shown at a viewport point, read from the painted pixels.
    QPoint Shown(QPoint at) const {
        const QImage frame = preview->viewport()->grab().toImage();
        return PlaceOf(frame.pixel(at));
    }
    void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at(50, 50);
        QWheelEvent event(at, preview->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(preview->viewport(), &event);
    }
    void ScrollTo(int x, int y) {
        preview->horizontalScrollBar()->setValue(x);
        preview->verticalScrollBar()->setValue(y);
    }

    std::unique_ptr<CImagePreviewWnd> preview;
};

TEST_F(ImagePreviewTest, OpensAtTheBottomOfTheImage) {
    Make(1000, 3000);
    EXPECT_EQ(preview->ZoomIndex(), 0);
    EXPECT_EQ(preview->ScrollX(), 0);
    EXPECT_EQ(preview->ScrollY(), 3000 - View().height());
    EXPECT_EQ(Shown(QPoint(5, View().height() - 1)), QPoint(5, 2999));
    EXPECT_EQ(preview->verticalScrollBar()->value(), preview->ScrollY());
    EXPECT_EQ(preview->verticalScrollBar()->maximum(), 3000 - View().height());
    EXPECT_EQ(preview->verticalScrollBar()->pageStep(), View().height());
}

TEST_F(ImagePreviewTest, ClicksCycleTheMagnificationAboutTheClickedPoint) {
    Make(3000, 3000);
    ScrollTo(1000, 1000);
    const QPoint click(100, 80);
    EXPECT_EQ(Shown(click), click + QPoint(1000, 1000));
    const int zooms[] = {1, 2, 3, 0};
    for (int zoom : zooms) {
        SCOPED_TRACE(zoom);
        const int before = preview->ZoomIndex() + 1;
        const QPoint underPointer(click.x() / before + preview->ScrollX(),
                                  click.y() / before + preview->ScrollY());
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, click);
        ASSERT_EQ(preview->ZoomIndex(), zoom);
        const int k = zoom + 1;
        EXPECT_EQ(preview->ScrollX(), underPointer.x() - View().width() / k / 2);
        EXPECT_EQ(preview->ScrollY(), underPointer.y() - View().height() / k / 2);
        // The clicked image point now stands in the middle of the view, magnified k times.
        const QPoint middle((View().width() / k / 2) * k, (View().height() / k / 2) * k);
        EXPECT_EQ(Shown(middle), underPointer);
        EXPECT_EQ(Shown(middle + QPoint(k - 1, k - 1)), underPointer);
    }
}

TEST_F(ImagePreviewTest, EachWheelMessageScrolls128Pixels) {
    Make(3000, 3000);
    ScrollTo(1000, 1000);
    const struct {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        QPoint move;
    } cases[] = {
        {{0, -240}, Qt::NoModifier, {0, 128}},
        {{0, 120}, Qt::NoModifier, {0, -128}},
        {{0, -1}, Qt::NoModifier, {0, 128}},
        {{0, -120}, Qt::ShiftModifier, {128, 0}},
        {{0, 360}, Qt::ShiftModifier, {-128, 0}},
        {{0, -120}, Qt::ShiftModifier | Qt::ControlModifier, {0, 128}},
        {{0, -120}, Qt::ControlModifier, {0, 128}},
        {{-120, 0}, Qt::NoModifier, {128, 0}}, // tilted to the right
        {{120, 0}, Qt::NoModifier, {-128, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle.x() << "," << c.angle.y() << " " << c.modifiers);
        const QPoint before(preview->ScrollX(), preview->ScrollY());
        Wheel(c.angle, c.modifiers);
        EXPECT_EQ(QPoint(preview->ScrollX(), preview->ScrollY()), before + c.move);
        EXPECT_EQ(preview->horizontalScrollBar()->value(), preview->ScrollX());
        EXPECT_EQ(preview->verticalScrollBar()->value(), preview->ScrollY());
    }
    // The bars step by 128 a line and by the view a page, inside the image.
    const int y = preview->ScrollY();
    preview->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(preview->ScrollY(), y + 128);
    preview->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(preview->ScrollY(), y + 128 - View().height());
    preview->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(preview->ScrollX(), 3000 - View().width());
    Wheel({0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(preview->ScrollX(), 3000 - View().width());
}

TEST_F(ImagePreviewTest, ANarrowImageNeverScrollsSideways) {
    Make(200, 3000);
    EXPECT_FALSE(preview->horizontalScrollBar()->isVisible());
    EXPECT_EQ(preview->horizontalScrollBar()->maximum(), 0);
    for (QPoint angle : {QPoint(0, -120), QPoint(-120, 0), QPoint(0, -480)}) {
        Wheel(angle, Qt::ShiftModifier);
        EXPECT_EQ(preview->ScrollX(), 0);
    }
    // Only the image is drawn; the rest of the view is the preview's grey.
    const QImage frame = preview->viewport()->grab().toImage();
    EXPECT_EQ(PlaceOf(frame.pixel(199, 10)).x(), 199);
    EXPECT_EQ(frame.pixelColor(250, 10), QColor(56, 56, 56));
}

} // namespace
