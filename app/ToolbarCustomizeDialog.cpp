/*
 * Builds the modeless tool-bar customisation window. On the left is a drag-only list with a
 * separator entry numbered 0 and the placeable commands; on the right is the list of the frame's
 * tool bars, with buttons to add, delete and reset tool bars, each of which calls into CMainFrame.
 * The constructor tells the frame that customising has begun and the destructor tells it that it
 * has ended; WA_DeleteOnClose makes closing the window run the destructor. A command leaves the
 * list as MIME data holding only its id. A drop on the dialog that carries "id bar index" takes
 * that button off its tool bar.
 */
#include "app/ToolbarCustomizeDialog.h"

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "app/ToolbarLayout.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A list of commands that hands the dragged command over under the tool bars' MIME type.
class CommandList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        // Only the first dragged item travels, as its id in decimal text; for the separator entry
        // that text is "0".
        if (items.isEmpty()) {
            return nullptr;
        }
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kToolbarCommandMime),
                      QByteArray::number(items.front()->data(Qt::UserRole).toInt()));
        return data;
    }
    QStringList mimeTypes() const override { return {QString::fromLatin1(kToolbarCommandMime)}; }
};

// Looks up the menu text stored at kMenuTextBase plus the id, and falls back to the string stored
// under the id itself.
QString Caption(CTovalundApp& app, int32_t id) {
    QString text = ToQString(app.GetResString(tov::kMenuTextBase + static_cast<uint32_t>(id)));
    if (text.isEmpty()) {
        text = ToQString(app.GetResString(static_cast<uint32_t>(id)));
    }
    // Accelerator marks are dropped: first a whole "(&X)" group, then any remaining '&'. For
    // example, "Open(&O)" becomes "Open" and "&Paste" becomes "Paste". When both lookups are
    // empty, the id itself is shown.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.isEmpty() ? QString::number(id) : text;
}

} // namespace

ToolbarCustomizeDialog::ToolbarCustomizeDialog(CTovalundApp& app, CMainFrame& frame)
    : CTovalundDialog(&frame), frame_(frame) {
    setObjectName(QStringLiteral("toolbarCustomizeDialog"));
    // Closing the window deletes the dialog, so the destructor runs and ends customising mode in
    // the frame.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Titled as the command that opens it reads, without the ellipsis that says a window will open.
    QString title = ToQString(app.GetResString(StringId::CustomizeCaption));
    // For example, a caption read as "Customize..." is shown as "Customize".
    if (title.endsWith(QStringLiteral("..."))) {
        title.chop(3);
    }
    setWindowTitle(title.trimmed());
    setAcceptDrops(true); // a button dropped here leaves its tool bar

    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(ToQString(app.GetResString(StringId::CustomizeHint)), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* lists = new QHBoxLayout;
    commands_ = new CommandList(this);
    commands_->setObjectName(QStringLiteral("customizeCommands"));
    commands_->setDragEnabled(true);
    // The list serves only as a drag source and accepts no drops of its own.
    commands_->setDragDropMode(QAbstractItemView::DragOnly);
    commands_->setIconSize(QSize(16, 16));
    // A separator first, then every command that may stand on a tool bar, in id order.
    auto* separator = new QListWidgetItem(QStringLiteral("――――"), commands_);
    // Number 0 stands for the separator. The loop below skips id 0, so no command entry shares
    // that number.
    separator->setData(Qt::UserRole, 0);
    for (int32_t id : CommandId::kAll) {
        if (id == 0 || !ToolbarLayout::IsPlaceable(id)) {
            continue;
        }
        auto* entry = new QListWidgetItem(CommandIcon(id, style()), Caption(app, id), commands_);
        entry->setData(Qt::UserRole, id);
    }
    lists->addWidget(commands_, 2);

    auto* right = new QVBoxLayout;
    toolbars_ = new QListWidget(this);
    toolbars_->setObjectName(QStringLiteral("customizeToolbars"));
    right->addWidget(toolbars_);
    auto* add = new QPushButton(ToQString(app.GetResString(StringId::NewToolbar)), this);
    delete_ = new QPushButton(ToQString(app.GetResString(StringId::DeleteToolbar)), this);
    auto* reset = new QPushButton(ToQString(app.GetResString(StringId::ResetToolbars)), this);
    right->addWidget(add);
    right->addWidget(delete_);
    right->addWidget(reset);
    lists->addLayout(right, 1);
    layout->addLayout(lists);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ToQString(app.GetResString(StringId::ButtonClose)), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(add, &QPushButton::clicked, this, [this] { OnNewToolbar(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDeleteToolbar(); });
    connect(reset, &QPushButton::clicked, this, [this] { frame_.ResetToolbars(); });
    // Delete is enabled only while a user tool bar is selected.
    connect(toolbars_, &QListWidget::currentRowChanged, this, [this] {
        const QListWidgetItem* item = toolbars_->currentItem();
        delete_->setEnabled(item != nullptr &&
                            ToolbarLayout::IsUserToolbar(item->data(Qt::UserRole).toInt()));
    });
    RefreshToolbars();
    resize(520, 420);
    // Customising mode is switched on only after every widget has been built.
    frame_.SetCustomizing(true);
}

ToolbarCustomizeDialog::~ToolbarCustomizeDialog() {
    frame_.SetCustomizing(false);
}

void ToolbarCustomizeDialog::RefreshToolbars() {
    // After the rebuild no row is current, so Delete starts out disabled until a row is picked.
    toolbars_->clear();
    for (int32_t id : frame_.Layout().DisplayOrder()) {
        const QToolBar* toolbar = frame_.Toolbar(id);
        // A tool bar the frame cannot find is listed under its id.
        auto* item =
            new QListWidgetItem(toolbar != nullptr ? toolbar->windowTitle() : QString::number(id), toolbars_);
        item->setData(Qt::UserRole, id);
    }
    delete_->setEnabled(false);
}

void ToolbarCustomizeDialog::OnNewToolbar() {
    // A result of 0 means no tool bar was made, and the list is left as it is.
    if (frame_.AddUserToolbar() != 0) {
        RefreshToolbars();
    }
}

void ToolbarCustomizeDialog::OnDeleteToolbar() {
    const QListWidgetItem* item = toolbars_->currentItem();
    // When the removal is refused, for instance for a bar that is not a user tool bar, the list
    // stays unchanged.
    if (item != nullptr && frame_.RemoveUserToolbar(item->data(Qt::UserRole).toInt())) {
        RefreshToolbars();
    }
}

void ToolbarCustomizeDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Drags of any other type are ignored, so dropEvent only sees command drags.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kToolbarCommandMime))) {
        event->acceptProposedAction();
    }
}

void ToolbarCustomizeDialog::dropEvent(QDropEvent* event) {
    // A button brought back from a tool bar is taken off it.
    const QList<QByteArray> parts =
        event->mimeData()->data(QString::fromLatin1(kToolbarCommandMime)).split(' ');
    // Only a button dragged off a tool bar carries three fields; a command from the list carries
    // one and is accepted without effect. For example, "4 2 5" removes the button at index 5 from
    // bar 2.
    if (parts.size() == 3) {
        frame_.RemoveToolbarCommand(parts[1].toInt(), static_cast<size_t>(parts[2].toLongLong()));
    }
    event->acceptProposedAction();
}
