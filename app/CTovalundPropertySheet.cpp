/*
 * Puts a tab widget above a right-aligned row of OK, Cancel and a hidden Help button, and guards
 * every change of page. Clicks, wheel and arrow keys on the tab bar, and Ctrl+Tab or
 * Ctrl+PageUp/PageDown on the tab widget, are caught in eventFilter; changes in code go through
 * SetActivePage; any other change is caught in OnTabChanged and undone. Each path asks
 * MayLeaveActivePage first. shownIndex_ holds the page the sheet last accepted as shown, and
 * switching_ marks changes the sheet makes itself, so OnTabChanged lets them pass.
 */
#include "app/CTovalundPropertySheet.h"

#include "app/CTovalundPropertyPage.h"
#include "app/QtText.h"
#include "app/UiText.h"
#include "app/dialogs/DialogButtonRow.h"
#include "resource/StringIds.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CTovalundPropertySheet::CTovalundPropertySheet(const QString& caption, QWidget* parent)
    : CTovalundDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DialogButtonSpacing(*this));
    buttons->addStretch(1);
    ok_ = new QPushButton(ToQString(UiText(StringId::ButtonOk)), this);
    cancel_ = new QPushButton(ToQString(UiText(StringId::ButtonCancel)), this);
    help_ = new QPushButton(ToQString(UiText(StringId::ButtonHelp)), this);
    ok_->setDefault(true);
    // Help stays hidden until SetHelpButton(true).
    help_->hide();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    layout->addLayout(buttons);
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(help_, &QPushButton::clicked, this, [this] { OnHelp(); });
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
    // The page on show is asked before another one appears (and is initialised).
    tabs_->installEventFilter(this);
    // The tab bar receives the clicks, the wheel and the arrow keys, while the tab widget itself
    // receives Ctrl+Tab and Ctrl+PageUp/PageDown; eventFilter tells the two apart.
    tabs_->tabBar()->installEventFilter(this);
}

CTovalundPropertySheet::~CTovalundPropertySheet() = default;

void CTovalundPropertySheet::AddPage(CTovalundPropertyPage* page) {
    page->sheet_ = this;
    pages_.push_back(page);
    // Adding a tab can make it current and emit currentChanged, so switching_ keeps OnTabChanged
    // from treating that as a change by the user.
    switching_ = true;
    tabs_->addTab(page, page->Caption());
    switching_ = false;
    // Only the first page sets shownIndex_: it goes from -1 to 0 there, and later pages leave it
    // alone.
    if (shownIndex_ < 0) {
        shownIndex_ = tabs_->currentIndex();
    }
}

CTovalundPropertyPage* CTovalundPropertySheet::GetPage(int index) const {
    // Any out-of-range index gives null, including the -1 of a sheet with no pages yet.
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CTovalundPropertySheet::GetActiveIndex() const {
    return tabs_->currentIndex();
}

bool CTovalundPropertySheet::MayLeaveActivePage() {
    // This uses shownIndex_ rather than the current index, because when OnTabChanged runs the tab
    // widget has already moved on, and shownIndex_ still names the page being left.
    CTovalundPropertyPage* page = GetPage(shownIndex_);
    // A page that was never shown has loaded nothing, so it may be left without being asked.
    return page == nullptr || !page->Initialised() || page->OnKillActive();
}

bool CTovalundPropertySheet::SetActivePage(int index) {
    if (GetPage(index) == nullptr) {
        return false;
    }
    // Choosing the page already on show succeeds without asking it anything.
    if (index == tabs_->currentIndex()) {
        return true;
    }
    if (!MayLeaveActivePage()) {
        return false;
    }
    switching_ = true;
    tabs_->setCurrentIndex(index);
    switching_ = false;
    shownIndex_ = tabs_->currentIndex();
    // True only when the tab widget really moved to the asked index.
    return shownIndex_ == index;
}

bool CTovalundPropertySheet::eventFilter(QObject* watched, QEvent* event) {
    bool changesPage = false;
    // Returning true later swallows the event, so the tab never changes.
    if (watched == tabs_->tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const int index = tabs_->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A click on the current tab, or beside the tabs (tabAt gives -1), changes nothing, so
            // the page is not asked.
            changesPage = index >= 0 && index != tabs_->currentIndex();
            break;
        }
        case QEvent::Wheel:
            // Any wheel turn counts as a change, whatever its direction.
            changesPage = true;
            break;
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
                changesPage = true;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    } else if (watched == tabs_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backtab is what Ctrl+Shift+Tab arrives as.
        changesPage = (key->modifiers() & Qt::ControlModifier) != 0 &&
                      (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                       key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
    }
    // The page is asked only for events that would change the page, so OnKillActive and any
    // message it shows do not run on other events.
    if (changesPage && !MayLeaveActivePage()) {
        return true; // the page stays
    }
    return CTovalundDialog::eventFilter(watched, event);
}

void CTovalundPropertySheet::SetHelpButton(bool shown) {
    help_->setVisible(shown);
}

void CTovalundPropertySheet::OnTabChanged(int index) {
    if (switching_) {
        return;
    }
    // A change that came some other way: the page being left may still refuse, and the sheet goes back.
    if (index != shownIndex_ && !MayLeaveActivePage()) {
        // Putting the old tab back emits currentChanged again; switching_ makes that call return
        // at once.
        switching_ = true;
        tabs_->setCurrentIndex(shownIndex_);
        switching_ = false;
        return;
    }
    // An accepted change; showing the new page runs its OnInitDialog the first time through
    // showEvent.
    shownIndex_ = index;
}

bool CTovalundPropertySheet::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // Syncs shownIndex_ with the tab really on show when the dialog opens.
    shownIndex_ = tabs_->currentIndex();
    // A sheet opens with the focus on the first control of the page on show, as a dialog opens on its
    // first control: Enter then goes to that control first, and the default button takes it only when
    // the control leaves it.
    if (QWidget* first = FirstControl(GetPage(shownIndex_))) {
        first->setFocus(Qt::TabFocusReason);
    }
    return true;
}

// isVisibleTo(page) judges visibility against the page alone, so this works before the window is
// shown.
QWidget* CTovalundPropertySheet::FirstControl(QWidget* page) {
    if (page == nullptr) {
        return nullptr;
    }
    // The Tab order runs through the whole window; the page's controls are those below it.
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        // A policy with the TabFocus bit (TabFocus, StrongFocus, WheelFocus) qualifies; ClickFocus
        // alone does not.
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            w->isVisibleTo(page)) {
            return w;
        }
    }
    return nullptr;
}

void CTovalundPropertySheet::OnOK() {
    // When the page on show refuses, the base OnOK is not reached and the sheet stays open.
    CTovalundPropertyPage* active = GetPage(GetActiveIndex());
    if (active != nullptr && active->Initialised() && !active->OnKillActive()) {
        return;
    }
    // pages_ is filled only by appending in AddPage, so the pages store their values in tab order.
    for (CTovalundPropertyPage* page : pages_) {
        if (page->Initialised()) {
            page->OnOK();
        }
    }
    CTovalundDialog::OnOK();
}

void CTovalundPropertySheet::OnCancel() {
    // Cancel asks no page whether it may be left, so it always ends the sheet.
    for (CTovalundPropertyPage* page : pages_) {
        if (page->Initialised()) {
            page->OnCancel();
        }
    }
    CTovalundDialog::OnCancel();
}
