/*
 * Builds the settings sheet's General and Play pages over one AppSettings held by reference. Each
 * page copies fields into its controls in OnInitDialog and copies them back in OnOK, so settings
 * change only when the sheet ends with OK. The recent-file count uses a spin box that accepts any
 * run of digits. MruFilesFromText brings the typed text into range both when the arrows step and
 * when the value is stored. The Play page pairs each of three volume sliders with a label that
 * tracks its value.
 */
#include "app/sheets/CDialogSettings.h"

#include "app/AppProfile.h"
#include "app/QtText.h"
#include "app/UiText.h"
#include "app/sheets/SettingsPageRules.h"
#include "base/NumberText.h"
#include "editor/AppState.h"
#include "resource/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

QString Text(uint32_t id) {
    return ToQString(UiText(id));
}

// The recent-file count: digits only, typed freely (the page brings the number into range when it
// stores it), the arrows stepping within the range.
class RecentFileCountBox : public QSpinBox {
public:
    explicit RecentFileCountBox(QWidget* parent) : QSpinBox(parent) {
        // The C locale keeps group separators out of the text. The range up to INT_MAX lets any
        // typed number stand rather than be clamped by the box.
        setLocale(QLocale::c());
        setRange(0, INT_MAX);
        // Text left invalid when editing ends falls back to the last good value.
        setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    }

    QValidator::State validate(QString& text, int& /*position*/) const override {
        // Any non-digit, including a sign, makes the text invalid. Empty text passes, since the
        // loop never runs.
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return QValidator::Invalid;
            }
        }
        return QValidator::Acceptable;
    }
    int valueFromText(const QString& text) const override {
        int32_t value = 0;
        // Text that does not parse exactly, such as digits beyond the int32 range, gives 0, and
        // negatives are floored at 0.
        return ParseInt32Exact(FromQString(text), value) ? std::max(value, 0) : 0;
    }
    QString textFromValue(int value) const override { return QString::number(value); }
    void stepBy(int steps) override {
        // Steps start from what MruFilesFromText makes of the typed text and are clamped to the
        // recent-file range. Selecting all afterwards lets the next keystroke replace the number.
        const int current = MruFilesFromText(FromQString(cleanText()));
        setValue(std::clamp(current + steps, SettingsRange::kMRUFilesMin, SettingsRange::kMRUFilesMax));
        selectAll();
    }

protected:
    // Both arrows are always enabled, even at the ends, because stepBy does its own clamping.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

QCheckBox* AddCheck(QVBoxLayout* layout, QWidget* parent, uint32_t text) {
    auto* box = new QCheckBox(Text(text), parent);
    layout->addWidget(box);
    return box;
}

QLabel* AddNote(QVBoxLayout* layout, QWidget* parent, uint32_t text) {
    auto* note = new QLabel(Text(text), parent);
    note->setWordWrap(true);
    // The 20-pixel indent puts the note under the check box text it explains.
    note->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(note);
    return note;
}

} // namespace

// ---- General ----

CDialogSettings_General::CDialogSettings_General(AppSettings& settings)
    : CTovalundPropertyPage(Text(StringId::DlgSettingsGeneralPage)), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* mruLabel = new QLabel(Text(StringId::DlgRecentFileCount), this);
    mruFiles_ = new RecentFileCountBox(this);
    // As buddy, the label's mnemonic moves focus to the box.
    mruLabel->setBuddy(mruFiles_);
    top->addWidget(mruLabel, 0, 0);
    top->addWidget(mruFiles_, 0, 1);
    auto* convertLabel = new QLabel(Text(StringId::DlgConvertNext), this);
    convertNext_ = new QComboBox(this);
    convertLabel->setBuddy(convertNext_);
    top->addWidget(convertLabel, 1, 0);
    top->addWidget(convertNext_, 1, 1);
    // The stretching empty column keeps the box and the list at their natural width on the left.
    top->setColumnStretch(2, 1);
    layout->addLayout(top);
    prettyRvc_ = AddCheck(layout, this, StringId::DlgPrettyRvc);
    antialias_ = AddCheck(layout, this, StringId::DlgAntialias);
    smoothBezier_ = AddCheck(layout, this, StringId::DlgSmoothBezier);
    ghostNote_ = AddCheck(layout, this, StringId::DlgGhostNote);
    fixedJudgment_ = AddCheck(layout, this, StringId::DlgFixedJudgment);
    straightAirSlide_ = AddCheck(layout, this, StringId::DlgStraightAirSlide);
    deprecatedObjects_ = AddCheck(layout, this, StringId::DlgDeprecatedObjects);
    auto* designerLabel = new QLabel(Text(StringId::DlgDefaultDesigner), this);
    designer_ = new QLineEdit(this);
    designerLabel->setBuddy(designer_);
    layout->addWidget(designerLabel);
    layout->addWidget(designer_);
    layout->addStretch(1);
}

bool CDialogSettings_General::OnInitDialog() {
    CTovalundPropertyPage::OnInitDialog();
    // MruFilesShown turns the stored count into the number the box shows.
    mruFiles_->setValue(MruFilesShown(settings_.MRUFiles));
    prettyRvc_->setChecked(settings_.PrettyRvc);
    antialias_->setChecked(settings_.EnableAntialias);
    smoothBezier_->setChecked(settings_.SmoothedBezierSlide);
    ghostNote_->setChecked(settings_.GhostNote);
    designer_->setText(ToQString(settings_.DefaultNotesDesigner));
    fixedJudgment_->setChecked(settings_.ForceFixedJudgment);
    straightAirSlide_->setChecked(settings_.ConvertStraightAirSlide);
    deprecatedObjects_->setChecked(settings_.EnableDeprecatedObjects);
    // The item order gives the stored value: 0 asks, 1 always, 2 never.
    convertNext_->addItems(
        {Text(StringId::ConvertAsk), Text(StringId::ConvertAlways), Text(StringId::ConvertNever)});
    // A stored value outside the list selects nothing.
    convertNext_->setCurrentIndex(settings_.ConvertNextChart >= 0 &&
                                          settings_.ConvertNextChart < convertNext_->count()
                                      ? settings_.ConvertNextChart
                                      : -1);
    return true;
}

void CDialogSettings_General::OnOK() {
    // The count is read from the text, not from value(), so a number beyond the range is converted
    // by MruFilesFromText.
    settings_.MRUFiles = MruFilesFromText(FromQString(mruFiles_->cleanText()));
    settings_.PrettyRvc = prettyRvc_->isChecked();
    settings_.EnableAntialias = antialias_->isChecked();
    settings_.SmoothedBezierSlide = smoothBezier_->isChecked();
    settings_.GhostNote = ghostNote_->isChecked();
    settings_.ForceFixedJudgment = fixedJudgment_->isChecked();
    settings_.ConvertStraightAirSlide = straightAirSlide_->isChecked();
    settings_.EnableDeprecatedObjects = deprecatedObjects_->isChecked();
    // With nothing selected, currentIndex is -1, and -1 is stored.
    settings_.ConvertNextChart = convertNext_->currentIndex();
    settings_.DefaultNotesDesigner = FromQString(designer_->text());
}

// ---- Play ----

CDialogSettings_Play::CDialogSettings_Play(AppSettings& settings)
    : CTovalundPropertyPage(Text(StringId::DlgSettingsPlayPage)), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(Text(StringId::DlgVolume), this);
    auto* grid = new QGridLayout(group);
    const uint32_t names[] = {StringId::DlgVolumeMusic, StringId::DlgVolumeNotes,
                              StringId::DlgVolumeMetronome};
    // Index 0 is music, 1 is notes and 2 is the metronome, the same order as the stored fields in
    // OnInitDialog and OnOK.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(Text(names[i]), group);
        volumes_[i] = new QSlider(Qt::Horizontal, group);
        volumes_[i]->setTickPosition(QSlider::TicksBothSides);
        volumes_[i]->setTickInterval(1);
        volumes_[i]->setRange(SettingsRange::kVolumeMin, SettingsRange::kVolumeMax);
        // A click on the groove moves the slider by one, like an arrow key.
        volumes_[i]->setPageStep(1);
        label->setBuddy(volumes_[i]);
        labels_[i] = new QLabel(QStringLiteral("0"), group);
        labels_[i]->setAlignment(Qt::AlignCenter);
        // The label is wide enough for three digits, so it does not resize as the value changes.
        labels_[i]->setMinimumWidth(labels_[i]->fontMetrics().horizontalAdvance(QStringLiteral("000")));
        // The label follows its slider.
        QLabel* value = labels_[i];
        // The label is the connection's context, so the connection ends with the label.
        QObject::connect(volumes_[i], &QSlider::valueChanged, value,
                         [value](int position) { value->setText(QString::number(position)); });
        grid->addWidget(label, i, 0);
        grid->addWidget(volumes_[i], i, 1);
        grid->addWidget(labels_[i], i, 2);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    highPerformance_ = AddCheck(layout, this, StringId::DlgHighPerformance);
    AddNote(layout, this, StringId::DlgHighPerformanceNote);
    highResTimer_ = AddCheck(layout, this, StringId::DlgHighResTimer);
    AddNote(layout, this, StringId::DlgHighResTimerNote);
    layout->addStretch(1);
}

bool CDialogSettings_Play::OnInitDialog() {
    CTovalundPropertyPage::OnInitDialog();
    const int32_t stored[] = {settings_.PlayVolumeBGM, settings_.PlayVolumeNote, settings_.PlayVolumeMet};
    for (int i = 0; i < 3; ++i) {
        volumes_[i]->setValue(stored[i]);
        // The label is set directly because setValue emits nothing when the value does not change.
        // It shows value(), which is the stored number clamped to the slider's range.
        labels_[i]->setText(QString::number(volumes_[i]->value()));
    }
    highPerformance_->setChecked(settings_.PlayHighPerformance);
    highResTimer_->setChecked(settings_.PlayHighResTimer);
    return true;
}

void CDialogSettings_Play::OnOK() {
    settings_.PlayVolumeBGM = volumes_[0]->value();
    settings_.PlayVolumeNote = volumes_[1]->value();
    settings_.PlayVolumeMet = volumes_[2]->value();
    settings_.PlayHighPerformance = highPerformance_->isChecked();
    settings_.PlayHighResTimer = highResTimer_->isChecked();
}

// ---- The sheet ----

CDialogSettings::CDialogSettings(QWidget* parent, AppSettings& settings)
    : CTovalundPropertySheet(Text(StringId::SettingsCaption), parent) {
    // Both pages edit the same settings object, and each writes only its own fields in its OnOK.
    general_ = new CDialogSettings_General(settings);
    play_ = new CDialogSettings_Play(settings);
    AddPage(general_);
    AddPage(play_);
}

CDialogSettings::~CDialogSettings() = default;
