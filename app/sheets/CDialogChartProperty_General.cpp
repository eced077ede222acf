/*
 * Fills the General page's PropertyGrid from the header and writes it back. OnInitDialog scans the
 * chart folder for file suggestions and adds every group. It then adds one property per
 * ChartPropertyRows entry, keyed by its row number, with its value from LoadChartProperties turned
 * into a QVariant. OnOK reads each row's QVariant back by the row's kind and hands the whole array
 * to StoreChartProperties. In between, edits to Difficulty or ExVersion show or hide dependent
 * rows, and an ExLong edit may rewrite Designer. The grid's font follows the menu font and is
 * refreshed on application font changes once the page is initialised.
 */
#include "app/sheets/CDialogChartProperty_General.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/sheets/PropertyGrid.h"
#include "chart/ChuniChartHeader.h"
#include "resource/StringIds.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

namespace R = ChartPropertyRow;

// Keys of the grid's groups (its rows are keyed by their row numbers).
constexpr int kGroupKeyBase = 1000;
// Rows whose group is 0 go under this key, kept apart from the kGroupKeyBase + group keys.
constexpr int kInternalsKey = 2000;

QString Text(uint32_t id) {
    return ToQString(UiText(id));
}

// Tries text, then real, then integer; any other alternative is read as bool.
QVariant ToVariant(const ChartPropertyValue& value) {
    if (const auto* text = std::get_if<std::u16string>(&value)) {
        return ToQString(*text);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    if (const auto* integer = std::get_if<int32_t>(&value)) {
        return *integer;
    }
    return std::get<bool>(value);
}

// Converts by the row's declared kind, not by what the variant holds. Every kind not listed is
// stored as text.
ChartPropertyValue FromVariant(const QVariant& value, PropertyKind kind) {
    switch (kind) {
    case PropertyKind::Real:
        return value.toDouble();
    case PropertyKind::Integer:
        return static_cast<int32_t>(value.toInt());
    case PropertyKind::YesNo:
        return value.toBool();
    default:
        return FromQString(value.toString());
    }
}

QStringList ToStringList(const std::vector<std::u16string>& names) {
    QStringList list;
    for (const std::u16string& name : names) {
        list.append(ToQString(name));
    }
    return list;
}

} // namespace

CDialogChartProperty_General::CDialogChartProperty_General(ChuniChartHeader* header,
                                                           std::u16string chartFolder)
    : CTovalundPropertyPage(Text(StringId::DlgChartGeneralPage)), header_(header),
      chartFolder_(std::move(chartFolder)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    grid_ = new PropertyGrid(this);
    layout->addWidget(grid_);
    setMinimumSize(560, 340);
}

bool CDialogChartProperty_General::OnInitDialog() {
    CTovalundPropertyPage::OnInitDialog();
    // The folder is scanned once, before any row, so the audio and picture suggestions are ready.
    const ChartFolderFiles files = ScanChartFolder(chartFolder_);
    grid_->SetYesNoLabels(Text(StringId::On), Text(StringId::Off));

    for (uint32_t group : kChartPropertyGroups) {
        // A group's key is kGroupKeyBase plus its string id, and its title is that id's text; for
        // example, id 42 gives key 1042.
        grid_->AddGroup(kGroupKeyBase + static_cast<int>(group), Text(group));
    }
    grid_->AddGroup(kInternalsKey, ToQString(kInternalsGroup));

    const ChartPropertyValues values = LoadChartProperties(*header_);
    bool previewGroupAdded = false;
    for (const ChartPropertyRowInfo& row : ChartPropertyRows()) {
        int groupKey = row.group == 0 ? kInternalsKey : kGroupKeyBase + static_cast<int>(row.group);
        // The preview group is added once, just before its first row. It is added as a value-list
        // group tied to the music group's key.
        if (row.group == kPreviewGroup && !previewGroupAdded) {
            grid_->AddValueListGroup(groupKey, Text(kPreviewGroup), Text(kPreviewGroupDescription),
                                     kGroupKeyBase + static_cast<int>(kMusicGroup));
            previewGroupAdded = true;
        }
        QStringList options;
        // Audio and picture rows are offered the files found in the chart folder; other rows get
        // their fixed suggestion list.
        switch (row.suggestions) {
        case PropertySuggestions::AudioFiles:
            options = ToStringList(files.audio);
            break;
        case PropertySuggestions::PictureFiles:
            options = ToStringList(files.pictures);
            break;
        default:
            for (const char16_t* option : PropertySuggestionList(row.suggestions)) {
                options.append(ToQString(option));
            }
            break;
        }
        // A label id of 0 means the row uses its fixed label. A description id of 0 leaves the
        // description empty.
        const QString label = row.label != 0 ? Text(row.label) : ToQString(row.fixedLabel);
        const QString description = row.description != 0 ? Text(row.description) : QString();
        grid_->AddProperty(row.row, groupKey, label, row.kind,
                           ToVariant(values[static_cast<size_t>(row.row)]), description, options);
    }
    // Visibility reads the Difficulty and ExVersion values, so it can only run once every row
    // holds its value.
    ApplyVisibility();
    // The first row is current, so that its description shows.
    grid_->Tree()->setCurrentIndex(grid_->NameIndex(R::SongId));
    // The change handler is attached only after the grid is filled and visibility applied.
    grid_->onPropertyChanged = [this](int row) { OnPropertyChanged(row); };
    UpdateGridFont();
    return true;
}

void CDialogChartProperty_General::ApplyVisibility() {
    // Difficulty is read as text and ExVersion as an integer.
    const ChartPropertyVisibility visibility = ChartPropertyVisibilityOf(
        FromQString(grid_->Value(R::Difficulty).toString()), grid_->Value(R::ExVersion).toInt());
    grid_->SetRowVisible(R::WeAttribute, visibility.weAttribute);
    grid_->SetRowVisible(R::ChartConstant, visibility.chartConstant);
    grid_->SetRowVisible(R::ExLong, visibility.exLong);
}

void CDialogChartProperty_General::OnPropertyChanged(int row) {
    switch (row) {
    case R::Difficulty:
    case R::ExVersion:
        ApplyVisibility();
        break;
    case R::ExLong: {
        std::u16string designer = FromQString(grid_->Value(R::Designer).toString());
        // The designer string is rewritten in place, and the grid is updated only when
        // ApplyExDesignerPrefix reports a change.
        if (ApplyExDesignerPrefix(designer, grid_->Value(R::ExLong).toBool())) {
            grid_->SetValue(R::Designer, ToQString(designer));
        }
        break;
    }
    default:
        break;
    }
}

void CDialogChartProperty_General::OnOK() {
    ChartPropertyValues values;
    for (const ChartPropertyRowInfo& row : ChartPropertyRows()) {
        // Every row is read back, including rows hidden by ApplyVisibility.
        values[static_cast<size_t>(row.row)] = FromVariant(grid_->Value(row.row), row.kind);
    }
    StoreChartProperties(values, *header_);
}

void CDialogChartProperty_General::UpdateGridFont() {
    QFont font = QApplication::font();
    const QFont menu = QApplication::font("QMenu");
    // A point size is preferred over a pixel size. If the menu font has neither, the interface
    // font's size stays.
    if (menu.pointSizeF() > 0) {
        font.setPointSizeF(menu.pointSizeF());
    } else if (menu.pixelSize() > 0) {
        font.setPixelSize(menu.pixelSize());
    }
    // Weight and slant always come from the menu font.
    font.setWeight(menu.weight());
    font.setItalic(menu.italic());
    grid_->setFont(font);
}

void CDialogChartProperty_General::changeEvent(QEvent* event) {
    CTovalundPropertyPage::changeEvent(event);
    // No update before OnInitDialog has run, nor before the grid exists.
    if (event->type() == QEvent::ApplicationFontChange && grid_ != nullptr && Initialised()) {
        UpdateGridFont();
    }
}
