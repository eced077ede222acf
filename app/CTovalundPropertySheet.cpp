#include "app/CTovalundPropertySheet.h"

#include "app/CTovalundPropertyPage.h"
#include "app/QtText.h"
#include "app/UiText.h"
#include "platform/StringIds.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CTovalundPropertySheet::CTovalundPropertySheet(const QString& caption, QWidget* parent)
    : CTovalundDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(ToQString(UiText(StringId::ButtonOk)), this);
    cancel_ = new QPushButton(ToQString(UiText(StringId::ButtonCancel)), this);
    help_ = new QPushButton(ToQString(UiText(StringId::ButtonHelp)), this);
    ok_->setDefault(true);
    help_->hide();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    layout->addLayout(buttons);
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(help_, &QPushButton::clicked, this, [this] { OnHelp(); });
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

CTovalundPropertySheet::~CTovalundPropertySheet() = default;

void CTovalundPropertySheet::AddPage(CTovalundPropertyPage* page) {
    page->sheet_ = this;
    pages_.push_back(page);
    switching_ = true;
    tabs_->addTab(page, page->Caption());
    switching_ = false;
    if (shownIndex_ < 0) {
        shownIndex_ = tabs_->currentIndex();
    }
}

CTovalundPropertyPage* CTovalundPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CTovalundPropertySheet::GetActiveIndex() const {
    return tabs_->currentIndex();
}

bool CTovalundPropertySheet::SetActivePage(int index) {
    if (GetPage(index) == nullptr) {
        return false;
    }
    tabs_->setCurrentIndex(index);
    return tabs_->currentIndex() == index;
}

void CTovalundPropertySheet::SetHelpButton(bool shown) {
    help_->setVisible(shown);
}

void CTovalundPropertySheet::OnTabChanged(int index) {
    if (switching_) {
        return;
    }
    // The page being left may refuse: the sheet goes back to it.
    CTovalundPropertyPage* leaving = GetPage(shownIndex_);
    if (leaving != nullptr && index != shownIndex_ && leaving->Initialised() && !leaving->OnKillActive()) {
        switching_ = true;
        tabs_->setCurrentIndex(shownIndex_);
        switching_ = false;
        return;
    }
    shownIndex_ = index;
}

bool CTovalundPropertySheet::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    shownIndex_ = tabs_->currentIndex();
    return true;
}

void CTovalundPropertySheet::OnOK() {
    CTovalundPropertyPage* active = GetPage(GetActiveIndex());
    if (active != nullptr && active->Initialised() && !active->OnKillActive()) {
        return;
    }
    for (CTovalundPropertyPage* page : pages_) {
        if (page->Initialised()) {
            page->OnOK();
        }
    }
    CTovalundDialog::OnOK();
}

void CTovalundPropertySheet::OnCancel() {
    for (CTovalundPropertyPage* page : pages_) {
        if (page->Initialised()) {
            page->OnCancel();
        }
    }
    CTovalundDialog::OnCancel();
}
