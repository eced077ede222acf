/*
 * Builds the plug-in manager's widgets in code, fills the list from the records when the dialog
 * opens, shows a record's text when it is selected, and turns the check boxes into flags on OK.
 * Row n of the list is record n, and both selection and OK rely on that to find the record. The
 * records are held by reference, so the caller's vector must outlive the dialog and stay unchanged
 * while it runs.
 */
#include "app/plugins/CDialogManagePlugins.h"

#include "app/QtText.h"
#include "app/dialogs/DialogButtonRow.h"
#include "resource/StringIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CDialogManagePlugins::CDialogManagePlugins(QWidget* parent, const std::vector<PluginRecord>& records,
                                           std::function<std::u16string(uint32_t)> texts)
    : CTovalundDialog(parent), records_(records) {
    setObjectName(QStringLiteral("managePluginsDialog"));
    // A missing text source gives empty captions instead of a call through an empty function.
    auto text = [&texts](uint32_t id) { return ToQString(texts ? texts(id) : std::u16string()); };
    setWindowTitle(text(StringId::DlgPluginsCaption));

    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel(text(StringId::DlgPluginsAvailable), this);
    layout->addWidget(listLabel);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("pluginList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    listLabel->setBuddy(list_);
    // Stretch 2 here against 1 for the description below shares the spare height two to one.
    layout->addWidget(list_, 2);

    auto* fields = new QGridLayout;
    // Each field is a read-only line edit with its caption as buddy, caption in column 0 and edit
    // in column 1 of the given row.
    auto field = [this, fields](const QString& caption, int row, const char* name) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    title_ = field(text(StringId::DlgPluginsName), 0, "titleField");
    developer_ = field(text(StringId::DlgPluginsDeveloper), 1, "developerField");
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    auto* descriptionLabel = new QLabel(text(StringId::DlgPluginsDescription), this);
    layout->addWidget(descriptionLabel);
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("descriptionField"));
    description_->setReadOnly(true);
    descriptionLabel->setBuddy(description_);
    layout->addWidget(description_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DialogButtonSpacing(*this));
    buttons->addStretch(1);
    ok_ = new QPushButton(text(StringId::Confirm), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(text(StringId::ButtonCancel), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Only OK answers Enter; Cancel does not become the default even when it has focus.
    cancel_->setAutoDefault(false);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    // The client area measured in dialog units of the dialog's font: a quarter of the average character
    // width across, an eighth of the line height down.
    const QFontMetricsF metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // For example, if the 52 letters measure 364 pixels, that is 7 pixels per letter and a unit of
    // 1.75 pixels, and 307 units round to 537 pixels.
    const double unitX = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    const double unitY = metrics.height() / 8.0;
    // With a 16-pixel line height, unitY is 2 and the 208 units give 416 pixels.
    resize(static_cast<int>(std::lround(kWidthUnits * unitX)),
           static_cast<int>(std::lround(kHeightUnits * unitY)));

    // Only a newly selected item fills the fields; they stay empty until one is.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        if (!selected.isEmpty()) {
            // Selection is single, so the first selected item is the only one; a cleared selection
            // leaves the fields showing the last record.
            ShowRecord(list_->row(selected.front()));
        }
    });
}

bool CDialogManagePlugins::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // Blocked so that adding and checking the items emits no selection or change signals while the
    // list fills.
    const QSignalBlocker quiet(list_);
    for (const PluginRecord& record : records_) {
        auto* item = new QListWidgetItem(ToQString(PathLineText(record.modulePath.filename())), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(record.enabled ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

void CDialogManagePlugins::ShowRecord(int row) {
    // An out-of-range row, such as -1 for an item not in the list, leaves the fields as they are.
    if (row < 0 || static_cast<size_t>(row) >= records_.size()) {
        return;
    }
    const PluginRecord& record = records_[static_cast<size_t>(row)];
    title_->setText(ToQString(record.title));
    developer_->setText(ToQString(record.developer));
    // The description holds CR LF where the file had a backslash and "n".
    QString description = ToQString(record.description);
    // Turned into bare line feeds so that the edit shows one break per line.
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    description_->setPlainText(description);
}

void CDialogManagePlugins::OnOK() {
    // Sized from the records, not the list: rows past the records are ignored, and records past
    // the rows stay false.
    checks_.assign(records_.size(), false);
    for (int row = 0; row < list_->count() && static_cast<size_t>(row) < checks_.size(); ++row) {
        checks_[static_cast<size_t>(row)] = list_->item(row)->checkState() == Qt::Checked;
    }
    CTovalundDialog::OnOK();
}
