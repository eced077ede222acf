#pragma once

#include "app/CTovalundPropertyPage.h"
#include "app/CTovalundPropertySheet.h"

#include <filesystem>
#include <string>

class CDialogChartProperty_General;
class QPlainTextEdit;
struct ChuniChartHeader;

// The chart-property sheet's second page ("コメント"): the chart comment in a multi-line box.
class CDialogChartProperty_Comment : public CTovalundPropertyPage {
public:
    explicit CDialogChartProperty_Comment(ChuniChartHeader* header);

    QPlainTextEdit* Edit() const { return edit_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    ChuniChartHeader* header_;
    QPlainTextEdit* edit_ = nullptr;
};

// The sheet in which the user edits the open chart's information ("譜面情報の編集"): the General page's
// grid and the Comment page. It edits the header it is given in place, and only when it ends with OK:
// Cancel, Esc and the close box leave every field as it was. Its Help button opens the guide installed
// beside the program.
class CDialogChartProperty : public CTovalundPropertySheet {
public:
    // `chartFolder` is the folder of the chart's file (empty for a chart never saved): the grid suggests
    // the music and picture files there.
    CDialogChartProperty(QWidget* parent, ChuniChartHeader* header, std::u16string chartFolder);
    ~CDialogChartProperty() override;

    CDialogChartProperty_General* GeneralPage() const { return general_; }
    CDialogChartProperty_Comment* CommentPage() const { return comment_; }

    // The guide the Help button opens; the button is disabled while the file is not there.
    void SetHelpPath(const std::filesystem::path& path);

protected:
    void OnHelp() override;

private:
    CDialogChartProperty_General* general_ = nullptr;
    CDialogChartProperty_Comment* comment_ = nullptr;
    std::filesystem::path helpPath_;
};
