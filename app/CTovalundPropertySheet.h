#pragma once

#include "app/CTovalundDialog.h"

#include <vector>

class CTovalundPropertyPage;
class QPushButton;
class QTabWidget;

// A dialog of pages behind tabs, with OK and Cancel (no Apply) and, when asked for, Help. It carries the
// program's caption like every `CTovalundDialog`. Pages are initialised when first shown; OK asks the
// page on show whether it may be left, then has every page that was shown store its values, in the order
// of the tabs, and ends with IDOK; Cancel ends with IDCANCEL and stores nothing. It opens with the focus on
// the first control of the page on show.
//
//     class CDialogSettings : public CTovalundPropertySheet {
//     public:
//         explicit CDialogSettings(QWidget* parent) : CTovalundPropertySheet(caption, parent) {
//             AddPage(new CDialogSettings_General(...));
//             AddPage(new CDialogSettings_Play(...));
//         }
//     };
//
//     CDialogSettings sheet(frame);
//     if (sheet.DoModal() == DialogResult::Ok) { ...the shown pages have stored their values... }
//
// A sheet with a help page calls `SetHelpButton(true)` and overrides `OnHelp`.
class CTovalundPropertySheet : public CTovalundDialog {
public:
    explicit CTovalundPropertySheet(const QString& caption, QWidget* parent = nullptr);
    ~CTovalundPropertySheet() override;

    // Appends a page (the sheet owns it); its tab shows the page's caption.
    void AddPage(CTovalundPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CTovalundPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const;
    // Shows a page, after the page on show agreed to be left; false when it did not or the index is wrong.
    bool SetActivePage(int index);
    // Shows or hides the Help button (hidden at first).
    void SetHelpButton(bool shown);

    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The Help button.
    virtual void OnHelp() {}

private:
    void OnTabChanged(int index);
    // Whether the page on show agrees to be left (a page never shown always does).
    bool MayLeaveActivePage();
    // The first control of a page in the Tab order that takes the focus by Tab; null for none.
    static QWidget* FirstControl(QWidget* page);

    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    std::vector<CTovalundPropertyPage*> pages_;
    int shownIndex_ = -1;
    bool switching_ = false;
};
