#pragma once

#include "app/CTovalundDialog.h"

class QLabel;
class QPushButton;

// The about box ("Tovalund について"): the program icon, its name and its version.
class CDialogAbout : public CTovalundDialog {
public:
    explicit CDialogAbout(QWidget* parent);

    // The version line, as the box shows it.
    static constexpr char16_t kVersionText[] = u"Version: 1.8.0-23b6ce2";

    QLabel* VersionLabel() const { return version_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    bool OnInitDialog() override;

private:
    QLabel* version_ = nullptr;
    QPushButton* ok_ = nullptr;
};
