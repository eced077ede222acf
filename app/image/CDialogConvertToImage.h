#pragma once

#include "app/CTovalundDialog.h"
#include "chart/ChuniChart.h"

#include <QImage>

#include <filesystem>
#include <memory>

class CImagePreviewWnd;
class CTovalundApp;
class QCheckBox;
class QPushButton;

// The convert-to-image dialog: the rendered chart image in a preview that magnifies and scrolls, a Save
// button that writes it as PNG (with a band of song information on top when the check box asks for it,
// and the caption at the top right), and Close. The dialog places its controls itself, in dialog units of
// its font, below its caption: Save and the check box at the top left, Close at the top right, the
// preview over the rest. Sizing the dialog stretches the preview and moves Close so that it keeps as far
// from the right edge as Save keeps from the left one.
class CDialogConvertToImage : public CTovalundDialog {
public:
    // `image`: the rendered chart (shown, and composed anew at every Save; never changed). `chart`: the
    // chart whose header fills the band.
    CDialogConvertToImage(std::shared_ptr<const QImage> image, ChuniChartPtr chart, CTovalundApp& app,
                          QWidget* parent = nullptr);
    ~CDialogConvertToImage() override;

    // Save: asks for a file, composes the picture and writes it; reports failure (352, with the file or
    // folder and why where the file was not written) or success (384). Only a regular file this user may
    // write is replaced. Cancelling the file dialog ends here silently.
    void OnSave();

    QPushButton* CloseButton() const { return closeButton_; }
    QPushButton* SaveButton() const { return saveButton_; }
    QCheckBox* SongInfoCheck() const { return songInfo_; }
    QWidget* Placeholder() const { return placeholder_; }
    CImagePreviewWnd* Preview() const { return preview_; }
    // The rendered image the dialog shows and saves from.
    const std::shared_ptr<const QImage>& Image() const { return image_; }
    // The client area (inside the caption and borders) in dialog coordinates.
    QRect ClientRect() const { return contentsRect(); }
    // Save's left edge in client coordinates, as found when the dialog opened.
    int SaveLeft() const { return saveLeft_; }

    // A length in horizontal and vertical dialog units of the dialog's font, in pixels.
    int DluX(int units) const;
    int DluY(int units) const;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The preview from the placeholder to the client area's bottom right; Close at the right.
    void PlaceChildren();

    CTovalundApp& app_;
    QPushButton* closeButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QCheckBox* songInfo_ = nullptr;
    CImagePreviewWnd* preview_ = nullptr;
    std::shared_ptr<const QImage> image_;
    ChuniChartPtr chart_;
    int saveLeft_ = 0;
    int baseX_ = 0; // average character width of the dialog's font
    int baseY_ = 0; // its line height
    bool laidOut_ = false;
};
