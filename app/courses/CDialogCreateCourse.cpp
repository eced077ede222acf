/*
 * Builds the course dialog and turns its controls into CourseRules for WriteCourseRuleFile. The
 * three tracks live in tracks_, not in widgets: each has a kind combo box, a read-only text and a
 * choose button. Choosing opens PickCourseChart, or the level or chart-list dialog, on the
 * matching variant alternative. RefreshTracks must run after any track change, because it rewrites
 * the track texts and enables the write button only when all three tracks are complete. OnOK
 * writes a file through the services and keeps the dialog open. resetting_ stops kind-box signals
 * from replacing tracks while code sets the boxes.
 */
#include "app/courses/CDialogCreateCourse.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/courses/CDialogCourseModifiersConfig.h"
#include "app/courses/CDialogCourseTrackSelectRandomCharts.h"
#include "app/courses/CDialogCourseTrackSelectRandomLevel.h"
#include "app/courses/CourseRuleWriter.h"
#include "app/dialogs/DialogButtonRow.h"
#include "base/NumberText.h"
#include "editor/ExportTargetMessage.h"
#include "resource/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Looks up a UI string by id and converts it for Qt.
QString Text(uint32_t id) {
    return ToQString(UiText(id));
}

// The class, damage and heal choices are the same in every language.
const QStringList kClasses = {QStringLiteral("Ⅰ (1)"),  QStringLiteral("Ⅱ (2)"), QStringLiteral("Ⅲ (3)"),
                              QStringLiteral("Ⅳ (4)"),  QStringLiteral("Ⅴ (5)"), QStringLiteral("∞ (INF)"),
                              QStringLiteral("SP (SP)")};
// Rules stores the index chosen in each of these lists, so their order must match the CourseRules
// codes: 0 MISS, 1 ATTACK and MISS, 2 JUSTICE, ATTACK and MISS.
const QStringList kDamageConditions = {QStringLiteral("MISS"), QStringLiteral("ATTACK, MISS"),
                                       QStringLiteral("JUSTICE, ATTACK, MISS")};
// Heal indices likewise: 0 ATTACK and better, 1 JUSTICE and better, 2 J-CRITICAL only.
const QStringList kHealConditions = {QStringLiteral("ATTACK, JUSTICE, J-CRITICAL"),
                                     QStringLiteral("JUSTICE, J-CRITICAL"), QStringLiteral("J-CRITICAL")};

QSpinBox* MakeSpin(QWidget* parent, int minimum, int maximum) {
    auto* spin = new QSpinBox(parent);
    // The C locale makes the numbers read and show the same under any system locale.
    spin->setLocale(QLocale::c());
    spin->setRange(minimum, maximum);
    return spin;
}

// Replaces only the first "%1" and returns the text unchanged when there is none; "Track %1" with
// "2" gives "Track 2".
std::u16string ReplaceFirstArgument(std::u16string text, const std::u16string& argument) {
    const size_t at = text.find(u"%1");
    if (at != std::u16string::npos) {
        text.replace(at, 2, argument);
    }
    return text;
}

} // namespace

CDialogCreateCourse::CDialogCreateCourse(CourseDialogServices services, QWidget* parent)
    : CTovalundDialog(parent), services_(std::move(services)) {
    setWindowTitle(Text(StringId::DlgCourseCaption));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the caption in column 0 and the control across columns 1 and 2, then moves to the next
    // grid row. The control is the caption's buddy, so the caption's shortcut focuses the control.
    const auto addRow = [&](uint32_t label, QWidget* control) {
        auto* caption = new QLabel(Text(label), this);
        caption->setBuddy(control);
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row++, 1, 1, 2);
    };
    addRow(StringId::DlgCourseName, name_ = new QLineEdit(this));
    addRow(StringId::DlgCourseClass, class_ = new QComboBox(this));
    addRow(StringId::DlgCourseLife, life_ = MakeSpin(this, 0, 3000));
    addRow(StringId::DlgCourseDamage, damage_ = MakeSpin(this, 1, 3000));
    addRow(StringId::DlgCourseDamageCondition, damageCondition_ = new QComboBox(this));
    addRow(StringId::DlgCourseHeal, heal_ = MakeSpin(this, 0, 3000));
    addRow(StringId::DlgCourseHealPerJudgement, healPerJudgement_ = MakeSpin(this, 0, 3000));
    addRow(StringId::DlgCourseHealCondition, healCondition_ = new QComboBox(this));
    const uint32_t trackLabels[] = {StringId::DlgCourseTrack1, StringId::DlgCourseTrack2,
                                    StringId::DlgCourseTrack3};
    // Each track takes two grid rows: the kind box across columns 1 and 2, then the read-only text
    // in column 1 with its choose button in column 2.
    for (int i = 0; i < 3; ++i) {
        const size_t t = static_cast<size_t>(i);
        auto* caption = new QLabel(Text(trackLabels[i]), this);
        kinds_[t] = new QComboBox(this);
        caption->setBuddy(kinds_[t]);
        texts_[t] = new QLineEdit(this);
        texts_[t]->setReadOnly(true);
        choose_[t] = new QPushButton(Text(StringId::DlgCourseChoose), this);
        // With autoDefault off, a focused choose button does not take Enter away from the write
        // button.
        choose_[t]->setAutoDefault(false);
        grid->addWidget(caption, row, 0);
        grid->addWidget(kinds_[t], row++, 1, 1, 2);
        grid->addWidget(texts_[t], row, 1);
        grid->addWidget(choose_[t], row++, 2);
        // i is captured by value so each box reports its own track. While resetting_ is set, an
        // index change made by code does not rebuild the track.
        QObject::connect(kinds_[t], &QComboBox::currentIndexChanged, this, [this, i] {
            if (!resetting_) {
                OnTrackKindChanged(i);
            }
        });
        QObject::connect(choose_[t], &QPushButton::clicked, this, [this, i] { OnChooseTrack(i); });
    }
    noDuplicates_ = new QCheckBox(Text(StringId::DlgCourseNoDuplicates), this);
    grid->addWidget(noDuplicates_, row++, 0, 1, 3);
    auto* modifiersLabel = new QLabel(Text(StringId::DlgCourseModifiers), this);
    modifiersButton_ = new QPushButton(Text(StringId::DlgCourseModifiersButton), this);
    modifiersButton_->setAutoDefault(false);
    modifiersLabel->setBuddy(modifiersButton_);
    grid->addWidget(modifiersLabel, row, 0);
    grid->addWidget(modifiersButton_, row++, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* reminder = new QLabel(Text(StringId::DlgCourseReminder), this);
    reminder->setWordWrap(true);
    layout->addWidget(reminder);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DialogButtonSpacing(*this));
    reset_ = new QPushButton(Text(StringId::DlgCourseReset), this);
    reset_->setAutoDefault(false);
    write_ = new QPushButton(Text(StringId::DlgCourseWrite), this);
    write_->setDefault(true);
    close_ = new QPushButton(Text(StringId::DlgCourseClose), this);
    close_->setAutoDefault(false);
    buttons->addWidget(reset_);
    buttons->addStretch(1);
    buttons->addWidget(write_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    QObject::connect(modifiersButton_, &QPushButton::clicked, this, [this] { OnModifiers(); });
    QObject::connect(reset_, &QPushButton::clicked, this, [this] { ResetAll(); });
    QObject::connect(write_, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    setMinimumWidth(520);
}

CDialogCreateCourse::~CDialogCreateCourse() = default;

bool CDialogCreateCourse::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    class_->addItems(kClasses);
    damageCondition_->addItems(kDamageConditions);
    healCondition_->addItems(kHealConditions);
    // Adding the first items to an empty combo box makes index 0 current and emits
    // currentIndexChanged; resetting_ keeps those signals from reaching OnTrackKindChanged.
    resetting_ = true;
    for (QComboBox* kind : kinds_) {
        kind->addItems({Text(StringId::CourseKindChart), Text(StringId::CourseKindLevel),
                        Text(StringId::CourseKindRandom)});
        kind->setCurrentIndex(0);
    }
    resetting_ = false;
    ResetAll();
    return true;
}

void CDialogCreateCourse::ResetAll() {
    // A default-constructed CourseRules supplies every starting value, so changing a default there
    // changes the reset too.
    const CourseRules defaults;
    name_->setText(ToQString(defaults.name));
    class_->setCurrentIndex(defaults.classIndex);
    life_->setValue(defaults.life);
    damage_->setValue(defaults.damage);
    damageCondition_->setCurrentIndex(defaults.damageCondition);
    healCondition_->setCurrentIndex(defaults.healCondition);
    heal_->setValue(defaults.heal);
    healPerJudgement_->setValue(defaults.healPerJudgement);
    // The kind boxes are set with resetting_ on, so no box triggers a rebuild or refresh. The
    // tracks are set directly, and RefreshTracks runs once at the end.
    resetting_ = true;
    for (size_t i = 0; i < 3; ++i) {
        tracks_[i] = MakeTrack(CourseTrackKind::Chart);
        kinds_[i]->setCurrentIndex(0);
    }
    resetting_ = false;
    modifiers_ = CourseModifiers();
    RefreshTracks();
}

CourseRules CDialogCreateCourse::Rules() const {
    CourseRules rules;
    rules.name = FromQString(name_->text());
    // currentIndex is -1 when a combo box has no current item, and that value is stored as it is.
    rules.classIndex = class_->currentIndex();
    rules.life = life_->value();
    rules.damage = damage_->value();
    rules.damageCondition = damageCondition_->currentIndex();
    rules.heal = heal_->value();
    rules.healPerJudgement = healPerJudgement_->value();
    rules.healCondition = healCondition_->currentIndex();
    // Tracks come from tracks_, which the choose dialogs edit; the kind boxes are not read here.
    rules.tracks = tracks_;
    rules.noDuplicates = noDuplicates_->isChecked();
    rules.modifiers = modifiers_;
    return rules;
}

void CDialogCreateCourse::OnTrackKindChanged(int track) {
    const size_t t = static_cast<size_t>(track);
    const int kind = kinds_[t]->currentIndex();
    // A track is rebuilt only when its kind really changes, and the rebuild discards what it held.
    // Going from a chosen chart to Level and back gives an empty chart. An index of -1 (no item)
    // is ignored.
    if (kind >= 0 && kind != TrackKind(tracks_[t])) {
        tracks_[t] = MakeTrack(kind);
    }
    RefreshTracks();
}

void CDialogCreateCourse::OnChooseTrack(int track) {
    CourseTrack& chosen = tracks_[static_cast<size_t>(track)];
    switch (TrackKind(chosen)) {
    case CourseTrackKind::Chart:
        // The chart changes only when one was read.
        PickCourseChart(std::get<0>(chosen), services_);
        break;
    case CourseTrackKind::Level: {
        // Each child dialog gets a pointer into the active alternative of tracks_ and writes it
        // only on its own OK, so cancelling keeps the track. TrackKind has just confirmed which
        // alternative is active.
        CDialogCourseTrackSelectRandomLevel dialog(&std::get<1>(chosen), services_.app, this);
        dialog.DoModal();
        break;
    }
    default: {
        CDialogCourseTrackSelectRandomCharts dialog(&std::get<2>(chosen), services_, this);
        dialog.DoModal();
        break;
    }
    }
    RefreshTracks();
}

void CDialogCreateCourse::OnModifiers() {
    CDialogCourseModifiersConfig dialog(&modifiers_, this);
    dialog.DoModal();
}

void CDialogCreateCourse::RefreshTracks() {
    bool complete = true;
    for (size_t i = 0; i < 3; ++i) {
        texts_[i]->setText(ToQString(TrackText(tracks_[i])));
        // For example, a chart without a song id on track 1 keeps writing disabled even when
        // tracks 2 and 3 are complete.
        complete = complete && TrackComplete(tracks_[i]);
    }
    write_->setEnabled(complete);
}

void CDialogCreateCourse::OnOK() {
    // Never ends the dialog: several courses may be written in a row.
    if (write_->isEnabled()) {
        WriteCourse();
    }
}

void CDialogCreateCourse::ShowFailure(const std::u16string& reason) {
    // Without an application shell there is nowhere to show the message.
    if (services_.app == nullptr) {
        return;
    }
    services_.app->DoMessageBox(services_.app->GetResString(StringId::ExportFailed) + u"\r\n" + reason,
                                MessageBoxType::SplitInstruction | MessageBoxType::IconError);
}

void CDialogCreateCourse::WriteCourse() {
    if (!services_.askForFile) {
        return;
    }
    const std::filesystem::path path = services_.askForFile(FileDialogKind::CourseRuleFile, {});
    if (path.empty()) {
        return; // cancelled
    }
    // Rules() is read at this moment, so the file records the controls as they stand when the file
    // is written.
    const CourseWriteResult result = WriteCourseRuleFile(path, Rules(), services_.guids);
    IAppShell* app = services_.app;
    switch (result.status) {
    case CourseWriteStatus::Ok:
        if (app != nullptr) {
            app->DoMessageBox(app->GetResString(StringId::ExportSucceeded), MessageBoxType::IconInformation);
        }
        break;
    case CourseWriteStatus::NoGuid:
        if (app != nullptr) {
            app->DoMessageBox(app->GetResString(StringId::ExportFailed) + u"\n(Could not generate GUID)",
                              MessageBoxType::SplitInstruction | MessageBoxType::IconError);
        }
        break;
    case CourseWriteStatus::UnsafeText: {
        if (app == nullptr) {
            break;
        }
        std::u16string field;
        // result.field.track counts from 0, and the message counts from 1, so track 0 reads as
        // "1".
        const std::u16string track = FormatIntW(result.field.track + 1);
        switch (result.field.kind) {
        // The song id and level messages name the track through their "%1"; the skill message and
        // the fallback title message name no track.
        case CourseTextField::SongId:
            field = ReplaceFirstArgument(app->GetResString(StringId::CourseFieldSongId), track);
            break;
        case CourseTextField::Level:
            field = ReplaceFirstArgument(app->GetResString(StringId::CourseFieldLevel), track);
            break;
        case CourseTextField::Skill:
            field = app->GetResString(StringId::CourseFieldSkill);
            break;
        default:
            field = app->GetResString(StringId::CourseFieldTitle);
            break;
        }
        // The field name fills the "%1" of the unsafe-text message, which ShowFailure puts under
        // the export-failed line.
        ShowFailure(ReplaceFirstArgument(app->GetResString(StringId::CourseTextUnsafe), field));
        break;
    }
    case CourseWriteStatus::NotSaved:
        if (app != nullptr) {
            // ShowOutputFailure receives whether the file was saved, the path and the reason, and
            // builds its own message from them.
            ShowOutputFailure(*app, result.saved, path, result.reason, StringId::ExportFileUnwritable);
        }
        break;
    }
}
