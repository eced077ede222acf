/*
 * Builds the simulator-link window over RivelkaSyncDialogController. The constructor makes the
 * controller with a UI-thread post function, a cursor-moving editor, and the given or default
 * client and settings. It then lays out the status, the two check boxes and one label and combo
 * box per game option in font-based dialog units. User actions go to the controller, and its state
 * comes back through ApplyState, which the controller's hooks call. Closing never deletes the
 * widget: it hides the window and tells the controller, so the same object serves the next
 * StartSync.
 */
#include "app/sync/CDialogRivelkaSync.h"

#include "app/LiveView.h"
#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "app/UiText.h"
#include "editor/AppState.h"
#include "sync/CRivelkaSyncClient.h"
#include "sync/RivelkaGameOptions.h"
#include "sync/SyncDocumentEditor.h"
#include "view/CTovalundView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QSignalBlocker>

#include <cmath>

namespace {

// The window's size and the places of its controls, in dialog units of its font.
constexpr int kWidthUnits = 229;
constexpr int kHeightUnits = 250;
// The first option row starts at kRowTop, where the divider also starts, so cutting the window at
// the divider's top removes exactly the option rows.
constexpr int kRowTop = 78;
constexpr int kRowStep = 12;

} // namespace

CDialogRivelkaSync::CDialogRivelkaSync(Services services, QWidget* parent)
    : CTovalundDialog(parent), shell_(services.shell), chooseLauncher_(std::move(services.chooseLauncher)) {
    setObjectName(QStringLiteral("rivelkaSyncDialog"));
    setModal(false);
    setWindowTitle(ToQString(std::u16string(SyncDialogResource::kCaption)));
    setWindowIcon(ProgramIcon());

    // The client's notifications come from its reader thread: each becomes one queued call on this
    // object, run by the UI thread's loop in order; calls still queued when the object goes are dropped.
    RivelkaSyncDialogController::Post post = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    // The callback ignores the view it is handed and moves the view LiveViewOf finds for the
    // served document and servedView_; before SetServedView names a document it does nothing.
    auto editor = std::make_unique<SyncDocumentEditor>([this](CTovalundView*, int32_t tick) {
        if (servedDocument_ == nullptr) {
            return;
        }
        if (CTovalundView* view = LiveViewOf(*servedDocument_, servedView_)) {
            view->SetCursorTick(tick);
        }
    });
    // A client passed in Services is used when present; otherwise the real client is made here.
    std::unique_ptr<ISyncClient> client =
        services.client ? std::move(services.client) : std::make_unique<CRivelkaSyncClient>();
    AppSettings& settings = services.settings != nullptr ? *services.settings : GetAppState().StoredSettings;
    controller_ = std::make_unique<RivelkaSyncDialogController>(std::move(client), std::move(editor), shell_,
                                                                settings, std::move(post));

    const QFontMetricsF metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // unitX is a quarter of the average letter width and unitY an eighth of the font height: with
    // a 7 px average and a 16 px height they are 1.75 and 2, so the window becomes
    // lround(229*1.75)=401 by 500 px.
    const double unitX = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    const double unitY = metrics.height() / 8.0;
    auto place = [&](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(
            static_cast<int>(std::lround(x * unitX)), static_cast<int>(std::lround(y * unitY)),
            static_cast<int>(std::lround(w * unitX)), static_cast<int>(std::lround(h * unitY)));
    };

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAlignment(Qt::AlignCenter);
    place(status_, 12, 6, 204, 12);
    autoUpdate_ = new QCheckBox(Text(SyncDialogResource::kAutoUpdateText), this);
    autoUpdate_->setObjectName(QStringLiteral("autoUpdate"));
    place(autoUpdate_, 12, 30, 204, 10);
    gameSettings_ = new QCheckBox(Text(SyncDialogResource::kGameSettingsText), this);
    gameSettings_->setObjectName(QStringLiteral("gameSettings"));
    place(gameSettings_, 12, 60, 204, 12);
    divider_ = new QFrame(this);
    divider_->setObjectName(QStringLiteral("divider"));
    // The divider reaches from kRowTop to the window's bottom, so its top and bottom edges are the
    // two heights ApplyGameSettingsHeight chooses between.
    place(divider_, 0, kRowTop, 8, kHeightUnits - kRowTop);

    // The option rows in the order of the OptionChanged bytes; the hidden row takes no place.
    const RivelkaGameOptionTable& table = RivelkaGameOptions();
    int row = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const RivelkaGameOption& option = table[i];
        labels_[i] = new QLabel(Text(option.labelId), this);
        options_[i] = new QComboBox(this);
        options_[i]->setObjectName(QStringLiteral("option%1").arg(option.comboId));
        labels_[i]->setBuddy(options_[i]);
        for (const std::u16string& item : option.items) {
            options_[i]->addItem(ToQString(item));
        }
        options_[i]->setMaxVisibleItems(16);
        // No item is selected until the controller's state supplies one in ApplyState.
        options_[i]->setCurrentIndex(-1);
        // y counts only shown rows, so hidden ones leave no gap: the third shown row sits at
        // 78+4+2*12=106 units.
        const int y = kRowTop + 4 + kRowStep * row;
        place(labels_[i], 12, y + 2, 102, 8);
        place(options_[i], 132, y, 84, 11);
        // A hidden row is still built and placed, and ApplyState still sets its selection, but it
        // gets no activated connection and so never reports a change.
        if (!option.shown) {
            labels_[i]->hide();
            options_[i]->hide();
            continue;
        }
        ++row;
        // `activated` is the user's choice only: a selection made from the simulator's options sends
        // nothing back.
        connect(options_[i], &QComboBox::activated, this,
                [this, i](int index) { controller_->OnOptionChanged(i, index); });
    }
    resize(static_cast<int>(std::lround(kWidthUnits * unitX)),
           static_cast<int>(std::lround(kHeightUnits * unitY)));

    connect(autoUpdate_, &QCheckBox::toggled, this, [this](bool on) { controller_->SetAutoUpdate(on); });
    connect(gameSettings_, &QCheckBox::toggled, this,
            [this](bool on) { controller_->OnGameSettingsClicked(on); });

    controller_->SetHooks({[this] { ApplyState(); },
                           [this] {
                               // As a posted close: after the notification that ended the link.
                               QMetaObject::invokeMethod(
                                   this, [this] { close(); }, Qt::QueuedConnection);
                           }});
    // Brings the freshly built controls into line with the controller's initial state.
    ApplyState();
}

CDialogRivelkaSync::~CDialogRivelkaSync() {
    // The link's threads end before the window's controls go.
    controller_->SetHooks({});
    controller_.reset();
}

void CDialogRivelkaSync::SetServedView(CTovalundDoc* doc, CTovalundView* view) {
    servedDocument_ = doc;
    servedView_ = view;
    controller_->SetServedView(doc, view);
}

bool CDialogRivelkaSync::StartSync() {
    if (!controller_->IsWindowOpen()) {
        auto choose = [this](std::u16string& file) {
            file = chooseLauncher_ ? chooseLauncher_(std::u16string(SyncDialogResource::kLauncherFileName))
                                   : std::u16string();
            return !file.empty();
        };
        if (!controller_->Open(choose)) {
            return false;
        }
    }
    // The height is applied after show, because ApplyGameSettingsHeight does nothing until the
    // dialog reports it is initialised.
    show();
    ApplyGameSettingsHeight();
    raise();
    activateWindow();
    return true;
}

bool CDialogRivelkaSync::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    ApplyGameSettingsHeight();
    return true;
}

QString CDialogRivelkaSync::Text(uint32_t id) const {
    return ToQString(shell_ != nullptr ? shell_->GetResString(id) : UiText(id));
}

void CDialogRivelkaSync::ApplyState() {
    const SyncDialogState& state = controller_->State();
    status_->setText(Text(state.statusId));
    {
        // Blocking signals keeps the state's values from firing toggled and being sent back to the
        // controller as user choices.
        const QSignalBlocker blockAuto(autoUpdate_);
        const QSignalBlocker blockGame(gameSettings_);
        autoUpdate_->setChecked(state.autoUpdate);
        gameSettings_->setChecked(state.gameSettingsShown);
    }
    for (size_t i = 0; i < options_.size(); ++i) {
        const QSignalBlocker block(options_[i]);
        options_[i]->setCurrentIndex(state.selection[i]);
    }
    ApplyGameSettingsHeight();
}

void CDialogRivelkaSync::ApplyGameSettingsHeight() {
    if (!Initialised()) {
        return;
    }
    const QRect divider = divider_->geometry();
    // With unitY 2 the divider's top is 156 and its bottom 499, so the window is 500 with options
    // shown or 156 without, plus the bottom margin.
    const int height = (controller_->State().gameSettingsShown ? divider.bottom() + 1 : divider.top()) +
                       contentsMargins().bottom();
    // setFixedSize also pins the width, and it runs only when the height actually changes.
    if (height != this->height()) {
        setFixedSize(width(), height);
    }
}

void CDialogRivelkaSync::OnCancel() {
    close();
}

void CDialogRivelkaSync::closeEvent(QCloseEvent* event) {
    // The close event is always refused; when the controller agrees, DestroyWindow only hides the
    // window, so the object stays alive for the next start.
    event->ignore();
    // The question on closing runs a loop of its own, in which the window may already have gone.
    if (controller_->IsWindowOpen() && controller_->OnClose() && controller_->IsWindowOpen()) {
        DestroyWindow();
    }
}

void CDialogRivelkaSync::DestroyWindow() {
    hide();
    controller_->OnDestroy();
    // After hiding, the owner window is raised and activated so that it regains the focus.
    if (QWidget* owner = parentWidget()) {
        owner->raise();
        owner->activateWindow();
    }
}
