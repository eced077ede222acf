/*
 * Builds the OK/Cancel foot of the editing dialogs: a stretch, then OK and Cancel parented to the
 * dialog, each at least 50 dialog units wide, in a row layout the caller must add to its own
 * layout. DialogButtonSpacing reads the gap from the dialog's style.
 */
#include "app/dialogs/DialogButtonRow.h"

#include "app/CTovalundDialog.h"
#include "app/dialogs/DialogUnits.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

int DialogButtonSpacing(const QWidget& dialog) {
    return dialog.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &dialog);
}

DialogButtonRow MakeDialogButtonRow(CTovalundDialog& dialog, const DialogUnits& du, const QString& okText,
                                    const QString& cancelText) {
    DialogButtonRow made;
    made.row = new QHBoxLayout;
    made.row->setSpacing(DialogButtonSpacing(dialog));
    made.row->addStretch(1);
    made.ok = new QPushButton(okText, &dialog);
    made.ok->setObjectName(QStringLiteral("ok"));
    made.ok->setDefault(true);
    made.ok->setMinimumWidth(du.X(50));
    made.cancel = new QPushButton(cancelText, &dialog);
    made.cancel->setObjectName(QStringLiteral("cancel"));
    // With auto-default off, Enter still goes to OK while Cancel has focus.
    made.cancel->setAutoDefault(false);
    made.cancel->setMinimumWidth(du.X(50));
    made.row->addWidget(made.ok);
    made.row->addWidget(made.cancel);
    // accept() and reject() are the dialog's OnOK and OnCancel.
    QObject::connect(made.ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.accept(); });
    QObject::connect(made.cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.reject(); });
    return made;
}
