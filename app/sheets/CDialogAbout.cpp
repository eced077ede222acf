/*
 * Builds the about box on a grid: the program icon spans the first two rows of column 0, the name
 * and a placeholder version line sit in column 1, and OK is at the bottom right. OnInitDialog then
 * replaces the placeholder with kVersionText.
 */
#include "app/sheets/CDialogAbout.h"

#include "app/QtText.h"
#include "app/ToolbarIcons.h"
#include "app/UiText.h"
#include "resource/StringIds.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CDialogAbout::CDialogAbout(QWidget* parent) : CTovalundDialog(parent) {
    setWindowTitle(ToQString(UiText(StringId::DlgAboutCaption)));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 16, 16);
    layout->setHorizontalSpacing(16);
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    // The icon spans rows 0 and 1, beside both text lines.
    layout->addWidget(icon, 0, 0, 2, 1);
    // The program's name and version are the same in every language.
    layout->addWidget(new QLabel(QStringLiteral("Tovalund"), this), 0, 1);
    // The template's placeholder until the dialog is initialised.
    version_ = new QLabel(QStringLiteral("Version x.x.x.x (xxxxxx)"), this);
    layout->addWidget(version_, 1, 1);
    ok_ = new QPushButton(ToQString(UiText(StringId::ButtonOk)), this);
    ok_->setDefault(true);
    layout->addWidget(ok_, 2, 1, Qt::AlignRight);
    // Column 1 takes all spare width, so the right-aligned OK button sits at the dialog's right
    // edge.
    layout->setColumnStretch(1, 1);
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    setMinimumWidth(300);
}

bool CDialogAbout::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // The base class's initialisation runs first; then the placeholder gives way to the version
    // text.
    version_->setText(ToQString(kVersionText));
    return true;
}
