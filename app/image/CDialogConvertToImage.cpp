/*
 * Shows a rendered chart image in a resizable preview dialog and saves it as PNG. The constructor
 * makes the controls and measures the font for dialog units. OnInitDialog places the controls from
 * a fixed template, lets the custom frame set up the caption, then sets laidOut_ so that resizes
 * reposition the preview and Close. OnSave composes the image, optionally with the song info band,
 * encodes it and writes it atomically, reporting each failure in a message box.
 */
#include "app/image/CDialogConvertToImage.h"

#include "app/CTovalundApp.h"
#include "app/CustomWindowFrame.h"
#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "app/image/CImagePreviewWnd.h"
#include "base/NumberText.h"
#include "editor/ExportTargetMessage.h"
#include "platform/StringTable.h"
#include "render/ChartImageCompose.h"
#include "render/ChuniChartBitmapExporter.h"
#include "resource/ControlIds.h"
#include "resource/StringIds.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// The dialog's template: its client size and its controls, in dialog units.
constexpr int kClientWidth = 505;
constexpr int kClientHeight = 292;
constexpr QRect kSaveRect(12, 6, 48, 14);
constexpr QRect kSongInfoRect(72, 6, 150, 12);
constexpr QRect kCloseRect(444, 6, 50, 14);
constexpr QRect kPlaceholderRect(0, 24, 8, 8);

// Stores a control id as the widget's "controlId" property and returns the same widget, so it can
// wrap a new expression.
template <class Widget>
Widget* Tagged(Widget* widget, int32_t id) {
    widget->setProperty("controlId", id);
    return widget;
}
} // namespace

CDialogConvertToImage::CDialogConvertToImage(std::shared_ptr<const QImage> image, ChuniChartPtr chart,
                                             CTovalundApp& app, QWidget* parent)
    : CTovalundDialog(parent), app_(app), image_(std::move(image)), chart_(std::move(chart)) {
    // A dialog window with a maximize button, so the preview can be enlarged.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ToQString(app_.GetResString(StringId::ImageDialogCaption)));
    // The caption is set up after the controls are placed (`OnInitDialog`).
    SetCustomFrame(false);

    const QFontMetrics fm(font());
    const int cx =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Same dialog-unit base as DialogUnits, but at least 1; e.g. an alphabet 338 pixels wide gives
    // (13 + 1) / 2 = 7.
    baseX_ = std::max(1, (cx / 26 + 1) / 2);
    baseY_ = std::max(1, fm.height());

    closeButton_ = Tagged(new QPushButton(ToQString(app_.GetResString(StringId::ImageDialogClose)), this),
                          ImageDialogControl::Close);
    closeButton_->setDefault(true);
    saveButton_ = Tagged(new QPushButton(ToQString(app_.GetResString(StringId::ImageDialogSave)), this),
                         ImageDialogControl::Save);
    saveButton_->setAutoDefault(false);
    // The hidden placeholder only marks where the preview's top-left corner goes.
    placeholder_ = Tagged(new QWidget(this), ImageDialogControl::Placeholder);
    placeholder_->hide();
    songInfo_ = Tagged(new QCheckBox(ToQString(app_.GetResString(StringId::ImageDialogSongInfo)), this),
                       ImageDialogControl::SongInfo);
    preview_ = new CImagePreviewWnd(image_, app_.GetCachedCursor(CursorId::ImagePreview), this);

    connect(saveButton_, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CDialogConvertToImage::~CDialogConvertToImage() = default;

int CDialogConvertToImage::DluX(int units) const {
    return units * baseX_ / 4;
}

int CDialogConvertToImage::DluY(int units) const {
    return units * baseY_ / 8;
}

bool CDialogConvertToImage::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // The controls in client coordinates; the caption's set-up below moves them under the caption.
    auto place = [this](QWidget* widget, const QRect& units) {
        widget->setGeometry(DluX(units.x()), DluY(units.y()), DluX(units.width()), DluY(units.height()));
    };
    resize(DluX(kClientWidth), DluY(kClientHeight));
    place(saveButton_, kSaveRect);
    place(songInfo_, kSongInfoRect);
    place(closeButton_, kCloseRect);
    place(placeholder_, kPlaceholderRect);
    // The preview fills from the placeholder to the window's bottom-right pixel; PlaceChildren
    // later redoes this against the client area.
    preview_->setGeometry(QRect(placeholder_->pos(), QPoint(width() - 1, height() - 1)));
    // Save's distance from the client's left edge, taken before the caption's set-up moves the
    // controls, becomes the margin Close keeps on the right.
    saveLeft_ = saveButton_->x() - ClientRect().left();
    setWindowIcon(ProgramIcon());
    Frame()->OnInitDialog();
    // Set last, so resize events during set-up skip PlaceChildren until the controls have their
    // template places.
    laidOut_ = true;
    PlaceChildren();
    return true;
}

void CDialogConvertToImage::resizeEvent(QResizeEvent* event) {
    CTovalundDialog::resizeEvent(event);
    PlaceChildren();
}

void CDialogConvertToImage::PlaceChildren() {
    if (!laidOut_ || placeholder_ == nullptr) {
        return;
    }
    const QRect client = ClientRect();
    preview_->setGeometry(QRect(placeholder_->pos(), client.bottomRight()));
    // Close keeps its size and top; its right edge stands as far left of the client area's right edge
    // as Save's left edge stands right of the left edge.
    const QRect close = closeButton_->geometry();
    // E.g. client right 799, saveLeft_ 18 and Close 75 wide give x = 800 - 18 - 75 = 707, so its
    // right edge sits 18 pixels in.
    closeButton_->move(client.right() + 1 - saveLeft_ - close.width(), close.y());
}

void CDialogConvertToImage::OnSave() {
    const std::filesystem::path path = app_.ChooseImagePath(this);
    // An empty path ends the save without a message.
    if (path.empty()) {
        return;
    }
    const uint32_t failure = MessageBoxType::IconError | MessageBoxType::SplitInstruction;
    const std::u16string failed = app_.GetResString(StringId::ExportFailed);
    // The check runs before composing, so a Qt build without a PNG writer fails at once.
    if (!QImageWriter::supportedImageFormats().contains("png")) {
        app_.DoMessageBox(failed + u"\n(Could not find encoder)", failure);
        return;
    }
    // The band's size is checked before anything is drawn; the box says when the image would be too large.
    const bool band = songInfo_->isChecked();
    ChartImageComposeStatus status = ChartImageComposeStatus::NoImage;
    const std::shared_ptr<QImage> picture =
        image_ != nullptr ? ComposeChartImage(*image_, chart_.get(), band, &status) : nullptr;
    // Only an image too large with the band gets the box with the sizes; the height it shows
    // includes kChartImageBandHeight.
    if (picture == nullptr && status == ChartImageComposeStatus::TooLarge && band) {
        // The four texts go to the string in this order: width, height with the band, the largest
        // side and the largest pixel count allowed.
        const std::u16string sizes[] = {FormatIntW(image_->width()),
                                        FormatIntW(int64_t{image_->height()} + kChartImageBandHeight),
                                        FormatIntW(ChuniChartBitmapExporter::kMaxImageSide),
                                        FormatIntW(ChuniChartBitmapExporter::kMaxImagePixels)};
        app_.DoMessageBox(
            failed + u"\n" +
                tov::FormatMessageText(app_.GetResString(StringId::ImageTooLargeWithBand), sizes),
            failure);
        return;
    }
    QByteArray bytes;
    // Any other compose failure or a failed encode gives the bare failure message.
    if (picture == nullptr || !EncodePngBytes(*picture, bytes)) {
        app_.DoMessageBox(failed, failure);
        return;
    }
    // Only a regular file this user may write is replaced; the box names the file or folder and why not.
    std::string reason;
    const tov::SaveFileResult written = tov::SaveFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &reason);
    if (written != tov::SaveFileResult::Ok) {
        ShowOutputFailure(app_, written, path, reason, 0);
        return;
    }
    app_.DoMessageBox(app_.GetResString(StringId::ExportSucceeded), MessageBoxType::IconInformation);
}
