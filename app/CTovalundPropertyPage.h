#pragma once

#include <QString>
#include <QWidget>

class CTovalundPropertySheet;

// One page of a `CTovalundPropertySheet`. A page loads its values into its controls the first time it is
// shown and writes them back when the sheet ends with OK, only if it was shown; Cancel writes nothing.
// So a page the user never opened changes nothing.
//
//     class CDialogSettings_Play : public CTovalundPropertyPage {
//     public:
//         CDialogSettings_Play() : CTovalundPropertyPage(caption) {
//             auto* layout = new QFormLayout(this);
//             layout->addRow(..., volume_ = new QSpinBox);
//         }
//     protected:
//         bool OnInitDialog() override {
//             CTovalundPropertyPage::OnInitDialog();   // the base first
//             volume_->setValue(settings.Volume);
//             return true;
//         }
//         bool OnKillActive() override { return Valid(); }   // leaving the page, or OK: false keeps it
//         void OnOK() override { settings.Volume = volume_->value(); }
//     };
class CTovalundPropertyPage : public QWidget {
public:
    explicit CTovalundPropertyPage(QString caption = {}, QWidget* parent = nullptr);

    // The text of the page's tab.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    // Whether the page has been shown (and so initialised).
    bool Initialised() const { return initialised_; }
    CTovalundPropertySheet* Sheet() const { return sheet_; }

protected:
    friend class CTovalundPropertySheet;
    // The first time the page is shown: load the values into the controls. Derived pages call the base
    // first.
    virtual bool OnInitDialog() { return true; }
    // Before the sheet leaves the page (another tab, or OK): false keeps the page shown and the sheet
    // open, after telling the user what is wrong.
    virtual bool OnKillActive() { return true; }
    // OK, for a page that was shown: store the values.
    virtual void OnOK() {}
    // Cancel, for a page that was shown; nothing is stored.
    virtual void OnCancel() {}

    void showEvent(QShowEvent* event) override;

private:
    QString caption_;
    CTovalundPropertySheet* sheet_ = nullptr;
    bool initialised_ = false;
};
