/*
 * Builds the proofreading dialog in code and keeps its two rule lists and its template combo box
 * in step with the ProofreadDialogModel, which answers which rules are checked. The user's changes
 * go from the widgets to the model, the model shows its checks back through its showChecks
 * callback, and the combo box is reset from the model's selected template after each change. Each
 * list item carries its rule index under kRuleIndexRole, which is how items and rules are matched.
 * On Run, checked_ takes what the model's Accept returns.
 */
#include "app/proofread/CDialogProofread.h"

#include "app/QtText.h"
#include "app/dialogs/DialogButtonRow.h"
#include "resource/StringIds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The item data role that carries a rule index.
constexpr int kRuleIndexRole = Qt::UserRole;
} // namespace

CDialogProofread::CDialogProofread(QWidget* parent, const std::vector<ChuniChartProofreadFilter*>& rules,
                                   ProofreadTextLookup texts, AppState& state)
    : CTovalundDialog(parent), texts_(std::move(texts)), state_(state), model_(rules, texts_),
      checked_(rules.size(), 0) {
    setObjectName(QStringLiteral("proofreadDialog"));
    auto text = [this](uint32_t id) { return ToQString(texts_ ? texts_(id) : std::u16string()); };
    setWindowTitle(text(StringId::ProofreadDialogCaption));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text(StringId::ProofreadDialogIntro), this));
    auto* regulationLabel = new QLabel(text(StringId::ProofreadRegulationLabel), this);
    layout->addWidget(regulationLabel);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("templateCombo"));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    regulationLabel->setBuddy(combo_);
    layout->addWidget(combo_);
    regulationList_ = new QListWidget(this);
    regulationList_->setObjectName(QStringLiteral("regulationList"));
    // Stretch 3 against 1 for the other list gives the regulation rules three quarters of the
    // spare height.
    layout->addWidget(regulationList_, 3);
    auto* otherLabel = new QLabel(text(StringId::ProofreadOtherLabel), this);
    layout->addWidget(otherLabel);
    otherList_ = new QListWidget(this);
    otherList_->setObjectName(QStringLiteral("otherList"));
    otherLabel->setBuddy(otherList_);
    layout->addWidget(otherList_, 1);
    for (QListWidget* list : {regulationList_, otherList_}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DialogButtonSpacing(*this));
    buttons->addStretch(1);
    run_ = new QPushButton(text(StringId::ProofreadRunButton), this);
    run_->setObjectName(QStringLiteral("runButton"));
    run_->setDefault(true);
    close_ = new QPushButton(text(StringId::ProofreadCloseButton), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    // Only Run answers Enter; Close does not become the default even when it has focus.
    close_->setAutoDefault(false);
    buttons->addWidget(run_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(run_, &QPushButton::clicked, this, [this] { accept(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });

    // The client area measured in dialog units of the dialog's font: a quarter of the average character
    // width across, an eighth of the line height down.
    const QFontMetricsF metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double unitX = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    const double unitY = metrics.height() / 8.0;
    resize(static_cast<int>(std::lround(kWidthUnits * unitX)),
           static_cast<int>(std::lround(kHeightUnits * unitY)));

    // The model calls back through this to show its checks in both lists.
    model_.showChecks = [this] { ApplyChecksToLists(); };
    // The combo box answers only the user's choices: a selection the dialog makes itself switches nothing.
    connect(combo_, &QComboBox::activated, this, &CDialogProofread::OnRegulationChanged);
    // itemChanged fires on any change to an item's data, the check state included; the handler
    // reads only the check.
    connect(regulationList_, &QListWidget::itemChanged, this, &CDialogProofread::OnListItemChanged);
    connect(otherList_, &QListWidget::itemChanged, this, &CDialogProofread::OnListItemChanged);
}

CDialogProofread::~CDialogProofread() {
    // The lists go with the window, after the model: no late notification of theirs may reach it.
    model_.showChecks = nullptr;
    regulationList_->blockSignals(true);
    otherList_->blockSignals(true);
}

bool CDialogProofread::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    auto fill = [this](QListWidget* list, const std::vector<size_t>& indices) {
        // Blocked while filling so that each new item's initial unchecked state does not reach the
        // model as a user's change.
        const QSignalBlocker quiet(list);
        for (size_t index : indices) {
            auto* item = new QListWidgetItem(ToQString(model_.RuleName(index)), list);
            // Stored as qulonglong so that the size_t index comes back whole from the QVariant.
            item->setData(kRuleIndexRole, static_cast<qulonglong>(index));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    };
    fill(regulationList_, model_.RegulationItems());
    fill(otherList_, model_.OtherItems());
    for (const std::u16string& name : model_.TemplateTexts()) {
        combo_->addItem(ToQString(name));
    }
    // Shows the first entry, or none on an empty combo box, until ShowSelectedTemplate sets the
    // model's choice below.
    combo_->setCurrentIndex(0);
    // Opened only once both lists are filled, so any checks the model shows through showChecks
    // find their items.
    model_.Open(state_);
    ShowSelectedTemplate();
    return true;
}

// Searches both lists in turn; null when no item carries the index.
QListWidgetItem* CDialogProofread::ItemOfRule(size_t index) const {
    for (QListWidget* list : {regulationList_, otherList_}) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            if (item->data(kRuleIndexRole).toULongLong() == index) {
                return item;
            }
        }
    }
    return nullptr;
}

void CDialogProofread::OnRegulationChanged(int entry) {
    // A negative entry, meaning no selection, becomes the model's kNoTemplate.
    model_.SelectTemplate(entry >= 0 ? entry : ProofreadDialogModel::kNoTemplate);
    ShowSelectedTemplate();
}

void CDialogProofread::OnListItemChanged(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // The rule index comes from the item's data, not its row, so the same call serves either list.
    model_.OnCheckChanged(static_cast<size_t>(item->data(kRuleIndexRole).toULongLong()),
                          item->checkState() == Qt::Checked);
    // The combo box is reset afterwards because a manual check may change which template the model
    // reports as selected, or leave none.
    ShowSelectedTemplate();
}

void CDialogProofread::ApplyChecksToLists() {
    // Runs while the model ignores check changes, so the notifications these cause switch nothing.
    for (QListWidget* list : {regulationList_, otherList_}) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const auto index = static_cast<size_t>(item->data(kRuleIndexRole).toULongLong());
            item->setCheckState(model_.IsChecked(index) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void CDialogProofread::ShowSelectedTemplate() {
    const int32_t entry = model_.SelectedTemplate();
    // kNoTemplate maps to -1, which leaves the combo box showing no entry; setCurrentIndex does
    // not emit activated, so this does not lead back into OnRegulationChanged.
    combo_->setCurrentIndex(entry == ProofreadDialogModel::kNoTemplate ? -1 : entry);
}

void CDialogProofread::OnOK() {
    // checked_ takes the model's result before the base class's OK handling runs.
    checked_ = model_.Accept(state_);
    CTovalundDialog::OnOK();
}
