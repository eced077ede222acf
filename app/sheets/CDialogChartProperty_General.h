#pragma once

#include "app/CTovalundPropertyPage.h"
#include "app/sheets/ChartPropertyRows.h"

#include <string>

class PropertyGrid;
struct ChuniChartHeader;

// The chart-property sheet's first page ("基本情報"): one grid row per header field, in groups. The
// rows load from the header when the page is first shown and write back when the sheet ends with OK.
class CDialogChartProperty_General : public CTovalundPropertyPage {
public:
    CDialogChartProperty_General(ChuniChartHeader* header, std::u16string chartFolder);

    PropertyGrid* Grid() const { return grid_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void changeEvent(QEvent* event) override;

private:
    void OnPropertyChanged(int row);
    // The rows that come and go with the difficulty and EXVER.
    void ApplyVisibility();
    // The interface font with the height, weight and slant of the menu font.
    void UpdateGridFont();

    ChuniChartHeader* header_;
    std::u16string chartFolder_;
    PropertyGrid* grid_ = nullptr;
};
