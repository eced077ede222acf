/*
 * Holds the chart sheet's Comment page and the sheet itself. The page shows the header's comment
 * with LF line ends and writes it back as CR LF on OK. The sheet builds the General and Comment
 * pages over the same header and adds them in that order. Its Help button follows a guide path
 * that is checked for a regular file both when it is set and when Help is pressed.
 */
#include "app/sheets/CDialogChartProperty.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/sheets/CDialogChartProperty_General.h"
#include "chart/ChuniChartHeader.h"
#include "resource/StringIds.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

// ---- The Comment page ----

CDialogChartProperty_Comment::CDialogChartProperty_Comment(ChuniChartHeader* header)
    : CTovalundPropertyPage(ToQString(UiText(StringId::DlgChartCommentPage))), header_(header) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    edit_ = new QPlainTextEdit(this);
    // NoWrap keeps each line of the comment on one line of the box.
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus instead of typing a tab character.
    edit_->setTabChangesFocus(true);
    layout->addWidget(edit_);
}

bool CDialogChartProperty_Comment::OnInitDialog() {
    CTovalundPropertyPage::OnInitDialog();
    // The box shows line feeds; the chart keeps CR LF.
    QString text = ToQString(header_->comment);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(text);
    return true;
}

void CDialogChartProperty_Comment::OnOK() {
    QString text = edit_->toPlainText();
    // Normalising to LF first keeps an existing CR LF from becoming CR CR LF. For example,
    // "a\r\nb\nc" gives "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    header_->comment = FromQString(text);
}

// ---- The sheet ----

CDialogChartProperty::CDialogChartProperty(QWidget* parent, ChuniChartHeader* header,
                                           std::u16string chartFolder)
    : CTovalundPropertySheet(ToQString(UiText(StringId::ChartPropertyCaption)), parent) {
    general_ = new CDialogChartProperty_General(header, std::move(chartFolder));
    comment_ = new CDialogChartProperty_Comment(header);
    AddPage(general_);
    AddPage(comment_);
    SetHelpButton(true);
    // Help stays disabled until SetHelpPath finds the file.
    HelpButton()->setEnabled(false);
}

CDialogChartProperty::~CDialogChartProperty() = default;

void CDialogChartProperty::SetHelpPath(const std::filesystem::path& path) {
    helpPath_ = path;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path yield false rather than throw.
    HelpButton()->setEnabled(!path.empty() && std::filesystem::is_regular_file(path, ec));
}

void CDialogChartProperty::OnHelp() {
    std::error_code ec;
    // The file is checked again because it may have gone since SetHelpPath.
    if (helpPath_.empty() || !std::filesystem::is_regular_file(helpPath_, ec)) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(helpPath_)));
}
