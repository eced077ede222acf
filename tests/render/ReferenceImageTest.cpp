// Reference images: each file's size is read from its header first (an icon's from the image it holds),
// an image too large to show is never decoded and is named once, and every file is read off the frame and
// drawn when it is ready.

#include "base/TextHelpers.h"
#include "render/ReferenceImageEntry.h"
#include "render/ReferenceImageLoader.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BlankPng.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/OddImageFiles.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QImageReader>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::u16string Wide(const std::filesystem::path& path) {
    return Utf8ToWide(path.string());
}

// The header decides, before any decode: at most kMaxReferenceImagePixels in all, whatever the shape.
TEST(ReferenceImageProbe, TheHeaderSizeIsCheckedAgainstThePixelBound) {
    TempDir dir;
    using Status = ReferenceImageProbe::Status;
    const struct {
        uint32_t width, height;
        Status status;
    } cases[] = {
        {4096, 4096, Status::Ok},        {4097, 4096, Status::TooLarge},   {16384, 1024, Status::Ok},
        {16385, 1024, Status::TooLarge}, {30000, 30000, Status::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto path = blank_png::Write(dir / "image.png", c.width, c.height);
        const ReferenceImageProbe probe = ProbeReferenceImage(Wide(path));
        EXPECT_EQ(probe.status, c.status);
        EXPECT_EQ(probe.size, QSize(int(c.width), int(c.height)));
    }
    dir.Write("text.png", "not an image");
    EXPECT_EQ(ProbeReferenceImage(Wide(dir / "text.png")).status, Status::Unreadable);
    EXPECT_EQ(ProbeReferenceImage(Wide(dir / "missing.png")).status, Status::Unreadable);

    // The pictures the tests make are real ones: a small one decodes, all black.
    const QImage small = ReadReferenceImage(Wide(blank_png::Write(dir / "small.png", 37, 5)), 4096).image;
    ASSERT_EQ(small.size(), QSize(37, 5));
    EXPECT_EQ(small.pixel(36, 4), qRgb(0, 0, 0));
}

// The look at the header and the decode open the file themselves, without waiting: a FIFO or a device in
// the picture's place is refused at once by both, never read.
TEST(ReferenceImageProbe, AFifoOrADeviceIsNeitherWaitedOnNorRead) {
    TempDir dir;
    GuardedFifo fifo(dir / "fifo.png");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
    for (const char* name : {"fifo.png", "zero.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ProbeReferenceImage(Wide(dir / name)).status, ReferenceImageProbe::Status::Unreadable);
        EXPECT_TRUE(ReadReferenceImage(Wide(dir / name), 4096).image.isNull());
    }
    EXPECT_FALSE(fifo.Unblocked()) << "the reader waited on the FIFO for a writer";
}

// An icon file's directory gives each side in a byte, and may say 16 x 16 for an image that holds a PNG of
// any size, which the decoder reads whole: the size that counts is the one of the image it holds, so the
// bound holds before anything is decoded.
TEST(ReferenceImageProbe, AnIconIsMeasuredByTheImageItHolds) {
    EnsureGuiApplication();
    TempDir dir;
    using Status = ReferenceImageProbe::Status;
    const struct {
        const char* name;
        uint8_t directoryWidth, directoryHeight;
        uint32_t width, height;
        Status status;
    } cases[] = {
        {"as the directory says", 16, 16, 16, 16, Status::Ok},
        {"a larger picture within the bound", 16, 16, 4096, 4096, Status::Ok},
        {"a picture beyond the bound", 16, 16, 5500, 5500, Status::TooLarge},
        {"a picture beyond the bound, named 255 x 1", 255, 1, 30000, 1000, Status::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = blank_png::Write(dir / "inside.png", c.width, c.height);
        // Named as a PNG: the contents tell the format.
        const auto icon =
            odd_images::WriteIconHoldingPng(dir / "icon.png", c.directoryWidth, c.directoryHeight, png);
        const ReferenceImageProbe probe = ProbeReferenceImage(Wide(icon));
        EXPECT_EQ(probe.status, c.status);
        EXPECT_EQ(probe.size, QSize(int(c.width), int(c.height)));
        const ReferenceImageRead read = ReadReferenceImage(Wide(icon), 4096);
        EXPECT_EQ(read.probe.status, c.status);
        if (c.status == Status::Ok) {
            EXPECT_EQ(read.image.size(), QSize(int(c.width), int(c.height)));
        } else {
            EXPECT_TRUE(read.image.isNull());
        }
    }
    // An icon as the toolkit writes it (a bitmap, not a PNG, inside) is read as before.
    QImage green(24, 20, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    const auto written = dir / "written.ico";
    ASSERT_TRUE(green.save(QString::fromStdString(written.string()), "ico"));
    const ReferenceImageRead read = ReadReferenceImage(Wide(written), 4096);
    EXPECT_EQ(read.probe.status, Status::Ok);
    EXPECT_EQ(read.image.size(), QSize(24, 20));
    EXPECT_EQ(read.image.pixel(3, 3), qRgb(0, 255, 0));
}

// A read that is no longer wanted ends at its next read of the file: the picture that reads whole
// without the flag is not read with it.
TEST(ReferenceImageProbe, AReadEndsOnceItIsCancelled) {
    EnsureGuiApplication();
    TempDir dir;
    const std::u16string path = Wide(blank_png::Write(dir / "small.png", 37, 5));
    std::atomic<bool> cancel{false};
    EXPECT_EQ(ReadReferenceImage(path, 4096, &cancel).image.size(), QSize(37, 5));
    cancel = true;
    EXPECT_EQ(ProbeReferenceImage(path, &cancel).status, ReferenceImageProbe::Status::Unreadable);
    const ReferenceImageRead read = ReadReferenceImage(path, 4096, &cancel);
    EXPECT_EQ(read.probe.status, ReferenceImageProbe::Status::Unreadable);
    EXPECT_TRUE(read.image.isNull());
}

class ReferenceImages : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        EnsureGuiApplication();
        state->zoomLevel = 5;
    }
    void Name(const std::filesystem::path& path, int32_t tick) {
        auto e = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        e->tick = tick;
        e->length = 100;
        e->path = Wide(path);
        Chart().referenceImages.push_back(e);
    }
    const CChartRenderer::ReferenceImageEntry& Entry(const std::filesystem::path& path) {
        return *renderer.ReferenceImageCache().at(Wide(path));
    }
    QRgb PixelIn(const QImage& frame, int32_t tick) {
        const ChartViewLayout layout = Layout();
        return frame.pixel(int(layout.LaneToX(0)) + 8, int(layout.TickToY(tick)));
    }

    TempDir dir;
};

// A 30000 x 30000 picture (its decode held the frame for many seconds): refused from its header, never
// handed to a decoder, named once for the window to say so, and read again only once the file changes.
TEST_F(ReferenceImages, OneTooLargeToShowIsRefusedFromItsHeaderAndNeverDecoded) {
    const auto huge = blank_png::Write(dir / "huge.png", 30000, 30000);
    Name(huge, 100);
    Name(huge, 300); // a second event naming it
    SettledFrame();
    const auto& entry = Entry(huge);
    EXPECT_TRUE(entry.tooLarge);
    EXPECT_FALSE(entry.pending);
    EXPECT_TRUE(entry.image.isNull());
    EXPECT_EQ(entry.headerSize, QSize(30000, 30000));
    EXPECT_FALSE(renderer.ReferenceImagesPending());
    EXPECT_EQ(renderer.ReferenceImageLoadAttempts(), 1);
    const auto refused = renderer.TakeRefusedReferenceImages();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].path, Wide(huge));
    EXPECT_EQ(refused[0].width, 30000);
    EXPECT_EQ(refused[0].height, 30000);

    // Later frames do not look again (nor name it again); the file's change does.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(renderer.ReferenceImageLoadAttempts(), 1);
    EXPECT_TRUE(renderer.TakeRefusedReferenceImages().empty());
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(huge.string())));
    const QImage f = SettledFrame();
    EXPECT_EQ(renderer.ReferenceImageLoadAttempts(), 2);
    EXPECT_FALSE(Entry(huge).tooLarge);
    EXPECT_NEAR(qRed(PixelIn(f, 150)), 96, 2); // red at 0.375 over black
    EXPECT_TRUE(renderer.TakeRefusedReferenceImages().empty());
}

// A picture that may be shown is decoded off the frame: the frame that first meets it does not wait and
// draws without it, the host is told when it is ready, and the next frame draws it.
TEST_F(ReferenceImages, APictureIsDecodedOffTheFrameAndDrawnWhenReady) {
    int readyCalls = 0;
    renderer.SetReferenceImageReady([&] { ++readyCalls; });
    QImage green(1600, 1200, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    const auto path = dir / "green.png";
    ASSERT_TRUE(green.save(QString::fromStdString(path.string())));
    Name(path, 100);
    const QImage first = Frame();
    ASSERT_TRUE(Entry(path).pending);
    EXPECT_EQ(qGreen(PixelIn(first, 150)), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readyCalls == 0 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(readyCalls, 1);
    const QImage next = Frame();
    EXPECT_FALSE(Entry(path).pending);
    EXPECT_NEAR(qGreen(PixelIn(next, 150)), 96, 2);
    EXPECT_EQ(renderer.ReferenceImageLoadAttempts(), 1);
}

// A renderer that goes while a picture is being read ends that read (its file reads fail from then on), and
// nothing it asked for comes back afterwards.
TEST_F(ReferenceImages, ARendererGoneDuringADecodeIsNeverCalledBack) {
    QImage blue(2000, 2000, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    const auto path = dir / "blue.png";
    ASSERT_TRUE(blue.save(QString::fromStdString(path.string())));
    Name(path, 100);
    int readyCalls = 0;
    {
        CChartRenderer other;
        other.Attach(state, nullptr, &doc);
        other.SetReferenceImageReady([&] { ++readyCalls; });
        QImage image(state->width, state->height, QImage::Format_RGB32);
        QPainter painter(&image);
        other.CreateDeviceResources();
        other.SetRenderTarget(&painter);
        other.Draw(NoteKindFilter());
        other.SetRenderTarget(nullptr);
        ASSERT_TRUE(other.ReferenceImagesPending());
    }
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(readyCalls, 0);
}

} // namespace
